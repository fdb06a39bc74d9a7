#pragma once
#include <functional>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace platform::anim {

// How clips and tweens reach the colour of whatever draws an object (a sprite renderer, an image,
// a label). Each drawing library registers one accessor; the first that knows the object answers.
// Keeping this a registry lets animation stay below the libraries that draw.
struct ColorAccessor {
    std::function<std::optional<engine::Color>(engine::GameObject&)> get;
    // Returns false when the object has nothing this accessor can colour.
    std::function<bool(engine::GameObject&, const engine::Color&)> set;
};

int RegisterColorAccessor(ColorAccessor accessor);
void UnregisterColorAccessor(int id);

std::optional<engine::Color> GetColor(engine::GameObject& object);
bool SetColor(engine::GameObject& object, const engine::Color& color);

}  // namespace platform::anim
