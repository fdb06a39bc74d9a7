#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"
#include "progression/worldmap/WorldMapRules.h"

// The world map's changes to the player's records. Every purchase and every collect is one
// RewardService::Collect (the price or the video, and the new status, in one update); a reached
// objective stores the level and the levels it unlocks in one update. Main thread only.
namespace worldmap {

// The map's levels in button order.
const std::vector<LevelSelected>& TrophyLevels();  // level1..level20
const std::vector<LevelSelected>& PuzzleLevels();  // levelPuzzle120..levelPuzzle190

enum class BuyResult {
    ok,
    locked,        // "Fase bloqueada"
    shortOfFunds,  // "Moedas insuficientes" / "Feijões insuficientes"
    busy,          // a purchase of the level is being saved still
};
// The toast of a refusal (empty for ok and busy).
const char* BuyToast(BuyResult result, CurrenciesEnum currency);

class WorldMapProgress {
  public:
    explicit WorldMapProgress(RewardService& rewards);

    // The record's status (damaged values read locked; level1 starts available).
    LevelStatus Status(LevelSelected level);
    std::int32_t Points(LevelSelected level);
    std::int64_t TimerLeft(LevelSelected level);
    // Every piece of the level's reward is owned: the table's for a trophy level, the character's
    // for a puzzle level.
    bool Full(LevelSelected level);
    // The table of the level is complete (its pieces reached, or unlocked otherwise).
    bool TableComplete(LevelSelected level);
    // The puzzle level's character is in the catalogue.
    bool CharacterKnown(LevelSelected level);

    // The map refresh: level1 opened, each level's cooldown and pieces checked, in one update.
    // Returns the trophy buttons' states in order.
    std::vector<TrophyButtonState> CheckWorldMap();
    // One level's check; stores what it decides (again after a finished cooldown).
    PuzzleCheck CheckPuzzleTime(LevelSelected level);

    // The price in coins of a level that can be unlocked.
    BuyResult BuyWithCoins(LevelSelected level, std::function<void(bool ok)> committed = {});
    // The unlock video paid: `paid` is the screen's flag for that video.
    BuyResult UnlockByVideo(LevelSelected level, std::shared_ptr<bool> paid,
                            std::function<void(bool ok)> committed = {});
    // 5 beans end a level's cooldown at once.
    BuyResult SkipCooldown(LevelSelected level, std::function<void(bool ok)> committed = {});

    // The objective reached now: the level completed (points reset) and the levels after it
    // unlockable, in one update. False when nothing was written.
    bool CompleteObjective(LevelSelected level);

    RewardService& rewards() { return rewards_; }

  private:
    VNProfileController& profile() { return rewards_.profile(); }
    const Catalogue& catalogue() const { return rewards_.catalogue(); }

    RewardService& rewards_;
};

// The puzzle reward offered by the objective panel: 1 or 2 pieces (from the reward stream), paid
// once with the level stored gamePuzzleCompleted, which starts its cooldown, in the same update.
// The plain collect stays offered while the doubling video has not paid.
class ObjectiveOffer {
  public:
    // Nothing is offered (empty()) for a kind other than pieces or a character the catalogue lacks.
    static ObjectiveOffer Make(WorldMapProgress& map, LevelSelected level, const ObjectiveCheck& check);

    bool empty() const { return amount_ <= 0; }
    Itens kind() const { return kind_; }
    int puzzleId() const { return puzzleId_; }
    int amount() const { return amount_; }
    bool collected() const { return *paid_; }

    // Pays `amount()` pieces, or twice that when `doubled` (the video paid). Refused once paid.
    bool Collect(WorldMapProgress& map, bool doubled, std::function<void(bool ok)> committed = {});

  private:
    LevelSelected level_ = LevelSelected::none;
    Itens kind_ = Itens::none;
    int puzzleId_ = 0;
    int amount_ = 0;
    std::shared_ptr<bool> paid_ = std::make_shared<bool>(false);
};

}  // namespace worldmap
