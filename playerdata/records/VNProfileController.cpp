/*
 * Keeps one player's records in memory and ties each to a writer, so that a record's own setters
 * can save it. The setters move whole records or lists in and attach them once they sit in their
 * final place. The get-or-create lookups share GetOrCreate, which searches the held list, appends
 * a default when nothing matches, and turns to Detached when there is no list. The availability
 * tests read the same lists but add nothing. An absent list and an empty one differ: only the
 * absent one leads to detached records.
 */
#include "playerdata/records/VNProfileController.h"

#include "platform/engine/Log.h"
#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

VNProfileController::VNProfileController(platform::engine::World& world, RecordServices services)
    : writer_(world, services), detached_(world, services, true) {
    // Both writers get the profile only here in the body, when every member has been constructed.
    writer_.SetProfile(this);
    detached_.SetProfile(this);
}

namespace {
// Attaches after the move, so the link is made on the stored record and not on the parameter. The
// old record is destroyed, so pointers to it from the getters die with each new value.
template <class T>
void Hold(std::unique_ptr<T>& slot, T value, const RecordWriter* writer) {
    slot = std::make_unique<T>(std::move(value));
    slot->Attach(writer);
}
// Iterates by reference, since attaching a copy would leave the stored records without a writer.
template <class T>
void AttachAll(std::deque<T>& list, const RecordWriter* writer) {
    for (auto& r : list) r.Attach(writer);
}
// A linear search that returns null both for an absent list and for no match. The pointer leads
// into the deque itself, so a caller can change the record through it.
template <class T, class Pred>
T* FindFirst(std::optional<std::deque<T>>& list, Pred pred) {
    if (!list) return nullptr;
    for (auto& r : *list)
        if (pred(r)) return &r;
    return nullptr;
}
template <class T, class Pred>
const T* FindFirst(const std::optional<std::deque<T>>& list, Pred pred) {
    // The cast only lets both versions share one loop. Nothing is modified, and the result becomes
    // const again on return.
    return FindFirst(const_cast<std::optional<std::deque<T>>&>(list), pred);
}
}  // namespace

