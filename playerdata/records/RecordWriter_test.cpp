/*
 * Runs the record setters of a player profile against an on-device store and compares what reaches
 * the database, the log, the saved preferences and memory. A table drives the setters with the
 * gate open; the later tests cover the closed gate, refused updates, numeric bounds, the store's
 * own rules and a killed process. Most tests build a fixture, open the gate, load defaults, call
 * setters, then drain pending work before they read the store or the log. Memory changes at once
 * and isn't rolled back, so it is checked apart from the stored leaves.
 */
#include "playerdata/records/RecordWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/backend/SqliteStore.h"

#include "platform/engine/Log.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;
using platform::backend::Json;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using Map = std::map<std::string, Json>;

// Unix second 1,800,000,000 as ticks from the year 1: 63,935,596,800 s * 10,000,000 =
// 639,355,968,000,000,000. It is spelled out here rather than taken from TicksFromUnixSeconds, so
// the expectation doesn't depend on the code under test. Rows that pass no time still expect this
// value, so the fixture's clock has to stand at the same second.
constexpr std::int64_t kNow = (1'800'000'000LL + 62'135'596'800LL) * 10'000'000LL;
// One day is 864,000,000,000 ticks. The SetNewSeason row adds 30 of them to kNow for the season's
// end.
constexpr std::int64_t kDay = 86'400LL * 10'000'000LL;

// One table row. `call` issues the setter, `leaves` must equal the stored tree exactly, so an
// extra leaf fails as much as a missing one, and `labels` must match in order. `memory` runs last,
// after the drain, and may also look at the fixture's fakes.
struct SetterRow {
    const char* name;
    std::function<void(VNProfileController&)> call;
    Map leaves;  // below Players/{uid}
    std::vector<std::string> labels;
    std::function<void(VNProfileController&)> memory;
};

