/*
 * Pays rewards into the player's records so that what a source costs and what it grants go out in
 * one update. Collect is the gate: it refuses a source that is paid or still being saved, opens a
 * batch, runs the source's spend and then the caller's grants, and commits. AddItem, AddVoice and
 * Credit change records only while collecting_ is set, so they must be called from inside those
 * grants. Granted boxes are queued in the pending records; OpenBox later takes the first one and
 * runs it through the same Collect, with the box itself as the price.
 */
#include "progression/rewards/RewardService.h"

#include <algorithm>
#include <limits>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNActionEvents.h"
#include "platform/engine/Log.h"
#include "playerdata/records/RecordBatch.h"
#include "progression/rewards/LootBox.h"
#include "progression/rewards/SmartPoints.h"

using platform::engine::EnumIsDefined;
using platform::engine::EnumToString;
using platform::engine::Log;

namespace {
// For these kinds idItem is a character, so KnownId looks it up among the players before anything
// else uses it.
bool IsCharacterKind(Itens kind) {
    return kind == Itens::players || kind == Itens::playerSkin || kind == Itens::smartPoints ||
           kind == Itens::puzzlePoints;
}

// The kinds whose grant changes nothing (their picture and name still show).
bool GrantsNothing(Itens kind) {
    // A kind that is neither listed here nor a box is put in the reward list without reaching
    // Apply. A new kind with a real grant must therefore be added here as well as in Apply.
    switch (kind) {
        case Itens::beans:
        case Itens::coins:
        case Itens::players:
        case Itens::playerSkin:
        case Itens::avatarImage:
        case Itens::smartPoints:
        case Itens::smartPointsDrink:
        case Itens::doubleSeasonPoints:
        case Itens::events:
        case Itens::missions:
        case Itens::frontDeck:
        case Itens::guild:
        case Itens::goldenPlayer:
        case Itens::puzzlePoints:
        case Itens::backDeck:
        case Itens::backgroundPuzzlePoints:
            return false;
        default:
            return !LootBox::IsBox(kind);
    }
}

// Checked before a cast to a 16-bit id: 65537 would otherwise wrap to 1 and could pass for a known
// entry.
bool FitsInt16(long long v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

bool HasBalance(CurrenciesEnum c) {
    return c == CurrenciesEnum::Coins || c == CurrenciesEnum::Beans || c == CurrenciesEnum::TokensDouble;
}
}  // namespace

RewardService::RewardService(VNProfileController& profile, const Catalogue& catalogue,
                             const platform::engine::Random& random)
    : RewardService(profile, catalogue, std::make_unique<RandomDrawSource>(random.Derive(kRewardStream))) {}

RewardService::RewardService(VNProfileController& profile, const Catalogue& catalogue,
                             std::unique_ptr<IDrawSource> draws)
    : profile_(profile), catalogue_(catalogue), draws_(std::move(draws)) {
    auto boxes = listBox();
    // The image starts as that of the last pending box, the same one QueueBox would have left
    // after queuing it.
    if (!boxes.empty()) boxImage_ = boxes.back().sprItem;
}

RewardService::~RewardService() = default;

// True means the update was handed over, not that it was saved; the outcome of the save comes
// through committed. Each refusal returns before anything is changed, and committed is then not
// called.
bool RewardService::Collect(const RewardSource& source, const std::function<void()>& grants,
                            std::function<void(bool ok)> committed) {
    // Collects do not nest. A grant that started another one would replace collecting_ and clear
    // it too early, leaving the rest of the outer grants refused.
    if (collecting_) {
        Log::Error("rewards: {} was collected while {} was being collected; refused", source.key,
                   *collecting_);
        return false;
    }
    if (!profile_.User()) {
        Log::Error("rewards: {} was collected with no records loaded; refused", source.key);
        return false;
    }
    if (source.key.empty()) {
        Log::Error("rewards: a source without a key was collected; refused");
        return false;
    }
    // Covers the time between Commit and its answer, so a second tap on the same source is refused
    // even if the source has no spent check.
    if (inFlight_->count(source.key)) {
        Log::Warning("rewards: {} is still being saved; refused", source.key);
        return false;
    }
    if (source.spent && source.spent()) {
        Log::Warning("rewards: {} was paid already; refused", source.key);
        return false;
    }
    // Entered before Commit, so that the callback finds the key to erase even if it runs at once.
    inFlight_->insert(source.key);
    collecting_ = source.key;
    // The batch has to be open before spend and grants run, because both must land in the same
    // update: a price saved without its goods, or the reverse, is what this order prevents.
    RecordBatch batch(profile_.writer());
    if (source.spend) source.spend();
    if (grants) grants();
    // Cleared before Commit, so that a committed callback may start the next collect without being
    // refused as nested, even when it runs inside Commit.
    collecting_.reset();
    // The callback holds copies of the key and of the inFlight_ pointer, not this, so a late
    // answer does not reach into the service.
    batch.Commit([inFlight = inFlight_, key = source.key, committed = std::move(committed)](bool ok) {
        // The key is released after a failed save too; from then on it is source.spent that bars a
        // repeat.
        inFlight->erase(key);
        if (ok)
            Log::Info("rewards: {} paid", key);
        else
            Log::Warning("rewards: the update paying {} was not saved", key);
        if (committed) committed(ok);
    });
    return true;
}

// The result is false in every case, so that callers can log and leave in one return statement.
bool RewardService::Refuse(const char* what, Itens itemName, int idItem, int amount) const {
    Log::Error("rewards: {} {} (id {}, amount {}){}; refused", what, EnumToString(itemName), idItem, amount,
               collecting_ ? " from " + *collecting_ : std::string());
    return false;
}

bool RewardService::KnownId(Itens itemName, int idItem, int auxID) const {
    if (IsCharacterKind(itemName)) {
        PlayerData player;
        if (!catalogue_.players.TryGet(static_cast<RadivuririEnum>(idItem), player)) return false;
    }
    switch (itemName) {
        case Itens::playerSkin:
        case Itens::avatarImage: {
            // Added in 64 bits so that large ids cannot overflow before the range check. Character
            // 110 with auxID 2 asks for avatar 112. For a playerSkin both the character and this
            // avatar must exist.
            const long long avatar = static_cast<long long>(idItem) + auxID;
            AvatarImagesData data;
            return auxID >= 0 && FitsInt16(avatar) &&
                   catalogue_.avatarImages.TryGet(static_cast<AvatarImages>(avatar), data);
        }
        case Itens::frontDeck: {
            FrontData data;
            return catalogue_.frontDeckService.TryGet(static_cast<FrontCardEnum>(idItem), data);
        }
        case Itens::backDeck: {
            BackData data;
            return catalogue_.backDeckService.TryGet(static_cast<BackCardEnum>(idItem), data);
        }
        case Itens::backgroundPuzzlePoints: {
            GameLevelData data;
            return FitsInt16(idItem) && catalogue_.gameLevel.TryGet(static_cast<GameLevel>(idItem), data);
        }
        // Character kinds have passed the lookup above; for the others the id is accepted as it
        // is, such as the picture index of coins.
        default:
            return true;
    }
}

std::string RewardService::Picture(Itens itemName, int idItem, int auxID) const {
    const auto character = [&] { return catalogue_.players.GetValue(static_cast<RadivuririEnum>(idItem)); };
    // Out of range: the first picture of the list.
    const auto entry = [](const std::vector<std::string>& list, long long index) {
        // An entry that is present but empty also falls back to the first picture; if that is
        // empty as well, so is the result.
        auto at = EntryOrEmpty(list, index);
        return at.empty() ? EntryOrEmpty(list, 0) : at;
    };
    switch (itemName) {
        case Itens::beans:
            // For currencies idItem only picks the picture; the balance changes by amount whatever
            // the id.
            return entry(catalogue_.currencies.GetValue(CurrenciesEnum::Beans).Sprite, idItem);
        case Itens::coins:
            return entry(catalogue_.currencies.GetValue(CurrenciesEnum::Coins).Sprite, idItem);
        case Itens::players:
            return entry(character().Sprite, 0);
        case Itens::playerSkin:
            return entry(character().Sprite, auxID);
        case Itens::avatarImage:
            return catalogue_.avatarImages
                .GetValue(static_cast<AvatarImages>(static_cast<std::int16_t>(idItem)))
                .Sprite;
        case Itens::smartPoints:
            return entry(character().AvatarImage, 0);
        case Itens::frontDeck:
            return catalogue_.frontDeckService.GetValue(static_cast<FrontCardEnum>(idItem)).Image;
        case Itens::backDeck:
            return catalogue_.backDeckService.GetValue(static_cast<BackCardEnum>(idItem)).Image;
        case Itens::puzzlePoints:
            return character().PuzzleImage;
        case Itens::backgroundPuzzlePoints:
            return catalogue_.gameLevel.GetValue(static_cast<GameLevel>(static_cast<std::int16_t>(idItem)))
                .SpritePuzzle;
        case Itens::smartPointsDrink:
        case Itens::doubleSeasonPoints:
        case Itens::events:
        case Itens::missions:
        case Itens::guild:
        case Itens::goldenPlayer:
        case Itens::boxRadio:
            return catalogue_.itens.GetValue(itemName).Sprite;
        default:
            return LootBox::IsBox(itemName) ? catalogue_.itens.GetValue(itemName).Sprite : std::string();
    }
}

// The checks come before any change, so a refused grant leaves both the records and the reward
// list as they were.
bool RewardService::AddItem(Itens itemName, int idItem, int amount, int auxID) {
    if (!collecting_) return Refuse("granted outside a collect:", itemName, idItem, amount);
    if (!EnumIsDefined<Itens>(static_cast<long long>(itemName)))
        return Refuse("an unknown kind", itemName, idItem, amount);
    if (amount < 0) return Refuse("a negative amount of", itemName, idItem, amount);
    if (!KnownId(itemName, idItem, auxID))
        return Refuse("an id the catalogue lacks for", itemName, idItem, amount);
    // Boxes leave here and do not enter the reward list; their contents are listed when OpenBox
    // runs.
    if (LootBox::IsBox(itemName)) {
        QueueBox(itemName, idItem, amount, auxID);
        return true;
    }
    // KnownId shows only that the character exists, while smart points also need it to be owned.
    // Puzzle points have no such check, since they can be what unlocks the character.
    if ((itemName == Itens::smartPoints) &&
        !profile_.GetTruqueiroAvailable(static_cast<RadivuririEnum>(idItem), 1))
        return Refuse("smart points for a character not owned:", itemName, idItem, amount);
    ItensToAdd entry(itemName, idItem, amount, auxID, std::string());
    if (GrantsNothing(itemName)) {
        Log::Warning("rewards: {} grants nothing; listed only", EnumToString(itemName));
    } else {
        entry.sprItem = Picture(itemName, idItem, auxID);
        // Has to run before AddToList: ApplySmartPoints reads the amount already listed and adds
        // the new one itself, so listing first would count these points twice.
        Apply(itemName, idItem, amount, auxID, entry);
    }
    AddToList(std::move(entry));
    return true;
}

void RewardService::Apply(Itens itemName, int idItem, int amount, int auxID, ItensToAdd& entry) {
    auto* currencies = profile_.Currencies();
    auto* utils = profile_.GameUtils();
    const auto character = static_cast<RadivuririEnum>(idItem);
    switch (itemName) {
        case Itens::beans:
            if (currencies) currencies->SetValue(CurrenciesEnum::Beans, amount, CurrencyAction::add, true);
            break;
        case Itens::coins:
            if (currencies) currencies->SetValue(CurrenciesEnum::Coins, amount, CurrencyAction::add, true);
            break;
        case Itens::players:
            profile_.GetTruqueiro(character).SetAvailable(1);
            break;
        case Itens::playerSkin:
            // The character alone is stored as 1, so its skins start above that: auxID 2 is stored
            // as 3. The matching avatar becomes available in the same step.
            profile_.GetTruqueiro(character).SetAvailable(auxID + 1);
            profile_.GetAvatar(idItem + auxID).SetAvailable();
            break;
        case Itens::avatarImage:
            profile_.GetAvatar(idItem + auxID).SetAvailable();
            break;
        case Itens::smartPoints:
            ApplySmartPoints(idItem, amount, entry);
            break;
        case Itens::doubleSeasonPoints:
            if (currencies)
                currencies->SetValue(CurrenciesEnum::TokensDouble, amount, CurrencyAction::add, false);
            break;
        case Itens::events:
            if (utils) utils->SetBoolValue(GameUtilsBool::EventModes, true);
            break;
        case Itens::missions:
            if (utils) {
                utils->SetBoolValue(GameUtilsBool::MissionsUnlocked, true);
                utils->SetIntValues(GameUtilsInt::TotalDaysOff, -1);
            }
            // Raised after the flags are set, so that a listener reading the records finds
            // missions unlocked.
            RaiseMissions();
            break;
        case Itens::frontDeck:
            profile_.GetDeckFront(static_cast<FrontCardEnum>(idItem)).AddPuzzle(amount);
            break;
        case Itens::guild:
            if (utils) utils->SetBoolValue(GameUtilsBool::ClubUnlocked, true);
            RaiseClub();
            break;
        case Itens::puzzlePoints: {
            auto& r = profile_.GetTruqueiro(character);
            r.SetPuzzle(amount);
            // Tested after SetPuzzle so that the pieces of this very grant count. Reaching the
            // needed amount exactly is enough.
            if (r.PuzzleAmount >= catalogue_.players.GetValue(character).PuzzleAmountNeeded)
                r.SetIsNewTruqueiro(r, true);
            break;
        }
        case Itens::backDeck:
            profile_.GetDeckBack(static_cast<BackCardEnum>(idItem)).AddPuzzle(amount);
            break;
        case Itens::backgroundPuzzlePoints:
            profile_.GetGameLevels(static_cast<GameLevel>(idItem)).AddPuzzle(amount);
            break;
        default:  // smartPointsDrink, goldenPlayer: shown only
            break;
    }
}

// Works from a starting level and experience plus a total, instead of always adding to the current
// record. If 50 points are listed from level 2 and 30 more arrive, 80 are applied from level 2,
// provided the first 50 still lead to the level and experience now in the record.
void RewardService::ApplySmartPoints(int idItem, int amount, ItensToAdd& entry) {
    auto& r = profile_.GetTruqueiro(static_cast<RadivuririEnum>(idItem));
    entry.fromLevel = r.Level;
    entry.fromExperience = r.Experience;
    int total = amount;
    // Points merged into an entry of this presentation count from where that entry started, so
    // the reveal's one animation ends where the records do; unless something else has changed the
    // character since.
    auto merged = std::find_if(listRewards_.begin(), listRewards_.end(), [&](const ItensToAdd& e) {
        return e.itemName == Itens::smartPoints && e.idItem == idItem;
    });
    if (merged != listRewards_.end()) {
        // Replays the listed points to see whether the record is still where they left it. If not,
        // the new points start from the current record and total stays at amount.
        auto reached = SmartPoints::Apply(merged->fromLevel, merged->fromExperience, merged->amount);
        if (reached.level == r.Level && reached.experience == r.Experience) {
            entry.fromLevel = merged->fromLevel;
            entry.fromExperience = merged->fromExperience;
            total = merged->amount + amount;
        }
    }
    auto result = SmartPoints::Apply(entry.fromLevel, entry.fromExperience, total);
    entry.applied = result.applied;
    // When no points could be applied the record is not written, but the entry keeps its starting
    // values for the list.
    if (result.applied <= 0) return;
    r.SetLevel(result.level);
    r.SetExperience(result.experience);
}

void RewardService::QueueBox(Itens itemName, int idItem, int amount, int auxID) {
    const std::string picture = Picture(itemName, idItem, auxID);
    // Set before the early return below, so the image follows the latest box even when that box is
    // not kept.
    boxImage_ = picture;
    // A box with nothing to give (a deck box once every deck is complete) is neither kept nor shown.
    if (auxID != 0 || amount == 0) return;
    auto* pending = profile_.PendingRewards();
    if (!pending) {
        Refuse("a box with no pending boxes loaded:", itemName, idItem, amount);
        return;
    }
    // All or nothing: with room for one more box, a grant of two adds none.
    if (pending->Entries.size() + static_cast<size_t>(amount) > RecordReader::kMaxChildren) {
        Refuse("more boxes than can be kept:", itemName, idItem, amount);
        return;
    }
    // Each box gets its own entry, so that OpenBox can remove exactly one by its index. The source
    // key is present because AddItem refuses to run outside a collect.
    for (int i = 0; i < amount; ++i) pending->Add(static_cast<std::int32_t>(itemName), idItem, *collecting_);
}

void RewardService::AddToList(ItensToAdd entry) {
    entry.source = collecting_.value_or("");
    for (auto& e : listRewards_) {
        // Grants of one kind and id share an entry, which keeps its place in the list and the
        // source of its first grant.
        if (e.itemName == entry.itemName && e.idItem == entry.idItem) {
            // Summed in 64 bits and capped: 2147483000 plus 1000 becomes 2147483647 instead of
            // turning negative.
            e.amount = static_cast<std::int32_t>(
                std::clamp<long long>(static_cast<long long>(e.amount) + entry.amount, 0,
                                      std::numeric_limits<std::int32_t>::max()));
            // These values already cover the merged total, so they replace the old ones; adding
            // them up would count the earlier points again.
            if (entry.itemName == Itens::smartPoints) {
                e.fromLevel = entry.fromLevel;
                e.fromExperience = entry.fromExperience;
                e.applied = entry.applied;
            }
            return;
        }
    }
    listRewards_.push_back(std::move(entry));
}

bool RewardService::AddVoice(RadivuririEnum truqueiroID, VoiceClip voiceClip, int index) {
    const int id = static_cast<int>(truqueiroID);
    if (!collecting_) return Refuse("granted outside a collect:", Itens::boxRadio, id, 1);
    PlayerData player;
    if (!catalogue_.players.TryGet(truqueiroID, player) || !profile_.GetTruqueiroAvailable(truqueiroID, 1))
        return Refuse("a voice of a character not owned:", Itens::boxRadio, id, 1);
    if (voiceClip == VoiceClip::None || !EnumIsDefined<VoiceClip>(static_cast<long long>(voiceClip)) ||
        index < 0)
        return Refuse("a voice line that does not exist:", Itens::boxRadio, id, 1);
    profile_.GetTruqueiro(truqueiroID).SetVoice(voiceClip, index);
    // Voices are all listed under the id 0, so three voices in one presentation show as a single
    // entry with amount 3.
    AddToList(ItensToAdd(Itens::boxRadio, 0, 1, 0, Picture(Itens::boxRadio, 0, 0)));
    return true;
}

// Adds to a balance without a line in the reward list, unlike AddItem with coins or beans. An
// amount of zero is accepted.
bool RewardService::Credit(CurrenciesEnum currency, int value, bool updateTopView) {
    if (!collecting_) {
        Log::Error("rewards: {} {} credited outside a collect; refused", value, EnumToString(currency));
        return false;
    }
    if (!HasBalance(currency) || value < 0) {
        Log::Error("rewards: {} {} cannot be credited; refused", value, EnumToString(currency));
        return false;
    }
    if (auto* c = profile_.Currencies()) c->SetValue(currency, value, CurrencyAction::add, updateTopView);
    return true;
}

std::vector<ItensToAdd> RewardService::listBox() const {
    std::vector<ItensToAdd> out;
    auto* pending = profile_.PendingRewards();
    if (!pending) return out;
    for (auto& e : pending->Entries) {
        const auto kind = static_cast<Itens>(e.Item);
        if (!EnumIsDefined<Itens>(e.Item) || !LootBox::IsBox(kind)) {
            // The list is rebuilt on each call, so the index is remembered to log a bad entry
            // once. The entry is skipped but stays in the pending records.
            if (reportedBoxes_.insert(e.Index).second)
                Log::Warning("rewards: pending box {} is of kind {}, which is no box; left out", e.Index,
                             e.Item);
            continue;
        }
        ItensToAdd box(kind, e.IdItem, 1, 0, Picture(kind, e.IdItem, 0));
        box.source = e.Source;
        // Links the listed box to its record; OpenBox uses it to remove the right one.
        box.pendingIndex = e.Index;
        out.push_back(std::move(box));
    }
    return out;
}

bool RewardService::OpenBox(std::function<void(bool ok)> committed) {
    auto boxes = listBox();
    if (boxes.empty()) return false;
    const std::int32_t index = boxes.front().pendingIndex;
    const Itens kind = boxes.front().itemName;
    // The index makes the key unique to one box, for example PendingRewards/4, so a double tap
    // cannot open it twice while the first update is being saved.
    RewardSource box{"PendingRewards/" + std::to_string(index),
                     [this, index] {
                         auto* pending = profile_.PendingRewards();
                         // Missing records count as spent. That is why the spend step below can
                         // use PendingRewards without a null check: Collect calls it right after
                         // this test has passed.
                         return !pending || !pending->Find(index);
                     },
                     [this, index] { profile_.PendingRewards()->Remove(index); }};
    std::vector<ItensToAdd> opened;
    const bool ok = Collect(
        box,
        [&] {
            LootBox(profile_, catalogue_, *draws_).Open(kind, [&](const BoxGrant& line) {
                // Only accepted lines are shown as opened. They are kept one by one here, while
                // the reward list merges equal kinds and ids.
                if (AddItem(line.item, line.idItem, line.amount, 0))
                    opened.emplace_back(line.item, line.idItem, line.amount, 0,
                                        Picture(line.item, line.idItem, 0));
            });
        },
        std::move(committed));
    // A refused collect leaves the contents of the previously opened box in place.
    if (ok) lastOpened_ = std::move(opened);
    return ok;
}

int RewardService::BoxDeckAux() {
    return LootBox(profile_, catalogue_, *draws_).BoxDeckAux();
}

void RewardService::RaiseMissions() {
    // Without an events object the records still change and no one is notified.
    if (auto* events = VNTools::ActionEvents()) events->UpdateMissions();
}

void RewardService::RaiseClub() {
    if (auto* events = VNTools::ActionEvents()) events->UpdateClub();
}