void VNProfileController::SetUser(::User value) {
    Hold(user_, std::move(value), &writer_);
}
void VNProfileController::SetCurrencies(::Currencies value) {
    Hold(currencies_, std::move(value), &writer_);
}
void VNProfileController::SetGameUtils(::GameUtils value) {
    Hold(gameUtils_, std::move(value), &writer_);
}
void VNProfileController::SetTrophyCharge(::TrophyCharge value) {
    Hold(trophyCharge_, std::move(value), &writer_);
}
void VNProfileController::SetWonsGameRewards(::WonsGameRewards value) {
    Hold(wonsGameRewards_, std::move(value), &writer_);
}
void VNProfileController::SetPendingRewards(::PendingRewards value) {
    Hold(pendingRewards_, std::move(value), &writer_);
}
void VNProfileController::SetDeckFront(std::deque<::DeckFront> value) {
    // emplace destroys the previous deque before the new one is attached in place, so references
    // from earlier GetDeckFront calls are invalid afterwards. The other list setters behave the
    // same way.
    AttachAll(deckFront_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetDeckBack(std::deque<::DeckBack> value) {
    AttachAll(deckBack_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetRadivuriri(std::deque<::Radivuriri> value) {
    AttachAll(radivuriri_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetAvatar(std::deque<::Avatar> value) {
    AttachAll(avatar_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetSeason(std::deque<::Season> value) {
    AttachAll(season_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetGameLevels(std::deque<::GameLevels> value) {
    AttachAll(gameLevels_.emplace(std::move(value)), &writer_);
}
void VNProfileController::SetWorldLevels(std::deque<::WorldLevels> value) {
    AttachAll(worldLevels_.emplace(std::move(value)), &writer_);
}

// Adds a new scratch record on each call, even for an id asked for before, so changes made to one
// detached record are not seen by the next lookup. The scratch deque owns the record, which keeps
// the returned reference valid after the call.
template <class T>
T& VNProfileController::Detached(std::deque<T>& scratch, T record, const char* what) {
    platform::engine::Log::Error("profile: {} looked up while no profile is held; it will not be saved",
                                 what);
    auto& out = scratch.emplace_back(std::move(record));
    out.Attach(&detached_);
    return out;
}

::Season VNProfileController::CreateNewSeasonData(std::int32_t seasonId) const {
    // The season starts with a single reward step, index 0, with neither lane collected. Its end
    // time is worked out from the writer's clock at the moment of creation.
    return {
        seasonId, 0, 0, 0, false, GetTicksNewSeason(), {CreateNewSeasonRewards(0, SeasonSlot::Free, false)}};
}

::SeasonRewards VNProfileController::CreateNewSeasonRewards(std::int32_t index, SeasonSlot slot, bool value) {
    // The value reaches only the lane named by slot. For example, (2, Free, true) gives index 2,
    // free true, pass false; a slot that is neither Free nor Pass leaves both false.
    return {index, slot == SeasonSlot::Free && value, slot == SeasonSlot::Pass && value};
}

// Adds the season's length in ticks to the writer's current time, with a saturating sum so that an
// extreme clock value cannot wrap into the past.
std::int64_t VNProfileController::GetTicksNewSeason() const {
    return SaturatingAdd64(writer_.NowTicks(), ::Season::kSeasonDays * RecordWriter::kTicksPerDay);
}

// make runs only when a record is really needed, so an existing one costs just the search. The
// reference stays good while the list grows, but not after the list is set again or cleared.
template <class T, class Matches, class Make>
T& VNProfileController::GetOrCreate(std::optional<std::deque<T>>& list, std::deque<T>& scratch,
                                    Matches matches, Make make, const char* what) {
    if (!list) return Detached(scratch, make(), what);
    if (auto* r = FindFirst(list, matches)) return *r;
    // Appending to a deque leaves references to its other elements valid; a vector here would
    // break callers that hold a record across another lookup. Attach must follow, or the new
    // record's setters would have no writer.
    auto& out = list->emplace_back(make());
    out.Attach(&writer_);
    return out;
}

::Season& VNProfileController::GetSeason(std::int32_t seasonId) {
    return GetOrCreate(
        season_, detachedSeasons_, [&](auto& r) { return r.SeasonID == seasonId; },
        [&] { return CreateNewSeasonData(seasonId); }, "a season");
}

::Radivuriri& VNProfileController::GetTruqueiro(RadivuririEnum id) {
    // A new character starts at level 1 with its lists empty, so it owns no skin until one is made
    // available.
    return GetOrCreate(
        radivuriri_, detachedTruqueiros_, [&](auto& x) { return x.TruqueiroID == id; },
        [&] { return ::Radivuriri(id, 1, 0, 0, false, {}, {}, {}); }, "a character");
}

::Avatar& VNProfileController::GetAvatar(std::int32_t avatarId) {
    // Narrowing drops the high bits before the comparison: 65541 is 65536 + 5 and finds avatar 5.
    // A new record gets the narrowed id too, so later lookups with either number find it.
    const auto id = static_cast<AvatarImages>(static_cast<std::int16_t>(avatarId));
    return GetOrCreate(
        avatar_, detachedAvatars_, [&](auto& x) { return x.AvatarID == id; },
        [&] { return ::Avatar(id, false, false); }, "an avatar");
}

::DeckFront& VNProfileController::GetDeckFront(FrontCardEnum id) {
    return GetOrCreate(
        deckFront_, detachedFronts_, [&](auto& x) { return x.DeckID == id; },
        [&] { return ::DeckFront(id, 0, false, false); }, "a card-face deck");
}

::DeckBack& VNProfileController::GetDeckBack(BackCardEnum id) {
    return GetOrCreate(
        deckBack_, detachedBacks_, [&](auto& x) { return x.DeckID == id; },
        [&] { return ::DeckBack(id, 0, false, false); }, "a card-back deck");
}

::GameLevels& VNProfileController::GetGameLevels(GameLevel id) {
    return GetOrCreate(
        gameLevels_, detachedLevels_, [&](auto& x) { return x.LevelID == id; },
        [&] { return ::GameLevels(id, 0, false, false); }, "a table level");
}

::WorldLevels& VNProfileController::GetWorldLevel(LevelSelected id) {
    return GetOrCreate(
        worldLevels_, detachedWorldLevels_, [&](auto& x) { return x.LevelSelected == id; },
        [&] {
            return ::WorldLevels(
                id, id == LevelSelected::level1 ? LevelStatus::available : LevelStatus::locked, 0, 0);
        },
        "a world-map level");
}

// Checks every record with this id instead of stopping at the first. If the list held a duplicate
// and only the second owned the skin, the answer would be true, although GetTruqueiro returns the
// first.
bool VNProfileController::GetTruqueiroAvailable(RadivuririEnum id, std::int32_t skin) const {
    if (!radivuriri_) return false;
    for (auto& r : *radivuriri_)
        if (r.TruqueiroID == id && r.OwnsSkin(skin)) return true;
    return false;
}

// Must narrow the id just as GetAvatar does, or the two would disagree on large ids. Only the
// first match counts, so a later duplicate that is owned does not change the result.
bool VNProfileController::GetAvatarAvailable(std::int32_t avatarId) const {
    const auto id = static_cast<AvatarImages>(static_cast<std::int16_t>(avatarId));
    auto* a = FindFirst(avatar_, [&](auto& x) { return x.AvatarID == id; });
    return a && a->HaveItem;
}

bool VNProfileController::GetDeckFrontAvailable(FrontCardEnum id) const {
    auto* d = FindFirst(deckFront_, [&](auto& x) { return x.DeckID == id; });
    return d && d->Unlocked;
}

bool VNProfileController::GetDeckVerseAvailable(BackCardEnum id) const {
    auto* d = FindFirst(deckBack_, [&](auto& x) { return x.DeckID == id; });
    return d && d->Unlocked;
}

bool VNProfileController::GetGameLevelsAvailable(GameLevel id) const {
    auto* l = FindFirst(gameLevels_, [&](auto& x) { return x.LevelID == id; });
    return l && l->Unlocked;
}

// Resets the lists to absent rather than empty, which is what sends later lookups to Detached.
// Pointers and references to the held records are invalid from here on. The scratch deques are
// left alone, so detached records already handed out survive.
void VNProfileController::ClearAllData() {
    user_.reset();
    currencies_.reset();
    gameUtils_.reset();
    trophyCharge_.reset();
    wonsGameRewards_.reset();
    pendingRewards_.reset();
    deckFront_.reset();
    deckBack_.reset();
    radivuriri_.reset();
    avatar_.reset();
    season_.reset();
    gameLevels_.reset();
    worldLevels_.reset();
}