// Every setter with the gate open against the on-device store: what memory holds afterwards,
// exactly which leaves reach the database (the content rules refuse none of them) and the label.
TEST(RecordWriterTest, EverySetterWritesExactlyItsLeavesInOneUpdate) {
    RecordsFixture f;
    f.OpenGate();
    // The thresholds decide the tiers expected below. A total of 60 has passed 10 and 50 but not
    // 100, which gives CurrentlyTier 2; changing these numbers means changing the SetAchievement
    // row.
    f.catalogue->achievements[9] = {"Jogador", {10, 50, 100}, {"a0", "a1", "a2"}};
    // The trophy total of 600 in the SetPoints row lies between 400 and 1000, so that row expects
    // CurrentlyTier 1.
    f.catalogue->achievements[30] = {"Troféus", {400, 1000}, {"t0", "t1"}};
    // The AddPuzzle rows add 3 to front 2, 4 to back 2 and 2 to level 3. These stay under the 10,
    // 10 and 5 set here, and the rows expect Unlocked to be written as false.
    f.catalogue->fronts[2] = 10;
    f.catalogue->backs[2] = 10;
    f.catalogue->levels[3] = 5;
    // A reference, not a copy: the calls that a row adds later show up in `has`, and A.clear()
    // below empties the fixture's own list.
    auto& A = f.analytics->calls;
    // Matches a whole entry, not a part of it, so "tier 6" isn't satisfied by "season tier 6".
    auto has = [&](const std::string& call) { return std::find(A.begin(), A.end(), call) != A.end(); };
    const std::string voices = "Radivuriri/player120/TruqueiroVoices/";

    // The rows don't build on each other, because the loop resets memory and store before each
    // one. Where an expected value differs from the argument, the setter has combined it with the
    // defaults: adding 15 coins ends at 35, so the defaults hold 20, and 30 more seconds of play
    // end at 90, so they hold 60.
    std::vector<SetterRow> rows = {
        {"SetNickName",
         [](auto& p) { p.User()->SetNickName("Zé"); },
         {{"User/NickName", "Zé"}},
         {"User/Nickname saved."},
         [](auto& p) { EXPECT_EQ(p.User()->NickName, "Zé"); }},
        {"SetNickNameColor",
         [](auto& p) { p.User()->SetNickNameColor(7); },
         {{"User/NickColorID", 7}},
         {"User/NickColorID saved."},
         [](auto& p) { EXPECT_EQ(p.User()->NickColorID, 7); }},
        {"User.SetLevel",
         [](auto& p) { p.User()->SetLevel(4); },
         {{"User/Level", 4}},
         {"User/Level saved."},
         [&](auto& p) {
             EXPECT_EQ(p.User()->Level, 4);
             // The level setter also reports to analytics. The list is cleared just before the
             // row's call, so a hit here can't come from an earlier row.
             EXPECT_TRUE(has("user_level_up"));
         }},
        {"User.SetExperience",
         [](auto& p) { p.User()->SetExperience(99); },
         {{"User/Experience", 99}},
         {"User/Experience saved."},
         [](auto& p) { EXPECT_EQ(p.User()->Experience, 99); }},
        {"SetAvatarID",
         [](auto& p) { p.User()->SetAvatarID(static_cast<AvatarImages>(12)); },
         {{"User/AvatarID", 12}},
         {"User/AvatarID saved."},
         [](auto& p) { EXPECT_EQ(p.User()->AvatarID, static_cast<AvatarImages>(12)); }},
        {"SetAchievement",
         [](auto& p) { p.User()->SetAchievement(AchievementsEnum::PlayGames, 60); },
         {{"User/AchievementsData/PlayGames/AchievementsEnum", 9},
          {"User/AchievementsData/PlayGames/TotalReached", 60},
          {"User/AchievementsData/PlayGames/CurrentlyTier", 2},
          {"User/AchievementsData/PlayGames/CollectedTier", 0}},
         {"User/SetUserAchievements saved."},
         [&](auto& p) {
             // 60 is past the first two of the thresholds 10, 50 and 100, hence tier 2, while the
             // leaves keep CollectedTier at 0. Reaching a tier and collecting it are separate
             // steps; the next row does the collecting.
             EXPECT_EQ(p.User()->GetAchievement(AchievementsEnum::PlayGames).CurrentlyTier, 2);
             // One call gives a single popup even though 60 stands past two thresholds. The ASSERT
             // also guards the index on the next line.
             ASSERT_EQ(f.popups->sent.size(), 1u);
             EXPECT_EQ(f.popups->sent[0].icon, "a0");
         }},
        {"SetAchievementCurrentlyTier",
         [](auto& p) { p.User()->SetAchievementCurrentlyTier(AchievementsEnum::PlayGames); },
         {{"User/AchievementsData/PlayGames/CollectedTier", 1}},
         {"User/SetAchievementCurrentlyTier saved."},
         [](auto& p) { EXPECT_EQ(p.User()->GetAchievement(AchievementsEnum::PlayGames).CollectedTier, 1); }},
        {"SetPoints",
         [](auto& p) { p.User()->TrophyRoadData.SetPoints(100); },
         {{"User/AchievementsData/PlayerTrophies/AchievementsEnum", 30},
          {"User/AchievementsData/PlayerTrophies/TotalReached", 600},
          {"User/AchievementsData/PlayerTrophies/CurrentlyTier", 1},
          {"User/AchievementsData/PlayerTrophies/CollectedTier", 0},
          {"User/TrophyRoadData/Points", 600},
          {"User/TrophyRoadData/BestPoints", 600}},
         {"User/SetUserAchievements saved.", "User/TrophyRoadData/SetPoints saved."},
         [&](auto& p) {
             // The argument 100 is a change on top of the defaults, not a new total, and
             // BestPoints rises along with Points. The same call feeds the PlayerTrophies
             // achievement, so the row expects six leaves and two labels, with the achievement's
             // label first.
             EXPECT_EQ(p.User()->TrophyRoadData.Points, 600);
             EXPECT_TRUE(has("tier 6"));
         }},
        {"SetPointsToReceive",
         [](auto& p) { p.User()->TrophyRoadData.SetPointsToReceive(5); },
         {{"User/TrophyRoadData/PointsToReceive", 5}},
         {"User/TrophyRoadData/SetPointsToReceive saved."},
         [](auto& p) { EXPECT_EQ(p.User()->TrophyRoadData.PointsToReceive, 5); }},
        {"TrophyRoadData.SetTier",
         [](auto& p) { p.User()->TrophyRoadData.SetTier(2); },
         {{"User/TrophyRoadData/RewardTier", 2}},
         {"User/TrophyRoadData/SetTier saved."},
         [](auto& p) { EXPECT_EQ(p.User()->TrophyRoadData.RewardTier, 2); }},
        {"SetTruqueiroEquiped",
         [](auto& p) { p.User()->PreferencesData.SetTruqueiroEquiped(120, 2); },
         {{"User/PreferencesData/TruqueiroEquiped", 120},
          {"User/PreferencesData/RadivurirIkinEquiped", 2},
          {"User/PreferencesData/TruqueiroGoldenOn", false}},
         {"User/PreferencesData/SetTruqueiroEquiped saved."},
         [](auto& p) { EXPECT_EQ(p.User()->PreferencesData.TruqueiroEquiped, 120); }},
        {"SetDeckEquiped front",
         [](auto& p) { p.User()->PreferencesData.SetDeckEquiped(3, CardSide::Front); },
         {{"User/PreferencesData/FrontDeckEquiped", 3}},
         {"User/PreferencesData/SetUserPreferencesDeckEquiped saved."},
         [](auto& p) { EXPECT_EQ(p.User()->PreferencesData.FrontDeckEquiped, FrontCardEnum::Deck03); }},
        {"SetDeckEquiped back",
         [](auto& p) { p.User()->PreferencesData.SetDeckEquiped(4, CardSide::Back); },
         {{"User/PreferencesData/VerseDeckEquiped", 4}},
         {"User/PreferencesData/SetUserPreferencesDeckEquiped saved."},
         [](auto& p) {
             EXPECT_EQ(p.User()->PreferencesData.VerseDeckEquiped, BackCardEnum::Verse04);
             // CardSide selects which of the two equipped decks changes. Setting the back must
             // leave the front at its default, both here and in the leaves, where FrontDeckEquiped
             // doesn't appear.
             EXPECT_EQ(p.User()->PreferencesData.FrontDeckEquiped, FrontCardEnum::Deck01);
         }},
        {"SetGoldenPlayer",
         [](auto& p) { p.User()->PreferencesData.SetGoldenPlayer(true); },
         {{"User/PreferencesData/TruqueiroGoldenOn", true}},
         {"User/PreferencesData/TruqueiroGoldenOn saved."},
         [](auto& p) { EXPECT_TRUE(p.User()->PreferencesData.TruqueiroGoldenOn); }},
        {"SetStatus",
         [](auto& p) { p.User()->OnlineStats.SetStatus(PlayerStatus::PlayingOnline); },
         {{"User/OnlineStats/PlayerStatus", 4}},
         {"User/OnlineStats/PlayerStatus saved."},
         [](auto& p) { EXPECT_EQ(p.User()->OnlineStats.PlayerStatus, PlayerStatus::PlayingOnline); }},
        {"SetRoomID",
         [](auto& p) { p.User()->OnlineStats.SetRoomID("sala_7"); },
         {{"User/OnlineStats/PlayingRoomID", "sala_7"}},
         {"User/OnlineStats/PlayingRoomID saved."},
         [](auto& p) { EXPECT_EQ(p.User()->OnlineStats.PlayingRoomID, "sala_7"); }},
        {"SetLastActivity",
         [](auto& p) { p.User()->OnlineStats.SetLastActivity(kNow, 30); },
         {{"User/OnlineStats/LastActivity", kNow}, {"User/OnlineStats/TimePlayed", 90}},
         {"User/OnlineStats/LastActivity saved."},
         [](auto& p) { EXPECT_EQ(p.User()->OnlineStats.TimePlayed, 90); }},
        {"SetModes",
         [](auto& p) {
             // The four choices travel in one update under a single label. The gate test relies on
             // this: it calls the same setter and expects four leaves but one listener report.
             p.User()->MainConfig.SetModes(GameMode::BLACKOUT, TrucoMode::MINEIRO, GameRounds::Five,
                                           TeamMode::X2);
         },
         {{"User/MainConfig/GameMode", 3},
          {"User/MainConfig/TrucoMode", 3},
          {"User/MainConfig/GameRounds", 5},
          {"User/MainConfig/TeamMode", 2}},
         {"MainConfig/TrucoModes saved."},
         [](auto& p) {
             auto& m = p.User()->MainConfig;
             EXPECT_EQ(m.GameMode, GameMode::BLACKOUT);
             EXPECT_EQ(m.TrucoMode, TrucoMode::MINEIRO);
             EXPECT_EQ(m.GameRounds, GameRounds::Five);
             EXPECT_EQ(m.TeamMode, TeamMode::X2);
         }},
        {"SetGameLevel",
         [](auto& p) { p.User()->MainConfig.SetGameLevel(GameLevel::BAR); },
         {{"User/MainConfig/GameLevel", 2}},
         {"MainConfig/TrucoModes saved."},
         [](auto& p) { EXPECT_EQ(p.User()->MainConfig.GameLevel, GameLevel::BAR); }},
        {"SetLevelSelected",
         [](auto& p) { p.User()->MainConfig.SetLevelSelected(LevelSelected::level5); },
         {{"User/MainConfig/LevelSelected", 5}},
         {"MainConfig/TrucoModes saved."},
         [](auto& p) { EXPECT_EQ(p.User()->MainConfig.LevelSelected, LevelSelected::level5); }},
        {"Currencies add",
         [](auto& p) { p.Currencies()->SetValue(CurrenciesEnum::Coins, 15, CurrencyAction::add, true); },
         {{"Currencies/Coins", 35}},
         {"Currencies/Value changed saved."},
         [&](auto& p) {
             EXPECT_EQ(p.Currencies()->Coins, 35);
             // The call passes true as its last argument and must raise exactly one update event.
             // The counter is set to 0 before each row, so earlier currency changes don't count.
             EXPECT_EQ(f.events->updates, 1);
         }},
        {"Currencies expend",
         [](auto& p) { p.Currencies()->SetValue(CurrenciesEnum::Beans, 4, CurrencyAction::expend, false); },
         {{"Currencies/Beans", 6}},
         {"Currencies/Value changed saved."},
         [](auto& p) { EXPECT_EQ(p.Currencies()->GetValue(CurrenciesEnum::Beans), 6); }},
        {"SetBoolValue",
         [](auto& p) { p.GameUtils()->SetBoolValue(GameUtilsBool::TutorialMineiro, true); },
         {{"GameUtils/UtilsBool/TutorialMineiro/GameUtilsBool", 7},
          {"GameUtils/UtilsBool/TutorialMineiro/Value", true}},
         {},
         [](auto& p) { EXPECT_TRUE(p.GameUtils()->GetUtilsBool(GameUtilsBool::TutorialMineiro).Value); }},
        {"SetIntValues",
         [](auto& p) { p.GameUtils()->SetIntValues(GameUtilsInt::CurrentSeason, 3); },
         {{"GameUtils/UtilsInt/CurrentSeason/GameUtilsInt", 5},
          {"GameUtils/UtilsInt/CurrentSeason/Value", 3}},
         {},
         [&](auto& p) {
             EXPECT_EQ(p.GameUtils()->GetUtilsInt(GameUtilsInt::CurrentSeason).Value, 3);
             // Setting CurrentSeason does more than store a number: the season service has to
             // receive the new id as well. The row expects no label, and RecordCompletion::Run
             // logs nothing when a label is empty.
             EXPECT_EQ(f.season->seasonId, 3);
         }},
        {"SetAmount",
         [](auto& p) { p.TrophyCharge()->SetAmount(2); },
         {{"TrophyCharge/Charges", 3}},
         {"TrophyCharge/SetAmount saved."},
         [](auto& p) { EXPECT_EQ(p.TrophyCharge()->Charges, 3); }},
        {"SetCanCollect",
         [](auto& p) { p.TrophyCharge()->SetCanCollect(true); },
         {{"TrophyCharge/RewardCollect", true}},
         {"TrophyCharge/SetCanCollect saved."},
         [](auto& p) { EXPECT_TRUE(p.TrophyCharge()->RewardCollect); }},
        {"SetNewReward",
         [](auto& p) { p.WonsGameRewards()->SetNewReward(2, kNow); },
         {{"WonsGameRewards/TimeLeft", kNow},
          {"WonsGameRewards/WonRewardIndex", 2},
          {"WonsGameRewards/Collected", false},
          {"WonsGameRewards/TotalCollected", 0}},
         {"SetNewReward saved."},
         [](auto& p) {
             // A new reward starts TotalCollected again at 0 but leaves TimesCollected at the
             // defaults' 3. That is why TimesCollected is missing from the row's leaves, and why
             // the next row counts on to 4.
             EXPECT_EQ(p.WonsGameRewards()->TimesCollected, 3);
             EXPECT_EQ(p.WonsGameRewards()->TotalCollected, 0);
         }},
        {"AddTimesCollected",
         [](auto& p) { p.WonsGameRewards()->AddTimesCollected(); },
         {{"WonsGameRewards/TimesCollected", 4}, {"WonsGameRewards/Collected", true}},
         {"AddTimesCollected saved."},
         [](auto& p) { EXPECT_TRUE(p.WonsGameRewards()->Collected); }},
        {"AddTotalCollected",
         [](auto& p) { p.WonsGameRewards()->AddTotalCollected(); },
         {{"WonsGameRewards/TotalCollected", 3}},
         {"WonsGameRewards/AddTotalCollected saved."},
         [](auto& p) { EXPECT_EQ(p.WonsGameRewards()->TotalCollected, 3); }},
        {"Avatar.SetAvailable",
         [](auto& p) { p.GetAvatar(12).SetAvailable(); },
         {{"Avatar/12/AvatarID", 12}, {"Avatar/12/NewItem", true}, {"Avatar/12/HaveItem", true}},
         {"Avatar/SetAvailable saved."},
         [](auto& p) { EXPECT_TRUE(p.GetAvatarAvailable(12)); }},
        {"Avatar.SetIsNew",
         [](auto& p) { p.GetAvatar(12).SetIsNew(false); },
         {{"Avatar/12/AvatarID", 12}, {"Avatar/12/NewItem", false}},
         {"Avatar/SetIsNew saved."},
         [](auto& p) { EXPECT_FALSE(p.GetAvatar(12).NewItem); }},
        {"DeckFront.SetUnlock",
         [](auto& p) { p.GetDeckFront(FrontCardEnum::Deck02).SetUnlock(true); },
         {{"DeckFront/Deck02/Unlocked", true}},
         {"DeckFront/SetUnlock saved."},
         [](auto& p) { EXPECT_TRUE(p.GetDeckFrontAvailable(FrontCardEnum::Deck02)); }},
        {"DeckFront.AddPuzzle",
         [](auto& p) { p.GetDeckFront(FrontCardEnum::Deck02).AddPuzzle(3); },
         {{"DeckFront/Deck02/PuzzleAmount", 3},
          {"DeckFront/Deck02/Unlocked", false},
          {"DeckFront/Deck02/DeckID", 2},
          {"DeckFront/Deck02/IsNew", true}},
         {"DeckFront/SetAvaiable saved."},
         [](auto& p) { EXPECT_TRUE(p.GetDeckFront(FrontCardEnum::Deck02).IsNew); }},
        {"SetIsNewDeckFront",
         [](auto& p) { p.GetDeckFront(FrontCardEnum::Deck02).SetIsNewDeckFront(); },
         {{"DeckFront/Deck02/IsNew", false}},
         {},
         [](auto& p) { EXPECT_FALSE(p.GetDeckFront(FrontCardEnum::Deck02).IsNew); }},
        {"DeckBack.SetUnlocked",
         [](auto& p) { p.GetDeckBack(BackCardEnum::Verse02).SetUnlocked(true); },
         {{"DeckBack/Verse02/Unlocked", true}},
         {"DeckBack/SetUnlock saved."},
         [](auto& p) { EXPECT_TRUE(p.GetDeckVerseAvailable(BackCardEnum::Verse02)); }},
        {"DeckBack.AddPuzzle",
         [](auto& p) { p.GetDeckBack(BackCardEnum::Verse02).AddPuzzle(4); },
         {{"DeckBack/Verse02/PuzzleAmount", 4},
          {"DeckBack/Verse02/Unlocked", false},
          {"DeckBack/Verse02/DeckID", 2},
          {"DeckBack/Verse02/IsNew", true}},
         {"DeckBack/SetAvaiable saved."},
         [](auto& p) { EXPECT_EQ(p.GetDeckBack(BackCardEnum::Verse02).PuzzleAmount, 4); }},
        {"SetIsNewDeckBack",
         [](auto& p) { p.GetDeckBack(BackCardEnum::Verse02).SetIsNewDeckBack(); },
         {{"DeckBack/Verse02/IsNew", false}},
         {},
         [](auto& p) { EXPECT_FALSE(p.GetDeckBack(BackCardEnum::Verse02).IsNew); }},
        {"GameLevels.AddPuzzle",
         [](auto& p) { p.GetGameLevels(GameLevel::HOME).AddPuzzle(2); },
         {{"GameLevels/3/PuzzleAmount", 2},
          {"GameLevels/3/Unlocked", false},
          {"GameLevels/3/LevelID", 3},
          {"GameLevels/3/IsNew", true}},
         {"GameLevels/AddPuzzle saved."},
         [](auto& p) { EXPECT_EQ(p.GetGameLevels(GameLevel::HOME).PuzzleAmount, 2); }},
        {"SetIsNewGameLevel",
         [](auto& p) { p.GetGameLevels(GameLevel::HOME).SetIsNewGameLevel(); },
         {{"GameLevels/3/IsNew", false}},
         {},
         [](auto& p) { EXPECT_FALSE(p.GetGameLevels(GameLevel::HOME).IsNew); }},
        {"GameLevels.SetUnlock",
         [](auto& p) { p.GetGameLevels(GameLevel::HOME).SetUnlock(true); },
         {{"GameLevels/3/Unlocked", true}},
         {"GameLevels/SetUnlock saved."},
         [](auto& p) { EXPECT_TRUE(p.GetGameLevelsAvailable(GameLevel::HOME)); }},
        {"WorldLevels.SetLevel",
         [](auto& p) {
             // The level is named twice: once to pick the record, once as the value written to
             // LevelSelected. No time is passed, yet kNow is expected in LastPlayedTime, so the
             // setter reads the clock itself.
             p.GetWorldLevel(LevelSelected::level2)
                 .SetLevel(LevelSelected::level2, LevelStatus::completed, false, false);
         },
         {{"WorldLevels/2/LevelSelected", 2},
          {"WorldLevels/2/LevelStatusEnum", 3},
          {"WorldLevels/2/LastPlayedTime", kNow},
          {"WorldLevels/2/Points", 0}},
         {"WorldLevels/SetLevel saved."},
         [](auto& p) { EXPECT_EQ(p.GetWorldLevel(LevelSelected::level2).LastPlayedTime, kNow); }},
        {"AddPoints",
         [](auto& p) { p.GetWorldLevel(LevelSelected::level1).AddPoints(7); },
         {{"WorldLevels/1/Points", 7}, {"WorldLevels/1/LastPlayedTime", kNow}},
         {"WorldLevels/AddPoints saved."},
         [](auto& p) { EXPECT_EQ(p.GetWorldLevel(LevelSelected::level1).Points, 7); }},
        {"SetNewSeason",
         [](auto& p) { p.GetSeason(3).SetNewSeason(); },
         {{"Season/3/SeasonID", 3},
          {"Season/3/Tier", 0},
          {"Season/3/Tokens", 0},
          {"Season/3/TokensToReceive", 0},
          {"Season/3/SeasonEndTime", kNow + 30 * kDay},
          {"Season/3/Premium", false}},
         {"Season/Tier saved."},
         [](auto& p) { EXPECT_EQ(p.GetSeason(3).SeasonEndTime, kNow + 30 * kDay); }},
        {"Season.SetTier",
         [](auto& p) { p.GetSeason(3).SetTier(2); },
         {{"Season/3/Tier", 2}},
         {"Season/Tier saved."},
         [&](auto& p) {
             EXPECT_EQ(p.GetSeason(3).Tier, 2);
             // Analytics hears of the season tier under its own wording, apart from the "tier 6"
             // entry that the trophy road row looks for.
             EXPECT_TRUE(has("season tier 2"));
         }},
        {"SetTokens",
         [](auto& p) { p.GetSeason(3).SetTokens(40); },
         {{"Season/3/Tokens", 40}},
         {"Season/Tokens saved."},
         [](auto& p) { EXPECT_EQ(p.GetSeason(3).Tokens, 40); }},
        {"SetTokensToReceive",
         [](auto& p) { p.GetSeason(3).SetTokensToReceive(30); },
         {{"Season/3/TokensToReceive", 30}},
         {"Season/TokensToReceive saved."},
         [](auto& p) { EXPECT_EQ(p.GetSeason(3).TokensToReceive, 30); }},
        {"SetPremium",
         [](auto& p) { p.GetSeason(3).SetPremium(true); },
         {{"Season/3/Premium", true}},
         {"Season/Premium saved."},
         [](auto& p) { EXPECT_TRUE(p.GetSeason(3).Premium); }},
        {"Season.SetRewards",
         [](auto& p) { p.GetSeason(3).SetRewards(4, true, SeasonSlot::Pass); },
         {{"Season/3/SeasonRewards/4/Index", 4}, {"Season/3/SeasonRewards/4/PassCollected", true}},
         {"Season/Rewards saved."},
         [](auto& p) {
             // SeasonSlot::Pass touches one of the two flags. The free one must stay false in
             // memory and isn't written at all, so collecting the pass reward can't overwrite a
             // stored free reward.
             auto& r = p.GetSeason(3).GetSeasonReward(4);
             EXPECT_TRUE(r.PassCollected);
             EXPECT_FALSE(r.FreeCollected);
         }},
        {"IncreaseSeasonLevel",
         [](auto& p) { p.GetSeason(3).IncreaseSeasonLevel(); },
         {{"Season/3/Tier", 1}, {"Season/3/Tokens", 0}},
         {"Season/IncreaseSeasonLevel saved."},
         [](auto& p) { EXPECT_EQ(p.GetSeason(3).Tier, 1); }},
        {"Radivuriri.SetAvailable",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetAvailable(1); },
         {{"Radivuriri/player120/TruqueiroID", 120},
          {"Radivuriri/player120/Level", 1},
          {"Radivuriri/player120/Experience", 0},
          {"Radivuriri/player120/RadivurirIkins/1/SkinIndex", 1},
          {"Radivuriri/player120/TruqueiroRewards/0/Index", 0},
          {"Radivuriri/player120/TruqueiroRewards/0/Collected", false},
          {"Radivuriri/player120/IsNew", true},
          {voices + "TrucoThree/0/VoiceIndex", 0},
          {voices + "TrucoSix/0/VoiceIndex", 0},
          {voices + "TrucoNine/0/VoiceIndex", 0},
          {voices + "TrucoTwelve/0/VoiceIndex", 0},
          {voices + "Decline/0/VoiceIndex", 0},
          {voices + "Accept/0/VoiceIndex", 0},
          {voices + "Team/0/VoiceIndex", 0},
          {voices + "Team/1/VoiceIndex", 1},
          {voices + "Team/2/VoiceIndex", 2},
          {voices + "Team/3/VoiceIndex", 3},
          {voices + "Team/4/VoiceIndex", 4},
          {voices + "Team/5/VoiceIndex", 5},
          {voices + "Team/6/VoiceIndex", 6},
          {voices + "Rival/0/VoiceIndex", 0},
          {voices + "Rival/1/VoiceIndex", 1},
          {voices + "War/0/VoiceIndex", 0}},
         {"Radivuriri/SetTruqueiroAvailable saved."},
         [&](auto& p) {
             // Making a character available writes its whole starting set at once: 23 leaves, 16
             // of them voices. Team gets seven voices (0 to 6), Rival two and the other groups one
             // each.
             auto& r = p.GetTruqueiro(RadivuririEnum::player120);
             // The second argument is the skin index, the same 1 that was given to SetAvailable
             // and that appears below RadivurirIkins in the leaves.
             EXPECT_TRUE(p.GetTruqueiroAvailable(RadivuririEnum::player120, 1));
             EXPECT_EQ(r.TruqueiroVoices.Team.size(), 7u);
             EXPECT_TRUE(r.TruqueiroRewards.empty());  // reward 0 is written, not kept
             EXPECT_TRUE(has("unlocked 120"));
         }},
        {"Radivuriri.SetLevel",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetLevel(5); },
         {{"Radivuriri/player120/Level", 5}},
         {"Radivuriri/SetTruqueiroLevel saved."},
         [&](auto& p) {
             EXPECT_EQ(p.GetTruqueiro(RadivuririEnum::player120).Level, 5);
             EXPECT_TRUE(has("truqueiro 120 level 5"));
         }},
        {"Radivuriri.SetExperience",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetExperience(70); },
         {{"Radivuriri/player120/Experience", 70}},
         {"Radivuriri/SetTruqueiroExperience saved."},
         [](auto& p) { EXPECT_EQ(p.GetTruqueiro(RadivuririEnum::player120).Experience, 70); }},
        {"SetVoice",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetVoice(VoiceClip::Team, 7); },
         {{voices + "Team/7/VoiceIndex", 7}},
         {"Radivuriri/SetVoice saved."},
         [](auto& p) {
             // The defaults are loaded again before this row, so the seven Team voices of the
             // SetAvailable row are gone. Voice 7 is a key rather than a position: the list holds
             // one entry, not eight.
             EXPECT_EQ(p.GetTruqueiro(RadivuririEnum::player120).TruqueiroVoices.Team.size(), 1u);
         }},
        {"SetPuzzle",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetPuzzle(5); },
         {{"Radivuriri/player120/TruqueiroID", 120}, {"Radivuriri/player120/PuzzleAmount", 5}},
         {"Radivuriri/SetPuzzle saved."},
         [](auto& p) { EXPECT_EQ(p.GetTruqueiro(RadivuririEnum::player120).PuzzleAmount, 5); }},
        {"Radivuriri.SetRewards",
         [](auto& p) { p.GetTruqueiro(RadivuririEnum::player120).SetRewards(12, true); },
         {{"Radivuriri/player120/TruqueiroRewards/12/Index", 12},
          {"Radivuriri/player120/TruqueiroRewards/12/Collected", true}},
         {"Radivuriri/SetRewards saved."},
         [](auto& p) { EXPECT_TRUE(p.GetTruqueiro(RadivuririEnum::player120).GetReward(12).Collected); }},
        {"ResetTruqueiro",
         [](auto& p) {
             // Raises the level directly in memory so that the reset has something to undo. A
             // plain field assignment sends nothing, and the 9 must not show up among the leaves.
             p.GetTruqueiro(RadivuririEnum::player120).Level = 9;
             p.GetTruqueiro(RadivuririEnum::player120).ResetTruqueiro();
         },
         {{"Radivuriri/player120/Level", 1}, {"Radivuriri/player120/Experience", 0}},
         {"Radivuriri/ResetTruqueiro saved."},
         [](auto& p) { EXPECT_EQ(p.GetTruqueiro(RadivuririEnum::player120).Level, 1); }},
        {"SetIsNewTruqueiro",
         [](auto& p) {
             auto& r = p.GetTruqueiro(RadivuririEnum::player120);
             // The setter takes the record as an argument besides being called on it; the row
             // passes the same record for both.
             r.SetIsNewTruqueiro(r, true);
         },
         {{"Radivuriri/player120/IsNew", true}},
         {"Radivuriri/SetIsNewTruqueiro saved."},
         [](auto& p) { EXPECT_TRUE(p.GetTruqueiro(RadivuririEnum::player120).IsNew); }},
        {"PendingRewards.Add",
         [](auto& p) { p.PendingRewards()->Add(13, 1, "Shop/boxNormal"); },
         {{"PendingRewards/0/Index", 0},
          {"PendingRewards/0/Item", 13},
          {"PendingRewards/0/IdItem", 1},
          {"PendingRewards/0/Source", "Shop/boxNormal"}},
         {"PendingRewards/Add saved."},
         [](auto& p) { ASSERT_NE(p.PendingRewards()->Find(0), nullptr); }},
        {"PendingRewards.Remove",
         [](auto& p) {
             // The first entry gets index 0 and the second index 1. Removing 0 deletes its four
             // leaves from the store, which leaves only those below PendingRewards/1.
             p.PendingRewards()->Add(13, 0, "a");
             p.PendingRewards()->Add(30, 0, "b");
             EXPECT_TRUE(p.PendingRewards()->Remove(0));
             // A second removal of the same index returns false and must stay silent: the row
             // expects two Add labels and one Remove label, not two.
             EXPECT_FALSE(p.PendingRewards()->Remove(0));
         },
         {{"PendingRewards/1/Index", 1},
          {"PendingRewards/1/Item", 30},
          {"PendingRewards/1/IdItem", 0},
          {"PendingRewards/1/Source", "b"}},
         {"PendingRewards/Add saved.", "PendingRewards/Add saved.", "PendingRewards/Remove saved."},
         [](auto& p) {
             // The ASSERT protects the access to Entries[0]. The remaining entry sits at position
             // 0 but keeps Index 1, so an index identifies an entry and doesn't shift when another
             // one is removed.
             ASSERT_EQ(p.PendingRewards()->Entries.size(), 1u);
             EXPECT_EQ(p.PendingRewards()->Entries[0].Index, 1);
         }},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Memory and store are both reset, since the comparison below covers the player's whole
        // stored tree and a leaf left by an earlier row would fail this one.
        f.LoadDefaults();
        f.EraseStored();
        // The recorded calls are cleared after the reset, so nothing the reset itself may cause is
        // credited to the setter.
        A.clear();
        f.popups->sent.clear();
        f.events->updates = 0;
        // Created after the reset and destroyed at the end of the iteration, so it holds the log
        // lines of this row alone.
        LogCapture log;
        row.call(*f.profile);
        // Labels are logged in the continuation of the update. Without the drain they could be
        // missing when SavedLabels reads the capture.
        f.Drain();
        EXPECT_EQ(Leaves(f.Stored()), row.leaves);
        EXPECT_EQ(SavedLabels(log), row.labels);
        // A setter that needs the time would log an error through NowTicks if the online time
        // service were missing, so this also shows that the clock was there.
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        row.memory(*f.profile);
    }
}

