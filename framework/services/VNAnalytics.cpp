/*
 * Turns what happens in the game into calls on the analytics backend of the component's world.
 * Event names come from the enum values' names, and every call goes through Sink. Many methods
 * report twice: a custom event carries the number itself, and a logged event carries a flag whose
 * name holds the information. Some logged events are cut down to chosen levels or tiers, while the
 * custom event is still sent for each of them. Ages in days are turned into named buckets first.
 */
#include "framework/services/VNAnalytics.h"

#include <algorithm>
#include <cctype>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/backend/Backend.h"
#include "platform/engine/World.h"

using platform::backend::AnalyticsParameter;
using platform::engine::EnumName;

namespace {

// The character goes to tolower as unsigned, because a negative value would be undefined behaviour
// there.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The enumerator's spelling is what gets sent, so renaming one changes the event or parameter
// name.
template <class E>
std::string Name(E value) {
    return std::string(EnumName(value));
}

// A bucket or flag parameter.
AnalyticsParameter Flag(std::string name) {
    // The value is always 1 and the name says it all: level 5 is sent as "level5" = 1.
    return {std::move(name), std::int64_t{1}};
}

// Can be null, so the callers check it. They then count the missing time or level as 0, or send
// nothing.
const IPlayerRecords* Records() {
    return VNTools::Get<IPlayerRecords>();
}

}  // namespace

void VNAnalytics::Awake() {
    VNTools::Register(this);
}

// Neither event of a closing app is sent: LogEvent sends nothing for them.
void VNAnalytics::OnDestroy() {
    if (firsOpenWithoutPlay)
        LogEvent(EnumAnalytics::first_open_without_play);
    else if (openedWithoutPlay)
        LogEvent(EnumAnalytics::opened_without_play);
    VNTools::Unregister(this);
}

// Looked up on each call, so no reference to the backend is kept here.
platform::backend::Analytics& VNAnalytics::Sink() {
    return platform::backend::Backend::Of(world()).analytics();
}

void VNAnalytics::InitializeAnalytics() {
    Sink().SetCollectionEnabled(true);
}

// Both divisions drop the remainder, so only full days count: 47 hours are 169200 s, which gives
// 1. A later time that lies less than a day before the earlier one gives 0.
std::int64_t VNAnalytics::WholeDays(std::int64_t earlierTicks, std::int64_t laterTicks) {
    std::int64_t seconds = (laterTicks - earlierTicks) / DateTime::kTicksPerSecond;
    return seconds / 86400;
}

const char* VNAnalytics::RegistrationBucket(std::int64_t days) {
    static const char* const kFirstWeek[] = {"day_one",  "day_two", "day_three", "day_four",
                                             "day_five", "day_six", "day_seven"};
    // Catches 0 and negative ages, for instance from a clock set back, and so keeps the index
    // below within the table.
    if (days <= 0) return kFirstWeek[0];
    // The count starts at 0: an age of 6 full days is the seventh day. After that 7 to 16 is week
    // two, 17 to 20 week three and 21 to 29 week four.
    if (days <= 6) return kFirstWeek[days];
    if (days <= 16) return "week_two";
    if (days <= 20) return "week_three";
    if (days <= 29) return "week_four";
    return "more_than_one_month";
}

const char* VNAnalytics::ReturnBucket(std::int64_t days, bool backend) {
    static const char* const kFirstWeek[] = {"one_day",   "two_days", "three_days", "four_days",
                                             "five_days", "six_days", "seven_days"};
    // The two kinds of report differ only in this first bucket: "one_day" for the logged event,
    // "day_one" for the custom one.
    if (days <= 0) return backend ? kFirstWeek[0] : "day_one";
    if (days <= 6) return kFirstWeek[days];
    if (days <= 16) return "two_weeks";
    if (days <= 20) return "three_weeks";
    if (days <= 29) return "four_weeks";
    if (days <= 59) return "two_month";
    if (days <= 89) return "three_month";
    if (days <= 179) return "six_month";
    if (days <= 364) return "one_year";
    return "more_than_one_year";
}

