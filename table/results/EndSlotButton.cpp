/*
 * Fills one results slot from a tally entry and, on the local player's slot, books the experience
 * won. UpdateCell draws portrait, badge and name, then goes on to PlayerPointsLogic if isYou is
 * set, so that flag must be set before the call. PlayerPointsLogic reads level and experience from
 * ResultsRecords, runs the bar and writes the result back in the same call. The bar's level-up
 * events lead to UpdateClassLevel, which redraws level and class.
 */
#include "table/results/EndSlotButton.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "table/results/ResultsCatalogue.h"
#include "table/results/ResultsRecords.h"
#include "table/results/ResultsTexts.h"

namespace Varnel::Games {

using platform::engine::Log;

namespace {
constexpr int kMax = IResultsCatalogue::kMaxLevel;

// Names longer than the slot holds are cut at a whole character and marked.
constexpr std::size_t kNameChars = 16;
// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so the cut always
// falls on the start of a character. A name of 16 characters comes back unchanged; with 17, the
// first 16 are kept and the dots added.
std::string FitName(const std::string& name) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (chars++ == kNameChars) return name.substr(0, i) + "...";
    }
    return name;
}

void SetActive(const platform::engine::Ref<platform::engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
}  // namespace

void EndSlotButton::OnEnable() {
    if (auto* bar = slider.Get()) {
        levelUpToken_ = bar->LevelUp.Add([this] { UpdateClassLevel(); });
        subscribed_ = bar;
    }
}

void EndSlotButton::OnDisable() {
    // The token belongs to the bar that issued it, and slider is public and may point elsewhere by
    // now.
    if (auto* bar = subscribed_.Get()) bar->LevelUp.Remove(levelUpToken_);
    subscribed_ = {};
}

void EndSlotButton::SetMVP(bool active) {
    mvp = active;
    SetActive(mvpObject, active);
}

void EndSlotButton::UpdateCell(const GamePlayerPoints* gamePlayerPoints) {
    if (!gamePlayerPoints) {
        Log::Error("result slot without a tally entry");
        return;
    }
    const GamePlayerPoints& e = *gamePlayerPoints;
    auto& catalogue = ResultsCatalogue::Of(world());
    _GamePlayerPoints = e;
    filled = true;
    totalPoints = e.tokens;
    if (_PlayerExpWon) _PlayerExpWon->setText("+" + std::to_string(totalPoints));
    if (_PlayerImage) _PlayerImage->sprite = catalogue.CharacterSprite(e.truqueiroEnum, e.radivurirIkin);

    if (e.isBot) {
        if (_UserBadgeImage) _UserBadgeImage->sprite = catalogue.BadgeSprite(0);
        SetActive(_objClass, false);
        SetActive(_objTierBadges, false);
    } else {
        auto [badge, subTier] = catalogue.RankBadge(e.trophyPoints);
        if (_UserBadgeImage) _UserBadgeImage->sprite = catalogue.BadgeSprite(badge);
        if (_PlayerTier) _PlayerTier->setText(IResultsCatalogue::ReturnRoman(subTier));
    }

    if (auto* name = _UserName.Get()) {
        // Names come from other players: shown as typed, never read as markup.
        name->setRichText(false);
        name->setText(FitName(e.nickName));
        auto stops = catalogue.ColorFree(e.nickColorID);
        // front() and back() are undefined on an empty list, so a colour without stops gets a
        // default gradient.
        name->setGradient(stops.empty()
                              ? platform::render::TextGradient{}
                              : platform::render::TextGradient::Horizontal(stops.front(), stops.back()));
    }

    if (isYou) {
        PlayerPointsLogic();
    } else {
        if (auto* bar = slider.Get()) bar->gameObject().SetActive(false);
        SetActive(_objClass, false);
    }
}

void EndSlotButton::PlayerPointsLogic() {
    const auto& e = _GamePlayerPoints;
    if (e.isBot) return;
    auto& records = ResultsRecords();
    auto& catalogue = ResultsCatalogue::Of(world());
    const int character = e.truqueiroEnum;
    // A stored level outside the table is read as its nearest end.
    const int level = std::clamp(records.GetTruqueiroLevel(character), 1, kMax);
    const int experience = std::max(records.GetTruqueiroExperience(character), 0);
    playerLevel = level;
    auto* bar = slider.Get();
    // UpdateClassLevel adds levelUps to playerLevel, so a count left from an earlier run would
    // show too high a level.
    if (bar) bar->levelUps = 0;
    UpdateClassLevel();

    if (level >= kMax) {
        if (_PlayerExperience) _PlayerExperience->setText(ResultsTexts::kMax);
        if (_PlayerRanking) _PlayerRanking->setText(std::to_string(level));
        SetActive(_PlayerExpWonObj, false);
        return;
    }
    for (int i = 0; i < 5; ++i)
        requiredExp[static_cast<std::size_t>(i)] = catalogue.RequiredPoints(level + 1 + i);
    // The bar is given five level steps, so the gain is limited to their sum: with steps of 10,
    // 20, 30, 40 and 50, a win of 400 counts as 150.
    const int cap = std::accumulate(requiredExp.begin(), requiredExp.end(), 0);
    totalPoints = std::clamp(totalPoints, 0, cap);

    int gained = 0, left = experience;
    if (bar) {
        bar->UpdateSlider(experience, requiredExp[0]);
        bar->FeedSlider(experience, totalPoints, std::vector<int>(requiredExp.begin(), requiredExp.end()));
        auto outcome =
            bar->SetAnimation(_PlayerExperience.Get(), Sound::Truqueiro_receive, kSecondsPerStep, true);
        gained = outcome[0];
        left = outcome[1];
    } else {
        // Without a bar the same outcome is worked out here.
        left = experience + totalPoints;
        // Example: level 3 with experience 8 and 25 points won gives 33; steps of 10 and 20 leave
        // 3, short of the next 30, so level 5 is stored with experience 3. A step of zero or less
        // ends the count.
        for (int need : requiredExp) {
            if (need <= 0 || left < need) break;
            left -= need;
            ++gained;
        }
    }
    int newLevel = level + gained;
    if (newLevel >= kMax) {
        newLevel = kMax;
        left = 0;
    }
    records.SetTruqueiroLevel(character, newLevel);
    records.SetTruqueiroExperience(character, left);
    if (_PlayerRanking) _PlayerRanking->setText(std::to_string(newLevel));
}

// Runs on the bar's level-up event and once directly from PlayerPointsLogic, so the sound plays
// then too. With playerLevel 3 and levelUps 2 it shows level 5; without a bar it shows
// playerLevel.
void EndSlotButton::UpdateClassLevel() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Truqueiro_points_up);
    const int ups = slider ? slider->levelUps : 0;
    const int level = std::min(playerLevel + ups, kMax);
    if (_PlayerRanking) _PlayerRanking->setText(std::to_string(level));
    auto& catalogue = ResultsCatalogue::Of(world());
    if (_PlayerClassImage) _PlayerClassImage->sprite = catalogue.ClassSprite(catalogue.ClassLevel(level));
}

}  // namespace Varnel::Games