// The gate: memory changes in every row, and only a signed-in player with "CanSaveData" set sends,
// one update carrying every leaf of the setter.
TEST(RecordWriterTest, TheGateDecidesWhetherAnythingIsSent) {
    struct Case {
        const char* name;
        bool signedIn;
        // Empty means that the preference is never set, which is a different case from storing 0,
        // although CanWrite reads both as closed.
        std::optional<int> canSaveData;
        bool sends;
    };
    // The first case sets the preference without an account and the next two have the account
    // without a usable preference, so neither half of the gate can open it alone.
    const Case cases[] = {{"nobody signed in", false, 1, false},
                          {"preference missing", true, std::nullopt, false},
                          {"preference 0", true, 0, false},
                          {"preference 1", true, 1, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, because an account or preference from the previous case would
        // change the gate.
        RecordsFixture f;
        if (c.signedIn) f.SignIn();
        if (c.canSaveData) f.SetGate(*c.canSaveData);
        f.LoadDefaults();
        EXPECT_EQ(f.profile->writer().CanWrite(), c.sends);
        int reports = 0;
        platform::backend::ListenerHandle listener = 0;
        if (c.signedIn) {
            // Listens on the parent of the four leaves that SetModes writes. Four separate writes
            // would be reported up to four times, one multi-path update just once, which a look at
            // the stored values couldn't tell apart.
            listener =
                f.Backend().database().Child("Players/" + f.uid + "/User/MainConfig").OnValue([&](auto& e) {
                    if (!e.failed()) ++reports;
                });
            // Registering the listener can itself bring a first report of the current value. It is
            // drained and the counter set back to 0, so that the later count belongs to SetModes.
            f.Drain();
            reports = 0;
        }
        LogCapture log;
        f.profile->User()->MainConfig.SetModes(GameMode::BOSS, TrucoMode::MINEIRO, GameRounds::Three,
                                               TeamMode::X2);
        // Checked before the drain and in all four cases: the setter changes memory at once,
        // whether or not the gate lets it send.
        EXPECT_EQ(f.profile->User()->MainConfig.GameMode, GameMode::BOSS);
        f.Drain();
        if (c.signedIn) {
            // The listener's callback refers to the local `reports`, so it is removed while that
            // variable is still alive.
            f.Backend().database().Root().Off(listener);
            EXPECT_EQ(reports, c.sends ? 1 : 0);
            EXPECT_EQ(Leaves(f.Stored("User/MainConfig")).size(), c.sends ? 4u : 0u);
        } else {
            // Without an account there is no player node to look under, so the database file is
            // opened directly and the whole Players root must be empty.
            platform::backend::SqliteStore store(f.world().persistentDataPath() / "backend" /
                                               "database.sqlite");
            EXPECT_TRUE(store.Read(*platform::backend::DbPath::Parse("Players")).is_null());
        }
        EXPECT_EQ(SavedLabels(log).size(), c.sends ? 1u : 0u);
    }
}

TEST(RecordWriterTest, AValueOutsideItsEnumIsKeyedByItsNumber) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    // 77 has no name in the enum, so the path uses the number where a known value uses its name,
    // as in DeckFront/Deck02. The value is still written rather than dropped.
    f.profile->GetDeckFront(static_cast<FrontCardEnum>(77)).SetUnlock(true);
    // The same rule for achievements. An entry that has no catalogue data here still counts its
    // CollectedTier to 1.
    f.profile->User()->SetAchievementCurrentlyTier(static_cast<AchievementsEnum>(99));
    f.Drain();
    EXPECT_EQ(f.Stored("DeckFront/77/Unlocked"), true);
    EXPECT_EQ(f.Stored("User/AchievementsData/99/CollectedTier"), 1);
}