// Accepts 1 to 5, then each fifth level from 10 to 35. Levels 7 and 12 are left out.
bool VNAnalytics::CanSaveTruqueiroLevel(std::int32_t level) {
    return (level >= 1 && level <= 5) || (level >= 10 && level <= 35 && level % 5 == 0);
}

// Accepts everything below 6, then each fifth tier from 10 to 65, and the last two, 69 and 70.
// Tier 66 is left out.
bool VNAnalytics::CanSaveTier(std::int32_t tier) {
    return tier < 6 || (tier >= 10 && tier <= 65 && tier % 5 == 0) || tier == 69 || tier == 70;
}

void VNAnalytics::LogEvent(EnumAnalytics event) {
    auto* records = Records();
    // Only two events are sent from here. The rest have methods of their own, because they need
    // values that this call does not get.
    switch (event) {
        case EnumAnalytics::account_registered: {
            // Without records the registration time is 0 ticks, which lies so far back that the
            // last bucket is reported.
            auto days = WholeDays(records ? records->DataRegistration() : 0, IOnlineTime::Now().Ticks());
            Sink().LogEvent(Name(event), {Flag(RegistrationBucket(days))});
            break;
        }
        case EnumAnalytics::game_mode_played:
            // The parameters are the names of the modes, so without records there is nothing to
            // send.
            if (!records) return;
            Sink().LogEvent(Name(event),
                            {Flag(Lower(records->TrucoModeName())), Flag(Lower(records->TeamModeName()))});
            break;
        default:
            break;
    }
}

void VNAnalytics::SetAnalyticsLevelUp() {
    auto* records = Records();
    std::int32_t level = records ? records->Level() : 0;
    Sink().CustomEvent(Name(EnumAnalytics::user_level_up), {{"user_level", level}});
    Sink().LogLevelUp(level);
}

void VNAnalytics::LogSharesEvent(ShareGame share) {
    Sink().LogEvent(Name(EnumAnalytics::share_game), {Flag(Name(share))});
}

void VNAnalytics::LogBoxOpened(std::string_view item) {
    static constexpr std::string_view kBoxes[] = {"boxNormal", "boxGreat", "boxMega", "boxDeck"};
    // The match is exact, capitals included. Any other item is dropped without a report, and a box
    // is sent in small letters, "boxMega" as "boxmega".
    if (std::find(std::begin(kBoxes), std::end(kBoxes), item) == std::end(kBoxes)) return;
    auto name = Lower(item);
    Sink().CustomEvent(Name(EnumAnalytics::boxes_opened), {{name, 1}});
    Sink().LogEvent(Name(EnumAnalytics::boxes_opened), {Flag(name)});
}

void VNAnalytics::LogTruqueiroLevel(std::int32_t level, std::int32_t characterId) {
    auto event = Name(EnumAnalytics::truqueiro_road);
    Sink().CustomEvent(event, {{"truqueiro_id", characterId}, {"truqueiro_level", level}});
    // Level 7 goes out in the custom event only, while level 10 is also logged as "level10".
    if (CanSaveTruqueiroLevel(level)) Sink().LogEvent(event, {Flag("level" + std::to_string(level))});
}

void VNAnalytics::LogItemTruqueiroBought(std::int32_t tier, std::int32_t characterId) {
    Sink().CustomEvent(Name(EnumAnalytics::truqueiro_road_bought),
                       {{"truqueiro_id", characterId}, {"tier_bought", tier}});
}

void VNAnalytics::LogTrophyRoadBadge(std::int32_t badge) {
    auto event = Name(EnumAnalytics::trophy_road_badge);
    Sink().CustomEvent(event, {{"badge_level", badge}});
    Sink().LogEvent(event, {Flag("badge_" + std::to_string(badge))});
}

