/*
 * Moves the map's levels through their statuses in the player's records. A level that can be
 * unlocked becomes available for coins or a video, is completed once its objective is met, and
 * enters a cooldown when its pieces are collected; the cooldown check then moves it on, or closes
 * it when its pieces are all owned. Paid steps and pieces go through RewardService::Collect with
 * the record change in its callback, while other steps write to the records directly, grouped in a
 * RecordBatch where several belong together.
 */
#include "progression/worldmap/WorldMapProgress.h"

#include <string>
#include <utility>

#include "playerdata/records/RecordBatch.h"

namespace worldmap {

using S = LevelStatus;
using L = LevelSelected;

namespace {
// Names one action on one level: "Buy" with level value 3 gives WorldMap/Buy/3, which stays apart
// from WorldMap/Skip/3 for the same level.
std::string Key(const char* what, LevelSelected level) {
    return std::string("WorldMap/") + what + "/" + std::to_string(static_cast<int>(level));
}
// Meant for puzzle levels: value 10120 gives 120, while trophy level 3 would give -9997. Both
// callers rule out other levels before they use the result.
RadivuririEnum CharacterOf(LevelSelected level) {
    return static_cast<RadivuririEnum>(static_cast<int>(level) - 10000);
}
}  // namespace

const std::vector<LevelSelected>& TrophyLevels() {
    static const std::vector<LevelSelected> levels = [] {
        std::vector<LevelSelected> v;
        for (int i = 1; i <= 20; ++i) v.push_back(static_cast<LevelSelected>(i));
        return v;
    }();
    return levels;
}

const std::vector<LevelSelected>& PuzzleLevels() {
    static const std::vector<LevelSelected> levels{L::levelPuzzle120, L::levelPuzzle130, L::levelPuzzle140,
                                                   L::levelPuzzle150, L::levelPuzzle160, L::levelPuzzle170,
                                                   L::levelPuzzle180, L::levelPuzzle190};
    return levels;
}

const char* BuyToast(BuyResult result, CurrenciesEnum currency) {
    switch (result) {
        case BuyResult::locked:
            return "Fase bloqueada";
        case BuyResult::shortOfFunds:
            return currency == CurrenciesEnum::Beans ? "Feijões insuficientes" : "Moedas insuficientes";
        default:
            return "";
    }
}

WorldMapProgress::WorldMapProgress(RewardService& rewards) : rewards_(rewards) {}

LevelStatus WorldMapProgress::Status(LevelSelected level) {
    return SafeStatus(profile().GetWorldLevel(level).LevelStatusEnum);
}

std::int32_t WorldMapProgress::Points(LevelSelected level) {
    return std::max(profile().GetWorldLevel(level).Points, 0);
}

// No countdown is stored: the time left is worked out on each call from the record's last time and
// the writer's clock.
std::int64_t WorldMapProgress::TimerLeft(LevelSelected level) {
    auto& r = profile().GetWorldLevel(level);
    return PuzzleTimerLeft(SafeStatus(r.LevelStatusEnum), r.LastPlayedTime, profile().writer().NowTicks());
}

// Either enough pieces or the table's available flag will do: with a need of 10, 9 pieces fall
// short unless that flag is set. A level without a table does not count as complete.
bool WorldMapProgress::TableComplete(LevelSelected level) {
    const auto table = static_cast<GameLevel>(static_cast<int>(MapEntry(level).gameLevel));
    if (table == GameLevel::NONE) return false;
    const std::int32_t need = catalogue().gameLevel.GetValue(table).PuzzleToUnlock;
    if (profile().GetGameLevels(table).PuzzleAmount >= need) return true;
    return profile().GetGameLevelsAvailable(table);
}

bool WorldMapProgress::CharacterKnown(LevelSelected level) {
    if (!IsPuzzleLevel(level)) return false;
    PlayerData data;
    return catalogue().players.TryGet(CharacterOf(level), data);
}

bool WorldMapProgress::Full(LevelSelected level) {
    if (IsTrophyLevel(level)) return TableComplete(level);
    // Goes before the catalogue read below, so GetValue is not asked for a character the catalogue
    // lacks.
    if (!CharacterKnown(level)) return false;
    const RadivuririEnum c = CharacterOf(level);
    if (profile().GetTruqueiroAvailable(c, 1)) return true;
    const std::int32_t need = catalogue().players.GetValue(c).PuzzleAmountNeeded;
    return profile().GetTruqueiro(c).PuzzleAmount >= need;
}

// The free function of the same name decides, and this method stores the decision. When a cooldown
// ends, the first result is returned unless the second check closed the level, so a caller sees
// cooldownOver although the record already holds the next status.
PuzzleCheck WorldMapProgress::CheckPuzzleTime(LevelSelected level) {
    auto check = [&] {
        PuzzleCheck c = worldmap::CheckPuzzleTime(level, Status(level), Full(level), TimerLeft(level));
        // A level already closed is not stored again (each store stamps the time anew).
        if (c.action == PuzzleCheck::Action::allCompleted && Status(level) != S::allCompleted)
            profile().GetWorldLevel(level).SetLevel(level, S::allCompleted, false, false);
        else if (c.action == PuzzleCheck::Action::cooldownOver)
            profile().GetWorldLevel(level).SetLevel(level, c.next, true, false);
        return c;
    };
    const PuzzleCheck first = check();
    if (first.action != PuzzleCheck::Action::cooldownOver) return first;
    // The status after the cooldown is checked once more (its pieces may all be owned).
    const PuzzleCheck again = check();
    return again.action == PuzzleCheck::Action::allCompleted ? again : first;
}

// One batch holds the changes to trophy and puzzle levels alike. Each button state is taken before
// that level's cooldown check, so the returned list can lag behind the records; Status gives the
// value after it.
std::vector<TrophyButtonState> WorldMapProgress::CheckWorldMap() {
    std::vector<TrophyButtonState> buttons;
    RecordBatch batch(profile().writer());
    int index = 0;
    for (L level : TrophyLevels()) {
        auto& record = profile().GetWorldLevel(level);
        TrophyButtonState b = TrophyButton(level, record.LevelStatusEnum, index++);
        if (b.storeAvailable) record.SetLevel(level, S::available, true, false);
        CheckPuzzleTime(level);
        buttons.push_back(b);
    }
    for (L level : PuzzleLevels()) CheckPuzzleTime(level);
    batch.Commit();
    return buttons;
}

// A balance equal to the price is enough: at a price of 500, 500 coins buy and 499 do not. The
// result ok means that Collect accepted the request and busy that it did not; committed is passed
// on to it.
BuyResult WorldMapProgress::BuyWithCoins(LevelSelected level, std::function<void(bool ok)> committed) {
    if (Status(level) != S::canUnlock) return BuyResult::locked;
    const std::int32_t price = MapEntry(level).priceToUnlock;
    auto* currencies = profile().Currencies();
    if (!currencies || currencies->GetValue(CurrenciesEnum::Coins) < price) return BuyResult::shortOfFunds;
    auto source = RewardSource::Price(profile(), CurrenciesEnum::Coins, price, Key("Buy", level));
    const bool ok = rewards_.Collect(
        source,
        [&] {
            // Read again inside the update: a second tap after the first landed buys nothing.
            if (Status(level) == S::canUnlock)
                profile().GetWorldLevel(level).SetLevel(level, S::available, true, false);
        },
        std::move(committed));
    return ok ? BuyResult::ok : BuyResult::busy;
}

// No currency is involved, so shortOfFunds does not occur here; the source gets the caller's
// shared paid flag in place of a price.
BuyResult WorldMapProgress::UnlockByVideo(LevelSelected level, std::shared_ptr<bool> paid,
                                          std::function<void(bool ok)> committed) {
    if (Status(level) != S::canUnlock) return BuyResult::locked;
    const bool ok = rewards_.Collect(
        RewardSource::Once(Key("Video", level), std::move(paid)),
        [&] { profile().GetWorldLevel(level).SetLevel(level, S::available, true, false); },
        std::move(committed));
    return ok ? BuyResult::ok : BuyResult::busy;
}

BuyResult WorldMapProgress::SkipCooldown(LevelSelected level, std::function<void(bool ok)> committed) {
    if (Status(level) != S::gamePuzzleCompleted) return BuyResult::locked;
    auto* currencies = profile().Currencies();
    if (!currencies || currencies->GetValue(CurrenciesEnum::Beans) < kSkipCooldownBeans)
        return BuyResult::shortOfFunds;
    auto source =
        RewardSource::Price(profile(), CurrenciesEnum::Beans, kSkipCooldownBeans, Key("Skip", level));
    const bool ok = rewards_.Collect(
        source,
        [&] {
            if (Status(level) != S::gamePuzzleCompleted) return;
            // Points and time reset, so the cooldown is over at once.
            const S next = IsTrophyLevel(level) ? S::completed : S::gamePuzzleCompleted;
            profile().GetWorldLevel(level).SetLevel(level, next, true, true);
        },
        std::move(committed));
    return ok ? BuyResult::ok : BuyResult::busy;
}

// Works from available only, so a repeat call changes nothing. That matters because the loop sets
// the next levels to canUnlock without reading them, which would take back one already bought.
bool WorldMapProgress::CompleteObjective(LevelSelected level) {
    if (Status(level) != S::available) return false;
    // Completion and unlocks go in together; with only the first stored, a repeat call would be
    // refused and the next levels would not open.
    RecordBatch batch(profile().writer());
    profile().GetWorldLevel(level).SetLevel(level, S::completed, true, false);
    for (L next : LevelsUnlockedBy(level))
        profile().GetWorldLevel(next).SetLevel(next, S::canUnlock, true, false);
    batch.Commit();
    return true;
}

ObjectiveOffer ObjectiveOffer::Make(WorldMapProgress& map, LevelSelected level, const ObjectiveCheck& check) {
    ObjectiveOffer offer;
    offer.level_ = level;
    if (check.outcome == ObjectiveCheck::Outcome::completedNow && check.characterPieces &&
        map.CharacterKnown(level)) {
        offer.kind_ = Itens::puzzlePoints;
        offer.puzzleId_ = static_cast<int>(level) - 10000;
    } else if (check.outcome == ObjectiveCheck::Outcome::tablePieces) {
        offer.kind_ = Itens::backgroundPuzzlePoints;
        offer.puzzleId_ = static_cast<int>(MapEntry(level).gameLevel);
        if (offer.puzzleId_ == 0) return ObjectiveOffer{};
    } else {
        return offer;
    }
    // Drawn once and kept in the offer, so the amount does not change before it is collected. A
    // draw of 0.3 gives 1 piece, 0.5 gives 2.
    offer.amount_ = map.rewards().draws().Unit() < 0.5 ? 1 : 2;
    return offer;
}

// Doubling acts on the drawn amount, so 1 or 2 pieces become 2 or 4. paid_ stays with the offer,
// so repeat calls on it hand over the same flag.
bool ObjectiveOffer::Collect(WorldMapProgress& map, bool doubled, std::function<void(bool ok)> committed) {
    if (empty()) return false;
    const int amount = doubled ? amount_ * 2 : amount_;
    auto& rewards = map.rewards();
    const LevelSelected level = level_;
    const Itens kind = kind_;
    const int id = puzzleId_;
    return rewards.Collect(
        RewardSource::Once(Key("Pieces", level), paid_),
        [&] {
            rewards.AddItem(kind, id, amount, 0);
            // Set in the same callback as the pieces, so giving them and entering the status that
            // SkipCooldown looks for are one step.
            rewards.profile().GetWorldLevel(level).SetLevel(level, S::gamePuzzleCompleted, false, false);
        },
        std::move(committed));
}

}  // namespace worldmap