TEST(RecordWriterTest, TwoWritesOfOneLeafApplyInIssueOrder) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    platform::engine::LogCapture log;
    // The later value is the smaller one on purpose: ending at 3 shows that the last call wins,
    // not the highest value.
    f.profile->User()->SetExperience(7);
    f.profile->User()->SetExperience(3);
    f.Drain();
    EXPECT_EQ(f.Stored("User/Experience"), 3);
    // Both updates were sent and completed. The second call doesn't replace or merge with the
    // first while that one is pending.
    EXPECT_EQ(SavedLabels(log).size(), 2u);
}

TEST(RecordWriterTest, ARefusedUpdateLogsNothingAndMemoryKeepsTheValue) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    // Puts 25 coins in the store first, so the refused write has an older value to leave
    // untouched. The drain comes before the capture so that this write's label isn't counted.
    f.profile->Currencies()->SetValue(CurrenciesEnum::Coins, 5, CurrencyAction::add, false);
    f.Drain();
    LogCapture log;
    // 25 - 100 = -75. The setter itself doesn't stop at zero; the store's rules refuse the
    // negative amount.
    f.profile->Currencies()->SetValue(CurrenciesEnum::Coins, 100, CurrencyAction::expend, false);
    f.Drain();
    // Memory and store now differ, -75 against 25. A refusal isn't reported back to the record,
    // and no label appears because the completion runs only for a successful update.
    EXPECT_EQ(f.profile->Currencies()->Coins, -75);
    EXPECT_EQ(f.Stored("Currencies/Coins"), 25);
    EXPECT_TRUE(SavedLabels(log).empty());
}

