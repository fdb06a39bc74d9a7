/*
 * Plays match ends in a simulated world and checks what the results screen books in the records,
 * what it shows and where its buttons lead. The fixture builds a world with fake records, a room,
 * a seated table and an experience panel. A test usually prepares the records, seats the players,
 * adds kill cards and then ends the match, in that order, because seating also sets up the tally
 * and opens a fresh screen. NewWorld starts again from nothing, while NewScreen keeps the records
 * and so stands for the next match. The last two tests do without the fixture: one plays two
 * matches against the same records, the other reads the frames sent on leaving a networked room.
 */
#include "table/results/EndGameView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/sound/testing/SoundProbe.h"
#include "match/net/NetRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/ClientTransport.h"
#include "platform/rooms/Protocol.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "table/leave/ConfirmLeaveView.h"
#include "table/results/ResultsCatalogue.h"
#include "table/results/ResultsTestWorld.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {
namespace {

using testing::FakeRecords;
using testing::ResultsTable;
using Achievement = IPlayerRecords::AchievementsEnum;
using UtilsBool = IPlayerRecords::GameUtilsBool;
using Varnel::BaseNetworking::NetRoom;

// One match's end: a room of `mode`, four seats (the local player at seat 0 on TEAM_1 unless told)
// with their tally, and the results screen.
struct Results : ::testing::Test {
    // The world owns the objects behind the raw pointers below, so they are valid only until the
    // next NewWorld. The scope and the table are declared after the world and are therefore
    // destroyed before it.
    std::unique_ptr<platform::ui::testing::UiTestWorld> world;
    std::optional<platform::engine::World::Scope> scope;
    FakeRecords* records = nullptr;
    VNGameController* rules = nullptr;
    std::unique_ptr<ResultsTable> table;
    PointsExpPanel* panel = nullptr;
    EndGameView* view = nullptr;
    framework::testing::SoundProbe sounds;

    // Each test starts in a trophy room. One that needs another mode, a bet or a clean set of
    // records calls NewWorld itself, which throws this first world away.
    void SetUp() override { NewWorld(GameMode::TROFEU); }

    // Rebuilds everything, so whatever a test sets on `records`, `rules` or the preferences has to
    // come after this call. The table and the scope are dropped before the world they refer to is
    // replaced.
    void NewWorld(GameMode mode, std::int32_t betValue = 0, std::int32_t betType = 0,
                  TeamMode teamSize = TeamMode::X2) {
        // Cleared first, or NewScreen would later try to destroy a view that went with the old
        // world.
        view = nullptr;
        table.reset();
        scope.reset();
        world = std::make_unique<platform::ui::testing::UiTestWorld>();
        scope.emplace(*world);
        world->Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read here
        auto* hub = world->CreateGameObject("Hub");
        // The services stand on one object and are in place before the room opens and the panel is
        // built.
        hub->AddComponent<VNTools>();
        hub->AddComponent<VNBackButton>();
        records = hub->AddComponent<FakeRecords>();
        rules = hub->AddComponent<VNGameController>();
        // The saved choice follows the room, as the app's match entries keep it.
        records->gameMode = std::string(platform::engine::EnumName(mode));
        sounds = framework::testing::SoundProbe(*hub, {Sound::Game_impact_punch});
        testing::OpenRoom(*world, mode, TrucoMode::MINEIRO, teamSize, betValue, betType);
        table = std::make_unique<ResultsTable>(*world);
        panel = PointsExpPanel::Build(world->canvas->gameObject());
        panel->Constructor(*table->room, *table->players, *table->match);
    }

