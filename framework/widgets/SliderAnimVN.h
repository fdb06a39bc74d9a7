#pragma once
#include <array>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

// The animated experience bar: fed a start, an amount to add and the experience each level needs,
// it counts the amount in (at most 30 steps), filling and emptying the bar at each level reached.
class SliderAnimVN : public platform::engine::Component {
  public:
    static constexpr int kMaxSteps = 30;
    static constexpr float kLevelUpPause = 1;

    platform::engine::Ref<platform::ui::Slider> _Slider;
    platform::engine::Ref<platform::ui::Label> _barText;
    // Each level end reached, and once when the animation ends.
    platform::engine::Event<> LevelUp;
    platform::engine::Event<> FinishAnim;

    int levelUps = 0;
    bool enableLevelup = false;
    Sound sound = Sound::None;
    // Experience each level needs, starting with the current one; 0 marks the maximum level.
    std::vector<int> requiredExp;
    int auxCurrentExp = 0;
    int auxExpToReceive = 0;
    int currentExp = 0;

    void FeedSlider(int current, int toReceive, std::vector<int> required);
    // Starts the animation and returns its outcome at once ([levels gained, experience left]).
    std::array<int, 2> SetAnimation(platform::ui::Label* label, Sound stepSound, float secondsPerStep,
                                    bool levelUpsAllowed);
    std::array<int, 2> FastResult();
    void UpdateSlider(int value, int maximum);
    // The entry at index, the last one past the end (0 for an empty table).
    int GetRequiredExp(int index) const;
    void StopAnim();
    bool animating() const { return anim_.IsRunning(); }

  private:
    platform::engine::Routine Animate(float secondsPerStep);
    platform::engine::RoutineHandle anim_;
};