// While the gate is closed only the first-run name and the tutorial flags are kept, in saved
// preferences.
TEST(RecordWriterTest, FallbacksKeepTheFirstRunNameAndTutorialFlags) {
    // OpenGate is left out, so the setters below take their fallback path instead of sending.
    RecordsFixture f;
    f.LoadDefaults();
    auto& prefs = f.world().prefs();
    f.profile->User()->SetNickName("Dirozezed");
    f.profile->GameUtils()->SetBoolValue(GameUtilsBool::TutorialMineiro, true);
    f.profile->GameUtils()->SetBoolValue(GameUtilsBool::CanChangeName, false);
    // A flag outside the kept set. It goes through the same setter as the tutorial flag, and the
    // HasKey check below shows that it leaves no preference behind.
    f.profile->GameUtils()->SetBoolValue(GameUtilsBool::NewSeason, true);
    f.profile->User()->SetLevel(9);
    EXPECT_EQ(prefs.GetString("AuxNickName"), "Dirozezed");
    // The default -1 separates a missing key from a stored false. With 0 as the default, the check
    // of CanChangeName below would pass even if nothing had been saved.
    EXPECT_EQ(prefs.GetInt("TutorialMineiro", -1), 1);
    EXPECT_EQ(prefs.GetInt("CanChangeName", -1), 0);
    EXPECT_FALSE(prefs.HasKey("NewSeason"));
    EXPECT_FALSE(prefs.dirty());  // already on disk
    // Reads the file itself, since the preferences object would return the name from memory even
    // if it had never been written out.
    std::ifstream file(prefs.file());
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("Dirozezed"), std::string::npos);
}

