/*
 * Fills the experience panel after a match and lets its slider animate the gain. LoadPlayerInfo
 * shows the canvas, collects what the coming levels need and feeds that to the slider; each
 * level-up the slider announces comes back through LevelUp and renews the level label. The
 * subscription is made in OnEnable, so the slider has to be assigned before the component is
 * enabled.
 */
#include "table/results/EndGameExperienceController.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "table/results/ResultsCatalogue.h"

namespace Varnel::Games {

void EndGameExperienceController::OnEnable() {
    if (auto* bar = slider.Get()) {
        token_ = bar->LevelUp.Add([this] { LevelUp(); });
        // Remembers which bar the token belongs to, so OnDisable removes it from that one even if
        // slider was reassigned.
        subscribed_ = bar;
    }
}

void EndGameExperienceController::OnDisable() {
    if (auto* bar = subscribed_.Get()) bar->LevelUp.Remove(token_);
    subscribed_ = {};
}

void EndGameExperienceController::ResetPanel() {
    if (auto* canvas = _canvas.Get()) {
        canvas->alpha = 0;
        canvas->interactable = false;
        canvas->blocksRaycasts = false;
    }
    requiredExp.clear();
    totalWon = playerLevel = playerExp = 0;
}

void EndGameExperienceController::LoadPlayerInfo(int currentExperience, int currentLevel, int totalExpWon,
                                                 bool isWon) {
    if (auto* canvas = _canvas.Get()) {
        canvas->alpha = 1;
        canvas->interactable = true;
        canvas->blocksRaycasts = true;
    }
    playerLevel = currentLevel;
    playerExp = std::max(currentExperience, 0);
    totalWon = std::max(totalExpWon, 0);
    if (_experienceText) _experienceText->setText("+" + std::to_string(totalWon));
    if (_statusText) _statusText->setText(isWon ? kWon : kLost);
    if (_playerLevelText) _playerLevelText->setText(std::to_string(playerLevel));
    // Must come before CheckLevelMax, which adds this count: one level-up left from an earlier
    // load would show level 4 as 5.
    if (auto* bar = slider.Get()) bar->levelUps = 0;
    CheckLevelMax(playerLevel);

    auto& catalogue = ResultsCatalogue::Of(world());
    requiredExp.clear();
    for (int level = currentLevel; level < currentLevel + kLevelsAhead; ++level)
        requiredExp.push_back(catalogue.NextLevelExp(level));
    // The cap ignores playerExp. If the five levels need 100 each, 600 won becomes 500, while the
    // label above already shows +600.
    totalWon = std::min(totalWon, std::accumulate(requiredExp.begin(), requiredExp.end(), 0));
    if (auto* bar = slider.Get()) {
        bar->UpdateSlider(playerExp, requiredExp.front());
        bar->FeedSlider(playerExp, totalWon, requiredExp);
        bar->SetAnimation(_sliderExpText.Get(), Sound::User_receive, kSecondsPerStep, true);
    }
}

void EndGameExperienceController::LevelUp() {
    CheckLevelMax(playerLevel);
}

void EndGameExperienceController::CheckLevelMax(int startLevel) {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::User_up);
    // playerLevel itself stays at the start level; the progress lives in the slider's count, so
    // start level 4 with one level-up shows 5.
    const int ups = slider ? slider->levelUps : 0;
    if (_playerLevelText) _playerLevelText->setText(std::to_string(startLevel + ups));
}

}  // namespace Varnel::Games
