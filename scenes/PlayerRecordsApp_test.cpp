// The player's records through the app as a player starts it, on the device: a guest's first start
// creates the new player's record through the login screen, won quick matches are booked in it, and
// every later start reads back what the matches before it added.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "platform/backend/Backend.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/signin/LoginsController.h"
#include "playerdata/signin/NewPlayerTree.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonPassView.h"
#include "progression/season/SeasonRules.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/worldmap/ObjectiveReachedView.h"
#include "progression/worldmap/WorldMapRules.h"
#include "scenes/MatchScene.h"
#include "scenes/MenuWorldMap.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "scenes/testing/ChainTesting.h"
#include "table/presentation/TableScene.h"
#include "table/results/EndGameView.h"
#include "table/results/ResultsCatalogue.h"

namespace {
namespace fs = std::filesystem;
using platform::backend::Json;
using platform::engine::testing::TestWorld;
using scenes::testing::AppTestWorld;
namespace G = Varnel::Games;

// The leaves of the on-device store under `node`, by their path below it.
std::map<std::string, Json> Stored(const fs::path& dir, const std::string& node) {
    SQLite::Database db((dir / "backend" / "database.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT path, value FROM node WHERE path >= ?1 AND path < ?2");
    // Every path below `node` starts with node + "/" and sorts below node + "0".
    query.bind(1, node + "/");
    query.bind(2, node + "0");
    std::map<std::string, Json> leaves;
    while (query.executeStep())
        leaves[query.getColumn(0).getString().substr(node.size() + 1)] =
            Json::parse(query.getColumn(1).getString());
    return leaves;
}

int IntAt(const std::map<std::string, Json>& leaves, const std::string& path) {
    auto it = leaves.find(path);
    return it != leaves.end() && it->second.is_number_integer() ? it->second.get<int>() : -1;
}

// A start of the app on `dir`, drawing seldom (no pixels are read) on a coarse clock.
std::unique_ptr<AppTestWorld> Start(const fs::path& dir) {
    AppTestWorld::Settings settings;
    settings.dataDir = dir;
    settings.frameDelta = 0.1f;
    return std::make_unique<AppTestWorld>(
        settings, [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); });
}

struct Played {
    bool settled = false;
    bool won = false;
    // The experience the results credited to the local seat's character.
    int experience = 0;
    // The character level table of the catalogue the match used.
    std::map<int, int> required;
};

// The command line's match from the menu: offline, one against one, the local seat played by a bot,
// its deals and choices drawn from `seed`; runs until the results booked it.
// `begin` opens the match another way (then only the local seat's bot comes from the command line's
// options); it returns whether the match scene came up.
using BeginMatch = std::function<bool(AppTestWorld&)>;

Played PlayQuickMatch(AppTestWorld& world, std::uint64_t seed, const BeginMatch& begin = {}) {
    Played played;
    world.Service<G::MatchRandom>().Seed(seed);
    auto& quick = world.Service<QuickMatch>();
    quick.options.enabled = !begin;
    quick.options.autoplay = true;
    quick.options.teamSize = 1;
    quick.options.variant = G::TrucoMode::PAULISTA_LIMPO;
    EXPECT_TRUE(begin ? begin(world) : world.BeginQuickMatch());
    auto* scene = world.FindObjectOfType<MatchScene>();
    if (!scene || !scene->table) {
        ADD_FAILURE() << "no match table";
        return played;
    }
    auto& table = *scene->table;
    // The results book the match before the match's timed close names the winner.
    played.settled = world.RunUntil([&] { return quick.settled && quick.winner; }, 3 * 3600);
    EXPECT_TRUE(played.settled) << "the match did not end or was not booked";
    if (!played.settled) return played;
    played.won = *quick.winner == table.players->LocalTeam();
    auto& slots = table.endGameView->teamsSlots;
    if (!slots.empty() && slots.front()) played.experience = slots.front()->totalPoints;
    auto& catalogue = G::ResultsCatalogue::Of(world);
    for (int level = 1; level <= G::IResultsCatalogue::kMaxLevel; ++level)
        played.required[level] = catalogue.RequiredPoints(level);
    return played;
}

// Plays quick matches on copies of `dir`, a seed after another, until one is won; the won copy
// then takes `dir`'s place. A lost match goes with its copy, so the record sees only won ones,
// whatever the build's deals give.
Played WinOn(const fs::path& dir, std::uint64_t& seed, const BeginMatch& begin = {}) {
    constexpr int kTries = 12;
    for (int attempt = 0; attempt < kTries; ++attempt, ++seed) {
        const fs::path copy = TestWorld::MakeTempDir();
        fs::copy(dir, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Played played;
        {
            auto world = Start(copy);
            played = PlayQuickMatch(*world, seed, begin);
        }
        if (played.won) {
            fs::remove_all(dir);
            fs::rename(copy, dir);
            ++seed;
            return played;
        }
        fs::remove_all(copy);
        if (!played.settled) return played;
    }
    ADD_FAILURE() << "no match won in " << kTries << " seeds";
    return {};
}

// The chain's first step after a won match: the bonus wheel shows, is spun and collected by taps.
// The slot's bonus, or -1 (with a failure) when the wheel did not run.
int SpinTheBonusWheel(AppTestWorld& world) {
    auto* wheel = world.FindObjectOfType<FortuneWheelView>();
    if (!wheel || !world.RunUntil([&] { return wheel->shown(); }, 5)) {
        ADD_FAILURE() << "the chain's first step: the bonus wheel";
        return -1;
    }
    // The slots come in one by one before the spin is offered.
    world.RunFor(2);
    world.TapOn("BonusSpin");
    auto* spinner = wheel->fortuneWheel.Get();
    if (!spinner || !spinner->spinning() || !world.RunUntil([&] { return spinner->stoppedOn() >= 0; }, 30)) {
        ADD_FAILURE() << "the spin button turns the wheel until it stops";
        return -1;
    }
    const int bonus = wheel->slots.at(static_cast<std::size_t>(spinner->stoppedOn())).amount;
    world.RunFor(1);
    world.TapOn("BonusCollect");
    return bonus;
}

// What the matches add to the record, read from the store.
struct Record {
    // The trophies won: pending, or taken into the total by the menu's intake.
    int trophies = 0;
    int tokensToReceive = 0;
    int wins = 0;
    int level = 0;
    int experience = 0;
    int playGames = 0;
    int soloWins = 0;
    int cleanPlays = 0;
    int versusBot = 0;
    int streak = 0;
    int highestStreak = 0;
};

Record Read(const std::map<std::string, Json>& node) {
    const auto season = std::to_string(IntAt(node, "GameUtils/UtilsInt/CurrentSeason/Value"));
    const auto character =
        "Radivuriri/player" + std::to_string(IntAt(node, "User/PreferencesData/TruqueiroEquiped"));
    auto achievement = [&](const char* name) {
        return std::max(IntAt(node, std::string("User/AchievementsData/") + name + "/TotalReached"), 0);
    };
    Record r;
    r.trophies = std::max(IntAt(node, "User/TrophyRoadData/PointsToReceive"), 0) +
                 std::max(IntAt(node, "User/TrophyRoadData/Points"), 0);
    r.tokensToReceive = IntAt(node, "Season/" + season + "/TokensToReceive");
    // A new player's node has no count of wins yet.
    r.wins = std::max(IntAt(node, "WonsGameRewards/TotalCollected"), 0);
    r.level = IntAt(node, character + "/Level");
    r.experience = IntAt(node, character + "/Experience");
    r.playGames = achievement("PlayGames");
    r.soloWins = achievement("TotalSoloWins");
    r.cleanPlays = achievement("PaulistaCleanPlays");
    r.versusBot = achievement("VersusBot");
    r.streak = achievement("CurrentWinStreak");
    r.highestStreak = achievement("HighestWinStreak");
    return r;
}

// The character's whole experience: the steps of the levels reached and what is left past them.
int WholeExperience(const Record& r, const Played& played) {
    int total = r.experience;
    for (int level = 2; level <= r.level; ++level) total += played.required.at(level);
    return total;
}

// What the app read back at its start matches the store.
void ExpectLoaded(const Record& stored) {
    auto* profile = VNTools::Profile();
    ASSERT_TRUE(profile && profile->User() && profile->WonsGameRewards());
    auto* user = profile->User();
    EXPECT_EQ(user->TrophyRoadData.PointsToReceive + user->TrophyRoadData.Points, stored.trophies);
    EXPECT_EQ(profile->WonsGameRewards()->TotalCollected, stored.wins);
    const auto& character =
        profile->GetTruqueiro(static_cast<::RadivuririEnum>(user->PreferencesData.TruqueiroEquiped));
    EXPECT_EQ(character.Level, stored.level);
    EXPECT_EQ(character.Experience, stored.experience);
    EXPECT_EQ(user->GetAchievement(::AchievementsEnum::PlayGames).TotalReached, stored.playGames);
    EXPECT_EQ(user->GetAchievement(::AchievementsEnum::CurrentWinStreak).TotalReached, stored.streak);
    const int season = profile->GameUtils()->GetUtilsInt(::GameUtilsInt::CurrentSeason).Value;
    EXPECT_EQ(profile->GetSeason(season).TokensToReceive, stored.tokensToReceive);
}

void ExpectNoRecordsInPrefs(const fs::path& dir) {
    std::ifstream in(dir / "prefs.json");
    ASSERT_TRUE(in) << "no prefs.json";
    const Json prefs = Json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    for (const auto& [key, value] : prefs.items()) EXPECT_FALSE(key.starts_with("Records.")) << key;
}

TEST(PlayerRecordsApp, AGuestsNewRecordHoldsTheWonMatchesAcrossRestarts) {
    const fs::path dir = TestWorld::MakeTempDir();
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};

    // The first start: the login screen's guest entry creates the player in one update.
    std::string uid;
    {
        auto world = Start(dir);
        ASSERT_TRUE(
            world->RunUntil([&] { return world->activeScene() == static_cast<int>(TrucoScene::LOGIN); }));
        auto* logins = world->FindObjectOfType<LoginsController>();
        ASSERT_TRUE(logins);
        logins->NewGameButton();
        // Looked at as the creation lands, before the menu's daily reset adds its flags.
        std::map<std::string, Json> players;
        ASSERT_TRUE(world->RunUntil([&] { return !(players = Stored(dir, "Players")).empty(); }, 30));
        auto user = platform::backend::Backend::Of(*world).auth().CurrentUser();
        ASSERT_TRUE(user);
        uid = user->Uid();
        ASSERT_FALSE(uid.empty());
        NewPlayerTree::Inputs in;
        in.uid = uid;
        const auto number = players.find(uid + "/User/NumberID");
        ASSERT_NE(number, players.end());
        in.number = number->second.get<std::string>();
        std::set<std::string> stored, expected;
        for (const auto& [path, value] : players) stored.insert("Players/" + path);
        for (const auto& [path, value] : Stored(dir, "PlayersID")) stored.insert("PlayersID/" + path);
        for (const auto& [path, value] : NewPlayerTree::Build(in)) expected.insert(path);
        EXPECT_EQ(expected.size(), NewPlayerTree::kPaths);
        for (const auto& path : stored)
            EXPECT_TRUE(expected.count(path)) << "not a new player's path: " << path;
        for (const auto& path : expected) EXPECT_TRUE(stored.count(path)) << "missing: " << path;
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        EXPECT_EQ(Read(Stored(dir, "Players/" + uid)).wins, 0);
    }

    // Seeds known to win in a Debug build come first; another build's deals may need the next ones.
    std::uint64_t seed = 2;
    const Played first = WinOn(dir, seed);
    ASSERT_TRUE(first.won);
    const Record one = Read(Stored(dir, "Players/" + uid));
    // The match ended at 0 trophies with no streak before it.
    const int trophies = 8;
    EXPECT_EQ(one.trophies, trophies);
    EXPECT_EQ(one.tokensToReceive, G::EndGameView::tokensPoints);
    EXPECT_EQ(one.wins, 1);
    EXPECT_EQ(one.playGames, 1);
    EXPECT_EQ(one.soloWins, 1);
    EXPECT_EQ(one.cleanPlays, 1);
    EXPECT_EQ(one.versusBot, 1);
    EXPECT_EQ(one.streak, 1);
    EXPECT_EQ(one.highestStreak, 1);
    EXPECT_GT(first.experience, 0);
    EXPECT_EQ(WholeExperience(one, first), first.experience)
        << "level " << one.level << " exp " << one.experience;
    ExpectNoRecordsInPrefs(dir);

    // A restart reads the record back and is signed in as the same player.
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        EXPECT_EQ(platform::backend::Backend::Of(*world).auth().CurrentUser()->Uid(), uid);
        ExpectLoaded(one);
    }