TEST(RecordWriterTest, AddingSettersStopAtTheirBounds) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& c = *f.profile->Currencies();
    // Seven below the 32-bit maximum. Adding 100 would give 2,147,483,740, so the result must stop
    // at 2,147,483,647 and not wrap to a negative number.
    c.Coins = 2'147'483'640;
    c.SetValue(CurrenciesEnum::Coins, 100, CurrencyAction::add, false);
    // Five above the minimum. Taking away the largest 32-bit value would pass the lower end by
    // far, so the result must stop at the minimum.
    c.Beans = std::numeric_limits<std::int32_t>::min() + 5;
    c.SetValue(CurrenciesEnum::Beans, std::numeric_limits<std::int32_t>::max(), CurrencyAction::expend,
               false);
    auto& stats = f.profile->User()->OnlineStats;
    // The played time is a 64-bit value with its own limit: one below the maximum plus 30 must
    // stop at the maximum.
    stats.TimePlayed = std::numeric_limits<std::int64_t>::max() - 1;
    stats.SetLastActivity(kNow, 30);
    f.Drain();
    EXPECT_EQ(c.Coins, 2'147'483'647);
    EXPECT_EQ(c.Beans, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(stats.TimePlayed, std::numeric_limits<std::int64_t>::max());
    // The bounded amount, not just the one in memory, has to be what the setter sends and the
    // store accepts.
    EXPECT_EQ(f.Stored("Currencies/Coins"), 2'147'483'647);
}

// The content rules refuse what no setter writes, whole, on the device as on the server.
TEST(RecordWriterTest, TheStoreRefusesWhatNoSetterWrites) {
    RecordsFixture f;
    f.OpenGate();
    const std::string me = "Players/" + f.uid + "/";
    // Writes straight to the database root, past the records and their gate, because the setters
    // don't produce such updates. It waits for the end, so each result is settled before the next
    // write starts.
    auto write = [&](const platform::backend::UpdateMap& update) {
        auto task = f.Backend().database().Root().Update(update);
        f.backend.Await(task);
        return task;
    };
    // Sets the baseline for the best points cases: with BestPoints at 1000, writing 800 for both
    // values lowers the best, and writing Points 1200 alone puts the points above it. If this
    // write failed, those cases would prove nothing, hence the ASSERT.
    ASSERT_TRUE(
        write({{me + "User/TrophyRoadData/Points", 900}, {me + "User/TrophyRoadData/BestPoints", 1000}})
            .IsCompleted());
    struct Case {
        const char* name;
        platform::backend::UpdateMap update;
    };
    // Most cases hold a single bad leaf. "unknown key" joins a valid User/Level of 2 to the bad
    // one, to show that one refused leaf takes the whole update with it.
    const Case cases[] = {
        {"negative coins", {{me + "Currencies/Coins", -1}}},
        {"points over the cap", {{me + "User/TrophyRoadData/Points", 15501}}},
        {"unknown key", {{me + "User/Level", 2}, {me + "Currencies/Gold", 5}}},
        {"best points below the stored value",
         {{me + "User/TrophyRoadData/Points", 800}, {me + "User/TrophyRoadData/BestPoints", 800}}},
        {"best points below the points", {{me + "User/TrophyRoadData/Points", 1200}}},
        {"another player's node", {{"Players/someoneelse/Currencies/Coins", 5}}},
        {"text in an integer", {{me + "User/Level", "9"}}},
        {"character level 36", {{me + "Radivuriri/player110/Level", 36}}},
        {"foreign account uid", {{me + "User/AccountUid", "someoneelse"}}},
        {"key with a space", {{me + "DeckFront/Deck 1/Unlocked", true}}},
        {"decimal key with a leading zero", {{me + "Avatar/012/HaveItem", true}}},
        {"time before the year 1", {{me + "User/OnlineStats/LastActivity", -1}}},
        {"long nick name", {{me + "User/NickName", std::string(65, 'a')}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = write(c.update);
        EXPECT_TRUE(task.IsFailed());
        // Checks the reason as well as the failure, so that an update which failed for some other
        // cause doesn't pass as refused.
        EXPECT_TRUE(task.Failure().message.starts_with("Permission denied")) << task.Failure().message;
    }
    // The case that lowered both values to 800 must not have replaced the baseline.
    EXPECT_EQ(f.Stored("User/TrophyRoadData/BestPoints"), 1000);
    // Two cases tried to write User/Level, one with the text "9" and one with a valid 2 beside an
    // unknown key. A null here shows that neither left a part behind.
    EXPECT_TRUE(f.Stored("User/Level").is_null());
}

// A child process runs 50 setters and is killed the moment the last returns; every value is on
// disk, because each update commits inside its setter call.
TEST(RecordWriterTest, AKilledProcessLosesNothingItIssued) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    const auto uidFile = dir / "uid.txt";
    // The process splits before either side has built a fixture, so the child opens its own
    // database and the parent inherits no open handles or threads from it.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        RecordsFixture f(dir);
        f.OpenGate();
        f.LoadDefaults();
        // The temporary stream closes at the end of this statement, so the id is handed to the
        // system before the kill. The parent needs it to find the child's node.
        std::ofstream(uidFile) << f.uid;
        // Season i gets i * 3 tokens, so each value names its season and season 50 holds 150.
        // There is no drain after the loop: the test is about writes that were issued but not
        // waited for.
        for (int i = 1; i <= 50; ++i) f.profile->GetSeason(i).SetTokens(i * 3);
        // SIGKILL can't be caught, so no destructor or exit handler gets the chance to flush
        // anything.
        kill(getpid(), SIGKILL);
        // Reached only if the kill had no effect. _exit keeps the child from running on into the
        // parent's part of the test, and the WIFSIGNALED check then fails.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the child died by a signal. A normal exit could have flushed data on the way
    // out and made the result meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    std::string uid;
    std::ifstream(uidFile) >> uid;
    // An empty id would send the reads below to the wrong node and look like lost data, so the
    // test stops here.
    ASSERT_FALSE(uid.empty());
    {
        // The next start finds every write: in the store, or delivered from its journal.
        RecordsFixture again(dir);
        // The second fixture doesn't sign in; it is given the child's id so that Stored reads
        // below the same player.
        again.uid = uid;
        platform::backend::Json seasons;
        // Polls rather than reading once, since delivery from the journal may still be under way
        // after the start.
        platform::engine::testing::WaitUntil([&] {
            seasons = again.Stored("Season");
            // The order matters: the object check comes before the size and the lookup by key.
            // Season 50 was issued last, so its value is awaited along with the full count of 50.
            return seasons.is_object() && seasons.size() >= 50 && seasons["50"]["Tokens"] == 150;
        });
        for (int i = 1; i <= 50; ++i) EXPECT_EQ(seasons[std::to_string(i)]["Tokens"], i * 3) << i;
    }
    // Stands after the inner block, so the fixture has released its files before their directory
    // is deleted.
    std::filesystem::remove_all(dir);
}

}  // namespace