void VNAnalytics::LogTrophyRoadTier(std::int32_t tier) {
    auto event = Name(EnumAnalytics::trophy_road_tier);
    Sink().CustomEvent(event, {{"tier", tier}});
    // Tiers up to 25 get a flag of their own. From 26 on only the custom event carries the tier.
    if (tier <= 25) Sink().LogEvent(event, {Flag("tier_" + std::to_string(tier))});
}

void VNAnalytics::LogTruqueiroUnlocked(std::int32_t characterId) {
    auto event = Name(EnumAnalytics::players_unlocked);
    Sink().CustomEvent(event, {{"truqueiro", characterId}});
    Sink().LogEvent(event, {Flag("truqueiro_" + std::to_string(characterId))});
}

void VNAnalytics::LogGameValues(RoomLogValues value) {
    // Uses the same event name as the modes in LogEvent, but as a custom event with the room's
    // outcome as its parameter.
    Sink().CustomEvent(Name(EnumAnalytics::game_mode_played), {{Name(value), 1}});
}

void VNAnalytics::SeasonPassTier(std::int32_t tier) {
    auto event = Name(EnumAnalytics::season_pass_1);
    Sink().CustomEvent(event, {{"current_tier", tier}});
    // Tier 10 is logged as "converted_tier10". Tier 66 reaches the custom event alone.
    if (CanSaveTier(tier)) Sink().LogEvent(event, {Flag("converted_tier" + std::to_string(tier))});
}

void VNAnalytics::SeasonPassTierAdvanced() {
    auto event = Name(EnumAnalytics::season_pass_1);
    Sink().LogEvent(event, {Flag("tier_advanced")});
    Sink().CustomEvent(event, {{"tier_advanced", 1}});
}

void VNAnalytics::SeasonPassComboBought() {
    auto event = Name(EnumAnalytics::season_pass_1);
    Sink().CustomEvent(event, {{"combo_bought", 1}});
    Sink().LogEvent(event, {Flag("combo_bought")});
}

void VNAnalytics::SetUserReturnDate() {
    auto* records = Records();
    // With no records the last activity is 0 ticks, which ends in "more_than_one_year".
    auto days = WholeDays(records ? records->LastActivity() : 0, IOnlineTime::Now().Ticks());
    auto event = Name(EnumAnalytics::user_return_date);
    // The same number of days goes into both reports, so they can differ only in the name of the
    // first bucket.
    Sink().LogEvent(event, {Flag(ReturnBucket(days, true))});
    Sink().CustomEvent(event, {{ReturnBucket(days, false), 1}});
}

void VNAnalytics::StartCurrentScene() {
    auto& scene = world().scenes().activeScene();
    // Kept for EndCurrentScene, which may run when another scene is already active and must still
    // name the one that was started. Start therefore has to come before End.
    _sceneIndex = scene.index;
    _sceneName = scene.name;
    Sink().LogLevelStart(_sceneIndex, _sceneName);
}

void VNAnalytics::EndCurrentScene() {
    Sink().LogLevelEnd(_sceneIndex, _sceneName);
}

void VNAnalytics::LogShoppingItemBought(const std::string& item) {
    // The item's name is sent as it comes, with its capitals, unlike the boxes.
    Sink().LogEvent(Name(EnumAnalytics::shopping_itens_bought), {Flag(item)});
}

void VNAnalytics::LogTutorialeValues(TutorialLog step) {
    auto event = Name(EnumAnalytics::tutorial_log);
    Sink().CustomEvent(event, {{Name(step), 1}});
    Sink().LogEvent(event, {Flag(Name(step))});
}

void VNAnalytics::ForceTestA() {
    // The three test methods write the same user property, so the last one called decides the
    // group.
    Sink().SetUserProperty("opened_box_test", "Caixa A");
}

void VNAnalytics::ForceTestB() {
    Sink().SetUserProperty("opened_box_test", "Caixa B");
}

void VNAnalytics::ForceTestC() {
    Sink().SetUserProperty("opened_box_test", "Caixa C");
}