    const Played second = WinOn(dir, seed);
    ASSERT_TRUE(second.won);
    const Record two = Read(Stored(dir, "Players/" + uid));
    // The second win of the streak brings one trophy more.
    EXPECT_EQ(two.trophies, one.trophies + trophies + 1);
    EXPECT_EQ(two.tokensToReceive, one.tokensToReceive + G::EndGameView::tokensPoints);
    EXPECT_EQ(two.wins, 2);
    EXPECT_EQ(two.playGames, 2);
    EXPECT_EQ(two.soloWins, 2);
    EXPECT_EQ(two.cleanPlays, 2);
    EXPECT_EQ(two.versusBot, 2);
    EXPECT_EQ(two.streak, 2);
    EXPECT_EQ(two.highestStreak, 2);
    EXPECT_EQ(WholeExperience(two, second), first.experience + second.experience)
        << "level " << two.level << " exp " << two.experience;
    ExpectNoRecordsInPrefs(dir);
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        ExpectLoaded(two);
    }
}

// A won match's trophies in the menu: the bonus wheel offers its spin on them, the collect runs the
// chain on to the header's intake, whose fly-in counts them into the header, and the road shows the
// total; a restart finds them taken in, and nothing is offered again.
TEST(PlayerRecordsApp, AWonMatchsTrophiesGoThroughTheBonusWheelIntoTheRoadAndStay) {
    const fs::path dir = TestWorld::MakeTempDir();
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};
    std::string uid;
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->SignInAsGuest());
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        uid = platform::backend::Backend::Of(*world).auth().CurrentUser()->Uid();
    }
    std::uint64_t seed = 2;
    ASSERT_TRUE(WinOn(dir, seed).won);
    const int won = IntAt(Stored(dir, "Players/" + uid), "User/TrophyRoadData/PointsToReceive");
    ASSERT_GT(won, 0) << "a won match leaves its trophies pending for the menu";

    int total = 0;
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        const int bonus = SpinTheBonusWheel(*world);
        ASSERT_GE(bonus, 0);
        total = won + bonus;
        // The intake: the points are stored at once, then fly into the header's counter.
        auto& road = VNTools::Profile()->User()->TrophyRoadData;
        EXPECT_EQ(road.PointsToReceive, 0);
        EXPECT_EQ(road.Points, total);
        auto* header = world->FindObjectOfType<TrophyHeaderView>();
        ASSERT_TRUE(header && header->moveTowardsTrophy.Get());
        EXPECT_TRUE(header->moveTowardsTrophy->runing) << "the fly-in";
        ASSERT_TRUE(scenes::testing::EndMenuChain(*world, 30)) << "the chain ends";
        EXPECT_EQ(header->pointsText->text(), std::to_string(total));
        world->TapOn("TrophyOpenRoad");
        ASSERT_TRUE(world->RunUntil([&] { return world->FindObjectOfType<TrophyRoadView>()->shown(); }, 5));
        EXPECT_EQ(world->FindAny("TrophyRoadScore")->GetComponent<platform::ui::Label>()->text(),
                  std::to_string(total));
    }
    const auto stored = Stored(dir, "Players/" + uid);
    EXPECT_EQ(IntAt(stored, "User/TrophyRoadData/Points"), total);
    EXPECT_EQ(IntAt(stored, "User/TrophyRoadData/PointsToReceive"), 0);
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        world->RunFor(2);
        EXPECT_FALSE(world->FindObjectOfType<FortuneWheelView>()->shown()) << "nothing pending any more";
        EXPECT_EQ(VNTools::Profile()->User()->TrophyRoadData.Points, total);
        EXPECT_EQ(world->FindObjectOfType<TrophyHeaderView>()->pointsText->text(), std::to_string(total));
    }
}

