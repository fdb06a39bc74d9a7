#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Font.h"

// A developer tool placed in a scene by hand: once `run` is set, gives every label of the loaded
// scenes the font TextFont.
class FixTextFonts : public platform::engine::Component {
  public:
    bool run = false;
    std::shared_ptr<platform::render::Font> TextFont;

    void Update() override;
};