    // Seats the players and opens a fresh results screen (the previous one goes with its scene).
    void Seat(int local = 0,
              std::array<UserData, 4> seats = {ResultsTable::Person("me", "Eu", 120), ResultsTable::Bot("B1"),
                                               ResultsTable::Bot("B2"), ResultsTable::Bot("B3")}) {
        // Seats two players to a team. InitializedPoints needs the players in their seats, and
        // tests add their kill cards only after this call. A smaller table has to call table->Seat
        // itself, as SlotsWithoutAPlayerAreHidden does.
        table->Seat(2, local, seats);
        panel->InitializedPoints();
        NewScreen();
    }
    // A new view starts with calledOnce false, so it settles again on the same records, while a
    // second StartEndGame on an old view would not. The panel is kept, and its tally with it.
    void NewScreen() {
        if (view) world->DestroyImmediate(&view->gameObject());
        view = EndGameView::Build(world->canvas->gameObject());
        view->Constructor(*table->players, *table->room);
        view->pointsExpPanel = panel;
    }
    // A whole match's end: the team credits, then the results.
    void End(bool won) {
        // Five seconds outlast the whole reveal, so a test may go straight on to the Continue
        // step.
        view->StartEndGame(won);
        world->RunFor(5);
    }
    EndSlotButton& Slot(int i) { return *view->teamsSlots[static_cast<std::size_t>(i)]; }
};

TEST_F(Results, ADefeatCostsTrophiesOnlyAbove300AndEndsTheStreak) {
    struct Case {
        int points, expected;
    };
    // The rows sit on both sides of the limit: 300 trophies cost nothing and 301 cost 3. The loss
    // also grows with the total, reaching 5 at 2500.
    for (auto [points, expected] : {Case{0, 0}, Case{300, 0}, Case{301, -3}, Case{2500, -5}}) {
        SCOPED_TRACE(points);
        NewWorld(GameMode::TROFEU);
        records->trophies = points;
        // A streak of 4 is planted so that the 0 expected below proves a reset and not just an
        // untouched counter.
        records->achievements[Achievement::CurrentWinStreak] = 4;
        Seat();
        End(false);
        EXPECT_EQ(view->totalTrophy, expected);
        // A loss is booked at once as a trophy change and leaves pendingTrophies alone. When it
        // costs nothing, no change is booked at all, not even one of zero.
        EXPECT_EQ(records->trophyChanges, points > 300 ? std::vector<int>{expected} : std::vector<int>{});
        EXPECT_EQ(records->achievements[Achievement::CurrentWinStreak], 0);
        EXPECT_EQ(records->pendingTrophies, 0);
        EXPECT_EQ(view->totalTokens, 0);
        EXPECT_EQ(records->achievements[Achievement::TotalLosses], 1);
        EXPECT_EQ(view->_HeaderText->text(), "DERROTA");
    }
}

TEST_F(Results, WinsInARowEarnAStreakBonusUpToThree) {
    Seat();
    records->trophies = 500;
    struct Step {
        bool won;
        int bonus;
        std::string text;
    };
    // The bonus is the number of wins directly before this one, held at 3 by maxStrikes. The
    // fourth win in a row is the first to show MAX, the fifth stays there, and the win after the
    // defeat starts from 0 again.
    const Step steps[] = {{true, 0, "+0"},       {true, 1, "+1"},  {true, 2, "+2"}, {true, 3, "+3 (MAX)"},
                          {true, 3, "+3 (MAX)"}, {false, 0, "+0"}, {true, 0, "+0"}};
    int pending = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        // Only the screen is new. The streak lives in the records, which carry over from step to
        // step.
        NewScreen();
        End(step.won);
        EXPECT_EQ(view->totalTrophyStrike, step.bonus);
        EXPECT_EQ(view->_HeaderPointsStrikeText->text(), step.text);
        EXPECT_EQ(view->trophyStrikes->activeSelf(), step.bonus >= 1);
        if (step.won)
            pending += 8 + step.bonus;
        // The running sum goes 8, 17, 27, 38, 49, then stays at 49 for the defeat and ends at 57.
        // The check runs after the defeat too, to show that it takes nothing from what is pending.
        EXPECT_EQ(records->pendingTrophies, pending);
    }
    // The highest streak keeps the five wins before the defeat, while the win counter has all six.
    EXPECT_EQ(records->achievements[Achievement::HighestWinStreak], 5);
    EXPECT_EQ(records->wins, 6);
}

TEST_F(Results, ATutorialWinCountsOncePerVariant) {
    NewWorld(GameMode::TUTORIAL);
    // The variant in the records picks the tutorial flag. Further down it changes while the room
    // stays the same, and the flag follows the records.
    records->variant = "MINEIRO";
    Seat();
    End(true);
    EXPECT_EQ(view->totalTrophy, 9);
    EXPECT_TRUE(records->bools[UtilsBool::TutorialMineiro]);
    EXPECT_EQ(records->pendingTrophies, 9);
    EXPECT_EQ(records->achievements[Achievement::CurrentWinStreak], 1);
    // A tutorial counts neither as a friendly match nor for the win counters.
    EXPECT_EQ(records->achievements[Achievement::FriendlyMatch], 0);
    EXPECT_EQ(records->achievements[Achievement::TotalDuoWins], 0);

    // Winning the same tutorial again pays no trophies and leaves the streak at 1, but still
    // counts as a game played.
    NewScreen();
    End(true);
    EXPECT_EQ(view->totalTrophy, 0);
    EXPECT_EQ(records->pendingTrophies, 9);
    EXPECT_EQ(records->achievements[Achievement::CurrentWinStreak], 1);
    EXPECT_EQ(records->achievements[Achievement::PlayGames], 2);

    // Another variant's flag is its own.
    records->variant = "PAULISTA_LIMPO";
    NewScreen();
    End(true);
    EXPECT_EQ(view->totalTrophy, 9);
    EXPECT_TRUE(records->bools[UtilsBool::TutorialPaulistaClean]);
}