// A won match's tokens in the menu: after the wheel and the trophy intake the chain's season step
// takes them into the season in one update and the button counts them in; a restart finds them
// there, taken in, and the button shows the same level and tokens.
TEST(PlayerRecordsApp, AWonMatchsTokensReachTheSeasonButtonAndStay) {
    const fs::path dir = TestWorld::MakeTempDir();
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};
    std::string uid;
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->SignInAsGuest());
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        uid = platform::backend::Backend::Of(*world).auth().CurrentUser()->Uid();
    }
    std::uint64_t seed = 2;
    ASSERT_TRUE(WinOn(dir, seed).won);
    const auto pending = Stored(dir, "Players/" + uid);
    const std::string season =
        std::to_string(std::max(IntAt(pending, "GameUtils/UtilsInt/CurrentSeason/Value"), 0));
    const int won = IntAt(pending, "Season/" + season + "/TokensToReceive");
    ASSERT_GT(won, 0) << "a won match leaves its tokens pending for the menu";
    const auto expected = SeasonRules::FastResult(0, 0, won);

    std::string level, tokens;
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        ASSERT_GE(SpinTheBonusWheel(*world), 0);
        ASSERT_TRUE(scenes::testing::EndMenuChain(*world, 60)) << "the chain ends";
        auto& s = *SeasonActions::Current(*VNTools::Profile());
        EXPECT_EQ(s.TokensToReceive, 0);
        EXPECT_EQ(s.Tier, expected.tiersGained);
        EXPECT_EQ(s.Tokens, expected.tokensLeft);
        auto* button = world->FindObjectOfType<SeasonPassButton>();
        ASSERT_TRUE(button);
        level = button->LevelPassText->text();
        tokens = button->ExperiencePassText->text();
        EXPECT_EQ(level, std::to_string(expected.tiersGained + 1));
        EXPECT_EQ(tokens, std::to_string(expected.tokensLeft) + "/" +
                              std::to_string(SeasonRules::GetPointsToUnlock(expected.tiersGained + 1)));
        // The button opens the pass, which shows the same level and tokens.
        world->TapOn("SeasonButton");
        auto* pass = world->FindObjectOfType<SeasonPassView>(true);
        ASSERT_TRUE(pass);
        ASSERT_TRUE(world->RunUntil([&] { return pass->shown(); }, 5)) << "the season button opens the pass";
        EXPECT_EQ(pass->LevelPassText->text(), level);
        EXPECT_EQ(pass->ExperiencePassText->text(), tokens);
    }
    const auto stored = Stored(dir, "Players/" + uid);
    EXPECT_EQ(IntAt(stored, "Season/" + season + "/TokensToReceive"), 0);
    EXPECT_EQ(IntAt(stored, "Season/" + season + "/Tier"), expected.tiersGained);
    EXPECT_EQ(IntAt(stored, "Season/" + season + "/Tokens"), expected.tokensLeft);
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        world->RunFor(2);
        auto* button = world->FindObjectOfType<SeasonPassButton>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->LevelPassText->text(), level);
        EXPECT_EQ(button->ExperiencePassText->text(), tokens);
    }
}

