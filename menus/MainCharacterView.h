#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMainTopView.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
namespace Varnel::Games {
class PlayerVisuals;
}
class SliderVN;
class VNActionEvents;

// The menu's panel of the equipped character: its figure, level, class badge and experience bar.
// Registered in the hub as the IMainCharacterView while it lives.
class MainCharacterView : public platform::engine::Component, public IMainCharacterView {
  public:
    // The top level: from it on the bar is full and reads "MAX".
    static constexpr int kMaxLevel = 35;

    // What the panel shows for a level and its experience.
    struct Shown {
        int experience = 0;
        int required = 0;
        int classLevel = 0;
        std::string text;
        bool operator==(const Shown&) const = default;
    };
    static Shown ShownFor(int level, int experience);

    platform::engine::Ref<Varnel::Games::PlayerVisuals> playerVisuals;
    platform::engine::Ref<SliderVN> _sliderExp;
    platform::engine::Ref<platform::ui::Label> _levelText;
    platform::engine::Ref<platform::ui::Label> _expText;
    platform::engine::Ref<platform::ui::Image> _classImage;
    std::vector<platform::engine::Ref<platform::ui::Button>> _AvatarButton;
    // Opens the player's own profile; the avatar buttons call it (nothing while no profile screen
    // is built).
    std::function<void()> openOwnProfile;

    void LoadCharacter();
    void CheckExperienceSlider() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::engine::Ref<VNActionEvents> events_;
    platform::engine::Event<>::Token characterToken_{};
};
