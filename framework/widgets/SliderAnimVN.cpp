/*
 * Counts received experience into a bar, level by level. FeedSlider stores the input, then
 * SetAnimation works out the outcome, draws the start and launches the routine that steps the bar
 * and raises the events. The routine closes with the remainder FastResult left in currentExp, so
 * the feed must come first.
 */
#include "framework/widgets/SliderAnimVN.h"

#include <algorithm>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"

using platform::engine::WaitForSeconds;

// A running animation reads these same fields at every step, so feeding during one changes its
// remaining levels.
void SliderAnimVN::FeedSlider(int current, int toReceive, std::vector<int> required) {
    auxCurrentExp = current;
    auxExpToReceive = toReceive;
    requiredExp = std::move(required);
}

int SliderAnimVN::GetRequiredExp(int index) const {
    if (requiredExp.empty()) return 0;
    if (index < 0) index = 0;
    if (index >= static_cast<int>(requiredExp.size())) return requiredExp.back();
    return requiredExp[index];
}

// A level needing nothing (or less) is the maximum: what is left stays in it.
std::array<int, 2> SliderAnimVN::FastResult() {
    // Starts again from the fed values, so repeated calls agree. With 50 + 300 and levels 100,
    // 200, 0: 350 - 100 - 200 leaves 50 after two levels.
    currentExp = auxCurrentExp + auxExpToReceive;
    int level = 0;
    while (currentExp >= GetRequiredExp(level)) {
        currentExp -= GetRequiredExp(level);
        ++level;
        // Without this a need of 0 would satisfy the loop condition for ever.
        if (GetRequiredExp(level) <= 0) break;
    }
    return {level, currentExp};
}

void SliderAnimVN::UpdateSlider(int value, int maximum) {
    if (auto* slider = _Slider.Get()) {
        // A level that needs nothing shows a full bar.
        slider->setMaxValue(maximum > 0 ? static_cast<float>(maximum) : 1.0f);
        slider->setValue(maximum > 0 ? static_cast<float>(value) : 1.0f);
    }
    if (auto* label = _barText.Get()) {
        // Decided by the level in levelUps, not by maximum, so levelUps must be current before the
        // call.
        label->setText(GetRequiredExp(levelUps) == 0 ? std::string("Máximo")
                                                     : std::to_string(value) + "/" + std::to_string(maximum));
    }
}

std::array<int, 2> SliderAnimVN::SetAnimation(platform::ui::Label* label, Sound stepSound,
                                              float secondsPerStep, bool levelUpsAllowed) {
    _barText = label;
    sound = stepSound;
    enableLevelup = levelUpsAllowed;
    auto result = FastResult();
    levelUps = 0;
    UpdateSlider(auxCurrentExp, GetRequiredExp(0));
    // Ends an earlier run, without its FinishAnim, so that two routines never drive one bar.
    StopAnim();
    // The first step runs inside this call; with nothing to add FinishAnim fires here too, so
    // listeners must already be attached.
    anim_ = StartRoutine(Animate(secondsPerStep));
    return result;
}

void SliderAnimVN::StopAnim() {
    StopRoutine(anim_);
}

platform::engine::Routine SliderAnimVN::Animate(float secondsPerStep) {
    levelUps = 0;
    int steps = std::min(auxExpToReceive, kMaxSteps);
    if (steps <= 0) {
        FinishAnim.Invoke();
        co_return;
    }
    // 300 points make 30 steps of 10; 45 points make 30 steps of 1.5, which is why the running
    // value is a float.
    float increment = static_cast<float>(auxExpToReceive) / static_cast<float>(steps);
    float shown = static_cast<float>(auxCurrentExp);
    for (int i = 0; i < steps; ++i) {
        shown += increment;
        int required = GetRequiredExp(levelUps);
        UpdateSlider(static_cast<int>(shown), required);
        if (sound != Sound::None)
            if (auto* service = VNTools::Sound()) service->Play(sound);
        if (required <= 0) break;  // already at the maximum level: nothing more to count
        if (shown < static_cast<float>(required)) {
            co_await WaitForSeconds{secondsPerStep};
            continue;
        }
        // Shows the level exactly full before the surplus moves on to the next one.
        UpdateSlider(required, required);
        if (!enableLevelup) {
            LevelUp.Invoke();
            break;
        }
        shown -= static_cast<float>(required);
        ++levelUps;
        LevelUp.Invoke();
        co_await WaitForSeconds{kLevelUpPause};
        co_await WaitForSeconds{secondsPerStep};
    }
    // Replaces the truncated running value with the whole-number remainder. With level-ups off,
    // the last drawn step stays.
    if (enableLevelup) UpdateSlider(currentExp, GetRequiredExp(levelUps));
    FinishAnim.Invoke();
}