// A win that pays trophies spends one charge for a point more, inside the settlement's one update.
TEST_F(Results, AWinPayingTrophiesSpendsOneChargeForAPointMore) {
    // `charges` is the balance before the match and `chargesLeft` after it. With two charges the
    // base of 8 becomes 9 and one is left; the boss win goes from 10 to 11. Where no trophies are
    // paid the charges stay, and a balance of -1 neither adds a point nor sinks further.
    struct Case {
        const char* name;
        GameMode mode;
        bool won, tutorialDone;
        int charges, trophy, chargesLeft;
    };
    const Case cases[] = {
        {"no charges", GameMode::TROFEU, true, false, 0, 8, 0},
        {"two charges", GameMode::TROFEU, true, false, 2, 9, 1},
        {"a boss win", GameMode::BOSS, true, false, 1, 11, 0},
        {"a defeat", GameMode::TROFEU, false, false, 2, 0, 2},
        {"a tutorial already won pays nothing", GameMode::TUTORIAL, true, true, 2, 0, 2},
        {"damaged, below zero", GameMode::TROFEU, true, false, -1, 8, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld(c.mode);
        records->charges = c.charges;
        // Only the tutorial row depends on this flag. It has to be the one for the variant the
        // fake records start with, as the test sets none itself.
        records->bools[UtilsBool::TutorialPaulistaDirty] = c.tutorialDone;
        Seat();
        End(c.won);
        EXPECT_EQ(view->totalTrophy, c.trophy);
        EXPECT_EQ(records->charges, c.chargesLeft);
        // A defeat pays nothing into the pending trophies, whatever its own trophy value is.
        EXPECT_EQ(records->pendingTrophies, c.won ? c.trophy : 0);
        EXPECT_EQ(view->_HeaderPointsText->text(), std::to_string(c.trophy));
        // Everything a settlement writes has to lie inside a single batch; the second counter
        // catches a write made before it opens or after it closes.
        EXPECT_EQ(records->batches, 1);
        EXPECT_EQ(records->writesOutsideBatch, 0);
    }
}

// While the match came from the world map its win pays what the level panel previewed (8 on a trophy
// level, the bands elsewhere); the flag itself is the trophy intake's to clear.
TEST_F(Results, AWorldMapWinPaysItsLevelsTrophies) {
    using Level = VNGameController::LevelSelected;
    struct Case {
        const char* name;
        GameMode mode;
        bool playingMap;
        Level level;
        int trophy;
    };
    const Case cases[] = {
        {"a trophy level", GameMode::TROFEU, true, Level::level5, 8},
        {"the same level, not from the map", GameMode::TROFEU, false, Level::level5, 5},
        {"a puzzle level", GameMode::TROFEU, true, Level::levelPuzzle120, 5},
        {"a castle level", GameMode::BOSS, true, Level::levelBoss1, 10},
        {"a blackout room", GameMode::BLACKOUT, true, Level::level5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld(c.mode);
        // At this many trophies an ordinary win pays 5, so the 8 of a trophy level stands out.
        // With 500 trophies a win pays 8 anyway, and the first two rows could not be told apart.
        records->trophies = 20000;
        records->levelSelected = static_cast<int>(c.level);
        rules->SetPlayingMap(c.playingMap);
        Seat();
        End(true);
        EXPECT_EQ(view->totalTrophy, c.trophy);
        EXPECT_EQ(records->pendingTrophies, c.trophy);
        EXPECT_EQ(rules->GetPlayingMap(), c.playingMap);
    }
}

TEST_F(Results, DoubleTokensTopUpTheSeasonTokensOfAWin) {
    struct Case {
        int balance, spent, pending;
    };
    // The top-up is the balance, but at most the 50 tokens of the win. A balance of 30 is spent
    // whole and gives 50 + 30 = 80; of 70 only 50 are spent, which gives 100 and leaves 20.
    for (Case c : {Case{0, 0, 50}, Case{30, 30, 80}, Case{70, 50, 100}}) {
        SCOPED_TRACE(c.balance);
        NewWorld(GameMode::TROFEU);
        records->currencies[3] = c.balance;
        Seat();
        End(true);
        EXPECT_EQ(view->totalTokens, 50);
        // currentDoubleTokens keeps the balance from before the top-up was spent, unlike the
        // records' currency, which is already reduced.
        EXPECT_EQ(view->currentDoubleTokens, c.balance);
        EXPECT_EQ(view->totalTokensDoubleToReceive, c.spent);
        EXPECT_EQ(records->currencies[3], c.balance - c.spent);
        EXPECT_EQ(records->tokens[records->season], c.pending);
    }
}

TEST_F(Results, AWonBetPaysTwiceTheStakeOfCoinsOrBeans) {
    struct Case {
        int type, value;
        bool won;
        int coins, beans;
    };
    // Type 1 pays in coins and type 2 in beans, twice the value: 100 becomes 200 coins, 40 becomes
    // 80 beans. Types 0 and 3, a negative value and a defeat pay nothing.
    const Case cases[] = {{1, 100, true, 200, 0}, {2, 40, true, 0, 80}, {3, 100, true, 0, 0},
                          {0, 100, true, 0, 0},   {1, -50, true, 0, 0}, {1, 100, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.value << " " << c.won);
        NewWorld(GameMode::TROFEU, c.value, c.type);
        // Set beforehand to show who clears it. A win resets it even when the bet pays nothing, as
        // with type 0 or a value of -50; a defeat leaves it as it was.
        world->prefs().SetInt("AlreadyDiscounted", 1);
        Seat();
        End(c.won);
        EXPECT_EQ(records->currencies[1], c.coins);
        EXPECT_EQ(records->currencies[2], c.beans);
        EXPECT_EQ(world->prefs().GetInt("AlreadyDiscounted"), c.won ? 0 : 1);
    }
}

TEST_F(Results, TheSlotsShowTheLocalPlayerFirstAndTheMostValuablePlayers) {
    struct Case {
        const char* name;
        int local;
        // Tokens are listed by seat but marks by slot, so the two orders differ. In the last row
        // seat 0 leads with 9, yet it is a rival of the local player at seat 1, so the mark
        // belongs to slot 2. Players who tie on top all get the mark.
        std::array<int, 4> tokens;  // by seat
        std::array<bool, 4> mvp;    // by slot
    };
    // Slots 0 and 1 hold the local team, 2 and 3 the rivals.
    const Case cases[] = {
        {"rivals tie on top", 0, {3, 7, 2, 7}, {false, false, true, true}},
        {"partner ties the local player", 0, {6, 1, 6, 0}, {true, true, false, false}},
        {"local player on the second team", 1, {9, 2, 0, 1}, {false, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld(GameMode::TROFEU);
        std::array<UserData, 4> seats = {ResultsTable::Bot("S0"), ResultsTable::Bot("S1"),
                                         ResultsTable::Bot("S2"), ResultsTable::Bot("S3")};
        seats[static_cast<std::size_t>(c.local)] = ResultsTable::Person("me", "Eu", 120);
        Seat(c.local, seats);
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < c.tokens[static_cast<std::size_t>(s)]; ++k)
                panel->SetKillCard(ExpStatus::kill, s);
        End(true);
        EXPECT_EQ(Slot(0)._GamePlayerPoints.seatIndex, c.local);
        EXPECT_TRUE(Slot(0).isYou);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Slot(i).filled);
            EXPECT_EQ(Slot(i).mvp, c.mvp[static_cast<std::size_t>(i)]);
            EXPECT_EQ(Slot(i).mvpObject->activeSelf(), c.mvp[static_cast<std::size_t>(i)]);
            // Build gives slots 0 and 1 TEAM_1, so this also shows that the team is set anew when
            // the local player sits on TEAM_2.
            EXPECT_EQ(Slot(i)._GamePlayerPoints.team, Slot(i)._team);
            EXPECT_EQ(Slot(i)._PlayerExpWon->text(), "+" + std::to_string(Slot(i).totalPoints));
        }
        // Seats alternate between the teams: even ones are TEAM_1, odd ones TEAM_2.
        const GameTeam localTeam = c.local % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
        EXPECT_EQ(Slot(1)._team, localTeam);
        EXPECT_NE(Slot(2)._team, localTeam);
    }
}

TEST_F(Results, NamesAreShownAsTypedAndCutToFitTheSlot) {
    struct Case {
        std::string nick, shown;
    };
    // The length is counted in letters, not bytes: the last name has 16 accented letters in 32
    // bytes and stays whole. The 24 letters of the second are cut to the first 16 with three dots
    // added. Tags in a nickname must show as typed, hence the check that rich text is off.
    const Case cases[] = {{"<b>Ana</b>", "<b>Ana</b>"},
                          {"Joãozinho da Silva Sauro", "Joãozinho da Sil..."},
                          {"ÁÉÍÓÚáéíóúÂÊÔãõç", "ÁÉÍÓÚáéíóúÂÊÔãõç"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nick);
        NewWorld(GameMode::TROFEU);
        Seat(0, {ResultsTable::Person("me", c.nick), ResultsTable::Bot("B1"), ResultsTable::Bot("B2"),
                 ResultsTable::Bot("B3")});
        End(false);
        EXPECT_EQ(Slot(0)._UserName->text(), c.shown);
        EXPECT_FALSE(Slot(0)._UserName->richText());
    }
}

TEST_F(Results, TheLocalCharacterCriesWhenItsTeamHasTheMostValuablePlayer) {
    struct Case {
        const char* name;
        std::array<int, 4> kills;
        bool localIsBot;
        bool cry;
    };
    // The cry belongs to the local player's character even when it is the partner who leads. A
    // rival on top or a bot in the local seat keeps it silent.
    const Case cases[] = {{"local player on top", {4, 1, 0, 0}, false, true},
                          {"partner on top", {0, 1, 4, 0}, false, true},
                          {"a rival on top", {0, 4, 0, 1}, false, false},
                          {"a bot in the local seat", {4, 0, 0, 0}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld(GameMode::TROFEU);
        auto* voices = world->CreateGameObject("Voices")->AddComponent<VoiceService>();
        auto war = voices->GetClip(120, VoiceClip::War, 0);
        ASSERT_TRUE(war);
        auto local = ResultsTable::Person("me", "Eu", 120);
        local.IsBot = c.localIsBot;
        Seat(0, {local, ResultsTable::Bot("B1"), ResultsTable::Bot("B2"), ResultsTable::Bot("B3")});
        // Has to be set after Seat, which opens a new screen without a voice service.
        view->voices = voices;
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < c.kills[static_cast<std::size_t>(s)]; ++k)
                panel->SetKillCard(ExpStatus::kill, s);
        view->StartEndGame(true);
        // Checked without running a frame, so the cry must start within StartEndGame itself.
        EXPECT_EQ(platform::audio::AudioSystem::Of(*world).playingCount(*war) > 0, c.cry);
    }
}

// Hidden slots leave no hole: a team's row is centred on the slots it shows.
TEST_F(Results, SlotsWithoutAPlayerAreHidden) {
    auto x = [&](int i) { return Slot(i).GetComponent<platform::ui::RectTransform>()->anchoredPosition().x; };
    // One player to a team leaves two seats empty. The pair sits in slots 0 and 2, since each team
    // has its own row, and each moves to the middle.
    table->Seat(1, 0, {ResultsTable::Person("me", "Eu"), ResultsTable::Bot("B"), {}, {}});
    panel->InitializedPoints();
    NewScreen();
    End(false);
    EXPECT_TRUE(Slot(0).gameObject().activeSelf());
    EXPECT_TRUE(Slot(2).gameObject().activeSelf());
    EXPECT_FALSE(Slot(1).gameObject().activeSelf());
    EXPECT_FALSE(Slot(3).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(x(0), 0);
    EXPECT_FLOAT_EQ(x(2), 0);

    // Seating four on the same world fills both rows again, so the slots must return to their
    // columns at -250 and 250.
    Seat();
    End(false);
    EXPECT_FLOAT_EQ(x(0), -x(1));
    EXPECT_FLOAT_EQ(x(2), -x(3));
    EXPECT_LT(x(0), -200);
    EXPECT_LT(x(2), -200);
}

TEST_F(Results, TheLocalCharacterBooksItsNewLevelCappedAt35) {
    struct Case {
        int level, experience, won;
        int newLevel, newExperience;
    };
    // The local player earns `won` experience at the table (one kill each).
    const Case cases[] = {{34, 0, 200, 35, 0}, {35, 5, 10, 35, 5}, {1, 0, 0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        NewWorld(GameMode::TROFEU);
        records->levels[120] = c.level;
        records->experience[120] = c.experience;
        Seat();
        for (int k = 0; k < c.won; ++k) panel->SetKillCard(ExpStatus::kill, 0);
        End(false);
        EXPECT_EQ(records->levels[120], c.newLevel);
        EXPECT_EQ(records->experience[120], c.newExperience);
        EXPECT_EQ(Slot(0)._PlayerRanking->text(), std::to_string(c.newLevel));
        // The won experience is hidden only for a character that was at 35 before the match. The
        // one that rises from 34 to 35 still shows it, as does the one that won 0.
        EXPECT_EQ(Slot(0)._PlayerExpWonObj->activeSelf(), c.level < 35);
        if (c.level >= 35) {
            EXPECT_EQ(Slot(0)._PlayerExperience->text(), "MAX");
        }
    }
}

TEST_F(Results, TheExperienceBarBooksLevelsWithinTheNextFive) {
    records->levels[120] = 3;
    records->experience[120] = 4;
    Seat();
    auto& catalogue = ResultsCatalogue::Of(*world);
    const int need4 = catalogue.RequiredPoints(4), need5 = catalogue.RequiredPoints(5);
    // The gain fills what is missing up to level 4, then all of level 5, and leaves 2 over. If the
    // levels needed 10 and 20 points, that would be 6 + 20 + 2 = 28. The needs come from the
    // catalogue, so a change to its values does not break the test.
    const int gain = need4 - 4 + need5 + 2;
    for (int k = 0; k < gain; ++k) panel->SetKillCard(ExpStatus::kill, 0);
    End(true);
    EXPECT_EQ(records->levels[120], 5);
    EXPECT_EQ(records->experience[120], 2);
}

TEST_F(Results, TheRevealShowsTheResultThenTheContinueButton) {
    Seat();
    view->StartEndGame(true);
    // What is checked up to the first RunFor is set by StartEndGame at once; only the sound and
    // the Continue button wait for the reveal.
    EXPECT_TRUE(view->shown());
    EXPECT_EQ(view->_HeaderText->text(), "VITÓRIA");
    EXPECT_EQ(view->_HeaderText->gradient(), view->endGameColors[1]);
    EXPECT_EQ(view->_HeaderPointsText->text(), std::to_string(view->totalTrophy));
    EXPECT_TRUE(view->trophyImage->activeSelf());
    EXPECT_FALSE(view->_ContinueButton->gameObject().activeSelf());
    // The extra 0.05 carries the clock just past the step, so the check does not depend on which
    // frame the pause ends in.
    world->RunFor(EndGameView::kRevealStep + 0.05f);
    EXPECT_GT(sounds.Played(Sound::Game_impact_punch), 0);
    world->RunFor(EndGameView::kRevealStep);
    EXPECT_TRUE(view->_ContinueButton->gameObject().activeSelf());
    EXPECT_EQ(records->status, 5);
    EXPECT_EQ(records->roomId, "None");
    EXPECT_EQ(records->achievements[Achievement::PlayGamesAtDay], 1);
    EXPECT_EQ(records->achievements[Achievement::FriendlyMatch], 1);
    EXPECT_EQ(records->achievements[Achievement::TotalDuoWins], 1);
    EXPECT_EQ(records->achievements[Achievement::MineiroPlays], 1);
}

TEST_F(Results, ContinueLeadsToTheTokensThenLeaveAndRetry) {
    Seat();
    End(true);
    view->_ContinueButton->Press();
    EXPECT_FALSE(view->_ContinueButton->gameObject().activeSelf());
    // The press hides Continue immediately, and the tally follows after kContinueWait. Leave and
    // Retry need kTokensWait more, which is why Leave is still expected hidden at this point.
    world->RunFor(EndGameView::kContinueWait + 0.05f);
    EXPECT_TRUE(view->endGameTokenController->gameObject().activeSelf());
    EXPECT_EQ(view->endGameTokenController->_tokensText->text(), "50");
    EXPECT_FALSE(view->_LeaveButton->gameObject().activeSelf());
    world->RunFor(EndGameView::kTokensWait);
    EXPECT_TRUE(view->_LeaveButton->gameObject().activeSelf());
    // Every other seat is a bot in an automatic room.
    EXPECT_TRUE(view->_RetryGame->gameObject().activeSelf());
}

TEST_F(Results, ACastleWinHidesRetryAndCountsOnce) {
    Seat();
    rules->castleEvent = true;
    End(true);
    view->ContinueGame();
    // The pauses of the continue step add up to 3 seconds, 2 and then 1, so 4 see it through.
    world->RunFor(4);
    EXPECT_FALSE(view->_RetryGame->gameObject().activeSelf());
    EXPECT_EQ(world->prefs().GetInt("CastleEventWins"), 1);
    EXPECT_FALSE(rules->castleEvent);

    // The first win cleared castleEvent, so the next match is an ordinary one: Retry is back and
    // the castle counter stays at 1.
    NewScreen();
    End(true);
    view->ContinueGame();
    world->RunFor(4);
    EXPECT_TRUE(view->_RetryGame->gameObject().activeSelf());
    EXPECT_EQ(world->prefs().GetInt("CastleEventWins"), 1);
}

TEST_F(Results, AWonWorldMapMatchReadsAndDropsItsPuzzleMark) {
    // A mark of 0 still means that the key exists. Both values therefore set auxGamePuzzle and
    // have the key removed, but only 1 hides Retry.
    for (int mark : {0, 1}) {
        SCOPED_TRACE(mark);
        NewWorld(GameMode::TROFEU);
        world->prefs().SetInt("PlayGamePuzzle", mark);
        Seat();
        End(true);
        view->ContinueGame();
        world->RunFor(4);
        EXPECT_EQ(view->auxGamePuzzle, 1);
        EXPECT_EQ(view->_RetryGame->gameObject().activeSelf(), mark != 1);
        EXPECT_FALSE(world->prefs().HasKey("PlayGamePuzzle"));
        // A retry of such a match marks the next one again.
        view->RetryGame();
        EXPECT_EQ(world->prefs().GetInt("PlayGamePuzzle"), 1);
    }
}

TEST_F(Results, RetryReopensTheRoomAndKeepsThePlayerInIt) {
    Seat();
    End(false);
    view->RetryGame();
    EXPECT_TRUE(view->retryingGame);
    // Retry keeps the same room and puts its status back to waiting, so the player must not have
    // left it on the way.
    EXPECT_EQ(TrucoRoom::GetGameStatus(NetRoom::RoomProperties()), PlayerLobbyStatus::WAITING);
    EXPECT_TRUE(NetRoom::InRoom());
    // Under way, neither Leave nor the back key takes the player out.
    view->LeaveGame();
    VNTools::BackButton()->ClickReturn();
    // TheBackKeyLeavesTheMatch sees the player out after the same two frames, so a leave that got
    // through would show here.
    world->RunFrames(2);
    EXPECT_TRUE(NetRoom::InRoom());
}

TEST_F(Results, TheMusicOfADefeatGoesOnFromItsIntroToItsLoop) {
    // Each track gets a silent clip of its own, so the checks can tell by the clip which one is
    // playing.
    std::map<Music, VNSound::Clip> tracks;
    for (Music m : {Music::Win_game, Music::Loss_game_intro, Music::Loss_game_loop}) {
        tracks[m] =
            platform::audio::AudioClip::Silence(std::string(platform::engine::EnumName(m)), 600, 1000);
        sounds.sound->SetMusicClip(m, tracks[m]);
    }
    auto playing = [&] { return sounds.sound->musicSource->clip; };
    Seat();
    view->StartEndGame(false);
    world->RunFor(1);
    // The intro is played once over the effects; the loop follows it.
    EXPECT_EQ(platform::audio::AudioSystem::Of(*world).playingCount(*tracks[Music::Loss_game_intro]), 1);
    EXPECT_NE(playing(), tracks[Music::Loss_game_loop]);
    // This brings the time to 3 seconds, one more than the loop's delay of 2.
    world->RunFor(EndGameView::kLossLoopDelay);
    EXPECT_EQ(playing(), tracks[Music::Loss_game_loop]);

    NewScreen();
    view->calledOnce = false;
    view->StartEndGame(true);
    world->RunFor(1);
    EXPECT_EQ(playing(), tracks[Music::Win_game]);
    // Waits past the same delay once more: after a win no loop may replace the track.
    world->RunFor(EndGameView::kLossLoopDelay);
    EXPECT_EQ(playing(), tracks[Music::Win_game]);
}

TEST_F(Results, TheSettlementRunsOnceWhicheverEndComesFirst) {
    Seat();
    End(true);
    const int pending = records->pendingTrophies;
    // The second call brings the opposite result on purpose, so that anything settled twice would
    // show in the counters.
    view->StartEndGame(false);
    world->RunFor(4);
    EXPECT_EQ(records->pendingTrophies, pending);
    EXPECT_EQ(records->achievements[Achievement::PlayGames], 1);
    EXPECT_EQ(records->wins, 1);
    // The flag follows the latest call, while the header keeps the result that was settled. Code
    // that needs the settled result cannot rely on _wonGame after a second call.
    EXPECT_FALSE(view->_wonGame);
    EXPECT_EQ(view->_HeaderText->text(), "VITÓRIA");
}

// Neither the name plates under the buttons nor a player card opened just before the end take the
// results' taps.
TEST_F(Results, TheTableAndThePlayerCardLeaveTheResultsTheirTaps) {
    Seat();
    auto* plate = world->CreateGameObject("Plate")->AddComponent<platform::ui::TapArea>();
    auto* info = PlayerInfoGameView::Create(world->canvas->gameObject());
    world->RunFrames(1);
    // Both are given after Seat, since that is what creates the view they are stored in.
    view->tableTouchAreas = {plate};
    view->playerInfo = info;
    info->OpenPlayer(1, nullptr);
    // The card must be open and the plate enabled beforehand, or the checks after End would prove
    // nothing.
    ASSERT_TRUE(info->IsOpen());
    EXPECT_TRUE(plate->enabled());
    End(false);
    EXPECT_FALSE(plate->enabled()) << "a tap on Continue would open the player card beneath it";
    EXPECT_FALSE(info->IsOpen()) << "the card would stay over the results";
}

TEST_F(Results, TheBackKeyLeavesTheMatch) {
    Seat();
    End(true);
    ASSERT_TRUE(NetRoom::InRoom());
    VNTools::BackButton()->ClickReturn();
    world->RunFrames(2);
    EXPECT_FALSE(NetRoom::InRoom());
}

// Two won matches in a row without a visit to the menu: the streak grows, and what each match
// leaves pending adds up; each settlement reaches the records as one batch.
TEST(ResultsInARow, PendingTrophiesAndTokensAddUpAndEachSettlementIsOneBatch) {
    // The world, the records and the room outlive both matches; only the table, the panel and the
    // view are made anew for each one.
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("Hub");
    hub->AddComponent<VNTools>();
    auto* records = hub->AddComponent<FakeRecords>();
    hub->AddComponent<VNGameController>();
    records->trophies = 0;
    testing::OpenRoom(world, GameMode::TROFEU);
    for (int match = 1; match <= 2; ++match) {
        SCOPED_TRACE(match);
        ResultsTable table(world);
        auto* panel = PointsExpPanel::Build(world.canvas->gameObject());
        panel->Constructor(*table.room, *table.players, *table.match);
        table.Seat(1, 0, {ResultsTable::Person("me", "Eu", 130), ResultsTable::Bot("B"), {}, {}});
        panel->InitializedPoints();
        // With one experience for a kill, each match brings the local character 40, which has to
        // raise its level by the end.
        for (int k = 0; k < 40; ++k) panel->SetKillCard(ExpStatus::kill, 0);
        auto* view = EndGameView::Build(world.canvas->gameObject());
        view->Constructor(*table.players, *table.room);
        view->pointsExpPanel = panel;
        view->StartEndGame(true);
        world.RunFor(4);
        EXPECT_EQ(view->totalTrophyStrike, match - 1);
        EXPECT_EQ(records->batches, match);
        // A depth of 0 shows that the batch was closed again and not left open for the next match.
        EXPECT_EQ(records->batchDepth, 0);
        // The view goes before the panel it points to.
        world.DestroyImmediate(&view->gameObject());
        world.DestroyImmediate(&panel->gameObject());
    }
    EXPECT_EQ(records->writesOutsideBatch, 0);
    EXPECT_EQ(records->achievements[IPlayerRecords::AchievementsEnum::CurrentWinStreak], 2);
    // The first win pays 8, the second 8 and a streak bonus of 1, so 17 are pending.
    EXPECT_EQ(records->pendingTrophies, 8 + 8 + 1);
    EXPECT_EQ(records->wins, 2);
    EXPECT_EQ(records->tokens[records->season], 50 + 50) << "the second match's tokens replaced the first's";
    EXPECT_GT(records->levels[130], 1);
}

// Hands every frame on to the loopback link and keeps the opcode and body of each.
class KeptFrames : public platform::rooms::ClientTransport {
  public:
    KeptFrames(std::unique_ptr<platform::rooms::ClientTransport> link,
               std::vector<std::pair<std::uint8_t, platform::rooms::Bytes>>& kept)
        : link_(std::move(link)), kept_(kept) {}
    // The events go straight to the inner link, so only frames that are sent get kept, not those
    // received.
    void Open(const std::string& address, platform::rooms::TransportEvents events) override {
        link_->Open(address, std::move(events));
    }
    void Send(platform::rooms::SharedFrame frame) override {
        // Byte 4 of a frame is its opcode and the body starts at byte 5; an empty or shorter frame
        // is passed on without being kept. The copy has to be made before the send, because the
        // frame is moved away there.
        if (frame && frame->size() >= platform::rooms::kFrameHeaderSize)
            kept_.emplace_back((*frame)[4], platform::rooms::Bytes(frame->begin() + 5, frame->end()));
        link_->Send(std::move(frame));
    }
    void Close() override { link_->Close(); }
    bool Flush(std::chrono::milliseconds limit) override { return link_->Flush(limit); }

  private:
    std::unique_ptr<platform::rooms::ClientTransport> link_;
    std::vector<std::pair<std::uint8_t, platform::rooms::Bytes>>& kept_;
};

// Both ways out of a finished online match, the table's own leave and the results' Leave, leave the
// room as an inactive member, so the room may take the player back.
TEST(LeavingTheMatch, LeavesTheRoomAsAnInactiveMember) {
    struct Case {
        const char* name;
        std::function<void(platform::engine::GameObject& canvas)> leave;
    };
    // The results view is used without its Constructor, so LeaveGame has to work with both
    // managers still null.
    const Case cases[] = {
        {"the results' Leave",
         [](platform::engine::GameObject& canvas) { EndGameView::Build(canvas)->LeaveGame(); }},
        {"the table's leave",
         [](platform::engine::GameObject& canvas) { ConfirmLeaveView::Build(canvas)->Leave(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::NetTestBed bed(1);
        std::vector<std::pair<std::uint8_t, platform::rooms::Bytes>> kept;
        bed.With(0, [&] {
            // The factory has to be replaced before ConnectAll, or the link would be opened
            // without the recorder around it. The hub's own factory is held by the lambda and
            // still makes the real link.
            bed[0].client().setTransportFactory([&, link = bed.hub().Factory()](platform::engine::World& w) {
                return std::make_unique<KeptFrames>(link(w), kept);
            });
        });
        ASSERT_TRUE(bed.ConnectAll());
        ASSERT_TRUE(
            bed.MeetInRoom("mesa", 0,
                           TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1,
                                                    GameLevel::BAR, false, 0, 0, false, "")));
        bed.With(0, [&] {
            // The views need a canvas to be built under, so the test makes one in the client's own
            // world.
            auto* canvas = bed[0].world->CreateGameObject("Canvas");
            canvas->AddComponent<platform::ui::Canvas>();
            c.leave(*canvas);
        });
        bed.Step(2);
        EXPECT_FALSE(bed[0].client().inRoom());
        // Comparing the whole list checks three things at once: a leave was sent, it was sent only
        // once, and it asked to stay on as an inactive member.
        std::vector<bool> leaves;
        for (const auto& [op, body] : kept)
            if (op == static_cast<std::uint8_t>(platform::rooms::proto::Op::LeaveRoom))
                leaves.push_back(platform::rooms::proto::DecodeBody<platform::rooms::proto::LeaveRoom>(body)
                                     .becomeInactive);
        EXPECT_EQ(leaves, std::vector<bool>{true});
    }
}

}  // namespace
}  // namespace Varnel::Games
