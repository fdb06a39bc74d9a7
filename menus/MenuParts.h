#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

class ToastView;
class User;
struct Catalogue;
namespace Varnel::Games {
class UiLayout;
}
namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class InputField;
class Label;
}  // namespace platform::ui

// Parts the menus' screens build alike.
namespace MenuParts {

// A toast on the layout's `box`, its text in the label `text`, run by the animation `controller`; the
// box lets touches through.
ToastView* AddToast(const Varnel::Games::UiLayout& layout, const char* box, const char* text,
                    const char* controller);

// The catalogue the menus read; none before it has loaded.
const Catalogue* Definitions();
void PlaySound(Sound sound);
// The signed-in player's record; none without a loaded profile.
User* CurrentUser();

// Each does nothing once its target is gone.
void SetText(const platform::engine::Ref<platform::ui::Label>& label, const std::string& text);
void SetText(const platform::engine::Ref<platform::ui::InputField>& field, const std::string& text);
void SetActive(const platform::engine::Ref<platform::engine::GameObject>& object, bool active);
void SetInteractable(const platform::engine::Ref<platform::ui::Button>& button, bool on);

// Click handlers, each with its button, so each leaves the button it was added to.
using Clicks =
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>;
template <class Owner>
void Bind(Clicks& clicks, platform::ui::Button* button, Owner* owner, void (Owner::*method)()) {
    if (!button) return;
    clicks.emplace_back(button, button->onClick.Add([owner, method] { (owner->*method)(); }));
}
void Unbind(Clicks& clicks);

}  // namespace MenuParts