// A map level played against bots: the panel's play opens the offline room, the won match's trophies
// reach the level through the menu's intake, and the chain's objective panel completes it and opens
// the next levels; a restart finds them so.
TEST(PlayerRecordsApp, AWonMapMatchCompletesItsLevelAndOpensTheNextOnes) {
    const fs::path dir = TestWorld::MakeTempDir();
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};
    std::string uid;
    const auto objective = worldmap::MapEntry(LevelSelected::level1).objectiveAmount;
    ASSERT_GT(objective, 1);
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->SignInAsGuest());
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        uid = platform::backend::Backend::Of(*world).auth().CurrentUser()->Uid();
        // One point short of the objective, so any won match reaches it.
        auto& level = VNTools::Profile()->GetWorldLevel(LevelSelected::level1);
        level.SetLevel(LevelSelected::level1, LevelStatus::available, true, false);
        level.AddPoints(objective - 1);
        world->RunFrames(5);
    }
    const auto levelPath = "WorldLevels/" + std::to_string(static_cast<int>(LevelSelected::level1));
    ASSERT_EQ(IntAt(Stored(dir, "Players/" + uid), levelPath + "/Points"), objective - 1);
    std::uint64_t seed = 2;
    const auto playLevel = [](AppTestWorld& world) {
        if (!world.ReachScene(TrucoScene::MENU)) return false;
        auto* play = world.FindObjectOfType<menu_worldmap::MapPlay>(true);
        return play && play->Play(LevelSelected::level1) && world.ReachScene(TrucoScene::GAME);
    };
    ASSERT_TRUE(WinOn(dir, seed, playLevel).won);
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU));
        ASSERT_GE(SpinTheBonusWheel(*world), 0);
        auto* panel = world->FindObjectOfType<ObjectiveReachedView>(true);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(world->RunUntil([&] { return panel->shown(); }, 60)) << "the objective panel";
        auto* profile = VNTools::Profile();
        EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level1).LevelStatusEnum, LevelStatus::completed);
        EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level2).LevelStatusEnum, LevelStatus::canUnlock);
        EXPECT_EQ(profile->GetWorldLevel(LevelSelected::levelPuzzle120).LevelStatusEnum,
                  LevelStatus::canUnlock);
        world->RunFor(1);
        world->TapOn("ObjectiveContinue");
        ASSERT_TRUE(scenes::testing::EndMenuChain(*world, 60)) << "the chain ends";
    }
    const auto stored = Stored(dir, "Players/" + uid);
    const auto statusOf = [&](LevelSelected level) {
        return IntAt(stored, "WorldLevels/" + std::to_string(static_cast<int>(level)) + "/LevelStatusEnum");
    };
    EXPECT_EQ(statusOf(LevelSelected::level1), static_cast<int>(LevelStatus::completed));
    EXPECT_EQ(statusOf(LevelSelected::level2), static_cast<int>(LevelStatus::canUnlock));
    EXPECT_EQ(statusOf(LevelSelected::levelPuzzle120), static_cast<int>(LevelStatus::canUnlock));
}

}  // namespace
