/*
 * Tests PointsExpPanel against a test world and a ResultsTable that supplies room, players and
 * match. The tests raise the managers' own events or call the panel directly, then compare the
 * seats' tokens with pointsToReceive, the gain waiting to be shown. Those about the display also
 * advance the world's time, so the gain animation and the count-up coroutine really run. The
 * fixture wires the panel in SetUp, but a test must call Start before there are entries to credit.
 */
#include "table/results/PointsExpPanel.h"

#include <gtest/gtest.h>

#include "framework/sound/testing/SoundProbe.h"
#include "table/results/ResultsTestWorld.h"

namespace Varnel::Games {
namespace {

using testing::ResultsTable;

// Member order matters: the scope and the table are built from the world, so it is declared first
// and destroyed last.
struct Tally : ::testing::Test {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope{world};
    ResultsTable table{world};
    PointsExpPanel* panel = nullptr;
    framework::testing::SoundProbe sounds;

    void SetUp() override {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Truqueiro_receive});
        panel = PointsExpPanel::Build(world.canvas->gameObject());
        // This subscribes the panel to the table's events while its tally is still empty; Start
        // fills it.
        panel->Constructor(*table.room, *table.players, *table.match);
    }
    // Two a side; the local player at seat `local`; bots share the empty account id.
    void Start(int local = 0) {
        table.Seat(2, local,
                   {ResultsTable::Person("ana", "Ana"), ResultsTable::Bot("Bot 1"),
                    ResultsTable::Bot("Bot 2"), ResultsTable::Bot("Bot 3")});
        panel->InitializedPoints();
    }
    // Indexes by list position, which equals the seat number here because all four seats have a
    // figure.
    int Tokens(int seat) const { return panel->GetPlayersPoints()[static_cast<std::size_t>(seat)].tokens; }
    std::string Shown() const { return panel->txtPointsExp->text(); }
};

TEST_F(Tally, TheTallyHoldsOneEntryPerSeatWithItsRecord) {
    Start();
    const auto& entries = panel->GetPlayersPoints();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].accountUid, "ana");
    EXPECT_EQ(entries[0].nickName, "Ana");
    EXPECT_EQ(entries[0].trophyPoints, 500);
    EXPECT_EQ(entries[0].truqueiroEnum, 110);
    EXPECT_FALSE(entries[0].isBot);
    EXPECT_TRUE(entries[1].isBot);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].seatIndex, static_cast<int>(i));
        // Teams alternate around the table: seats 0 and 2 are TEAM_1, seats 1 and 3 TEAM_2.
        EXPECT_EQ(entries[i].team, i % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1);
        EXPECT_EQ(entries[i].tokens, 0);
    }
    // A new game starts every entry again.
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    // The event above gave seat 0 a token, so the zero below proves that the entries were rebuilt.
    panel->InitializedPoints();
    EXPECT_EQ(Tokens(0), 0);
}

TEST_F(Tally, HandsPayByStakeToTheWinningTeamOnly) {
    struct Case {
        TurnPoints stake;
        // Tokens expected for a winning seat: the stake's number plus one, times the single point
        // of a won hand.
        int each;
    };
    for (Case c : {Case{TurnPoints::NORMAL, 1}, Case{TurnPoints::TRUCO, 2}, Case{TurnPoints::DOUBLE, 3},
                   Case{TurnPoints::TRIPLE, 4}, Case{TurnPoints::MAX, 5}}) {
        for (GameTeam winner : {GameTeam::TEAM_1, GameTeam::TEAM_2}) {
            SCOPED_TRACE(::testing::Message()
                         << static_cast<int>(c.stake) << " team " << static_cast<int>(winner));
            Start();
            // InitializedPoints rebuilds the entries but leaves this sum alone, so the previous
            // round's gain has to be cleared by hand.
            panel->pointsToReceive = 0;
            table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, winner, static_cast<int>(c.stake));
            // The two comparisons agree exactly for seats of the winning team. With TEAM_2
            // winning, seat 1 is odd and the winner is not TEAM_1, so false == false selects
            // c.each; seat 0 gives true == false and expects 0.
            for (int seat = 0; seat < 4; ++seat)
                EXPECT_EQ(Tokens(seat), (seat % 2 == 0) == (winner == GameTeam::TEAM_1) ? c.each : 0);
            // Only the local player's own gains wait to be shown.
            EXPECT_EQ(panel->pointsToReceive, winner == GameTeam::TEAM_1 ? c.each : 0);
        }
    }
}

TEST_F(Tally, TheGameEndPaysTheWinnersFiveAndTheLosersNothing) {
    // The local player sits at seat 1, on the winning TEAM_2, so the five points must also show up
    // as the pending gain.
    Start(1);
    table.match->OnWinGameExp.Invoke(ExpStatus::WinGame, GameTeam::TEAM_2, 0);
    table.match->OnLostGameExp.Invoke(ExpStatus::LostGame, GameTeam::TEAM_1, 0);
    EXPECT_EQ(Tokens(0), 0);
    EXPECT_EQ(Tokens(1), 5);
    EXPECT_EQ(Tokens(2), 0);
    EXPECT_EQ(Tokens(3), 5);
    EXPECT_EQ(panel->pointsToReceive, 5);
}

TEST_F(Tally, EventsOutsideTheTablesCreditNothingExtra) {
    Start();
    // A kind the tally does not know is worth nothing; a negative stake counts as the plain hand.
    panel->SetPoints(static_cast<ExpStatus>(99), GameTeam::TEAM_1, 3);
    EXPECT_EQ(Tokens(0), 0);
    panel->SetPoints(ExpStatus::WinTurn, GameTeam::TEAM_1, -7);
    EXPECT_EQ(Tokens(0), 1);
    // No entry has team NONE or seat -1, so neither call finds anyone to credit.
    panel->SetPoints(ExpStatus::WinTurn, GameTeam::NONE, 0);
    panel->SetKillCard(ExpStatus::kill, -1);
    // The 2 comes from the negative-stake hand alone, which paid one point each to seats 0 and 2.
    EXPECT_EQ(Tokens(0) + Tokens(1) + Tokens(2) + Tokens(3), 2);
}

TEST_F(Tally, KillsAreCreditedBySeat) {
    Start();
    panel->SetKillCard(ExpStatus::kill, 2);
    panel->SetKillCard(ExpStatus::kill, 2);
    // Seat 9 does not exist; the call must pass without crediting anyone.
    panel->SetKillCard(ExpStatus::kill, 9);
    EXPECT_EQ(Tokens(2), 2);
    EXPECT_EQ(Tokens(0) + Tokens(1) + Tokens(3), 0);
    // A bot's kill is not the local player's gain, though both have no account id to tell them apart.
    EXPECT_EQ(panel->pointsToReceive, 0);
    panel->SetKillCard(ExpStatus::kill, 0);
    EXPECT_EQ(panel->pointsToReceive, 1);
}

TEST_F(Tally, AKillByAccountIdIsCreditedOnlyWhenTheIdNamesOneSeat) {
    Start();
    // The id "ana" belongs to seat 0 alone, so both kills count, and as that is the local seat
    // they are pending too.
    panel->SetKillCard(ExpStatus::kill, std::string("ana"));
    panel->SetKillCard(ExpStatus::kill, std::string("ana"));
    EXPECT_EQ(Tokens(0), 2);
    // The bots' shared empty id names three seats and an unknown id none: neither is credited.
    panel->SetKillCard(ExpStatus::kill, std::string(""));
    panel->SetKillCard(ExpStatus::kill, std::string("nobody"));
    EXPECT_EQ(Tokens(1) + Tokens(2) + Tokens(3), 0);
    EXPECT_EQ(panel->pointsToReceive, 2);
}

TEST_F(Tally, TheEventsAreFollowedOnlyWhileThePanelIsEnabled) {
    Start();
    // Disabling drops the subscriptions, so the two events below are missed for good and not made
    // up later.
    panel->setEnabled(false);
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    table.match->OnWinGameExp.Invoke(ExpStatus::WinGame, GameTeam::TEAM_1, 0);
    EXPECT_EQ(Tokens(0), 0);
    panel->setEnabled(true);
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    // Enabled again, each event is counted once.
    EXPECT_EQ(Tokens(0), 1);
}

TEST_F(Tally, AfterAHandTheGainCountsUpAPointEveryStep) {
    Start();
    // DOUBLE carries the multiplier 2, so the gain is 1 * (2 + 1) = 3.
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1,
                                   static_cast<int>(TurnPoints::DOUBLE));
    // The packaged gain display's animation is what starts the count-up.
    ASSERT_TRUE(panel->expAnimator->controller());
    panel->StartAnimationPoints();
    EXPECT_TRUE(panel->objExp->activeSelf());
    EXPECT_EQ(panel->txtObjExp->text(), "+3");
    // Showing the gain does not start the count yet, so the total still reads +0.
    EXPECT_FALSE(panel->isPlaying);
    EXPECT_EQ(Shown(), "+0");
    // The display's animation starts the count-up.
    ASSERT_TRUE(world.RunUntil([&] { return panel->isPlaying; }, 30));
    EXPECT_GT(sounds.Played(Sound::Truqueiro_receive), 0);
    EXPECT_EQ(panel->pointsToReceive, 0);
    // The first point is written before the first wait, so +1 is there as soon as the count-up
    // starts.
    EXPECT_EQ(Shown(), "+1");
    world.RunFor(PointsExpPanel::kCountStep);
    EXPECT_EQ(Shown(), "+2");
    // Two more steps of 0.4 s and the closing 0.1 s remain, 0.9 s in all; the extra 0.05 s carries
    // the run past the end.
    world.RunFor(PointsExpPanel::kCountStep * 2 + PointsExpPanel::kCountEnd + 0.05f);
    EXPECT_EQ(Shown(), "+3");
    EXPECT_FALSE(panel->isPlaying);
    EXPECT_FALSE(panel->objExp->activeSelf());
    EXPECT_FLOAT_EQ(panel->totalExp, 3);

    // The next hand's gain counts on from the total.
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    panel->StartAnimationPoints();
    EXPECT_EQ(Shown(), "+3");
    // Both conditions are needed: isPlaying is also false before the animation has started the
    // count-up, but the gain display is active then.
    ASSERT_TRUE(world.RunUntil([&] { return !panel->isPlaying && !panel->objExp->activeSelf(); }, 30));
    EXPECT_EQ(Shown(), "+4");
    EXPECT_FLOAT_EQ(panel->totalExp, 4);
}

TEST_F(Tally, NothingToShowWithoutAGain) {
    Start();
    // The local player is on TEAM_1, so a TEAM_2 win leaves no pending gain and the display must
    // stay hidden.
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_2, 0);
    panel->StartAnimationPoints();
    EXPECT_FALSE(panel->objExp->activeSelf());
}

TEST_F(Tally, ANewHandCutsARunningCountUpWhosePointsStayOut) {
    Start();
    // MAX is worth five points, and the count-up takes them out of pointsToReceive when it starts.
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, static_cast<int>(TurnPoints::MAX));
    panel->StartAnimationPoints();
    ASSERT_TRUE(world.RunUntil([&] { return panel->isPlaying; }, 30));
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    panel->StartAnimationPoints();
    EXPECT_FALSE(panel->isPlaying);
    EXPECT_TRUE(panel->objExp->activeSelf());
    // The cut run's five points are not pending again, so the new gain is the single point of the
    // second hand.
    EXPECT_EQ(panel->txtObjExp->text(), "+1");
    ASSERT_TRUE(world.RunUntil([&] { return !panel->isPlaying && !panel->objExp->activeSelf(); }, 30));
    // Just the second hand reaches the total: 1, not 6.
    EXPECT_FLOAT_EQ(panel->totalExp, 1);
}

TEST(TallyInATutorial, CountsButNeverShowsTheGain) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    // The panel asks the room for its game mode, so this test opens a tutorial room, which the
    // fixture does not do.
    testing::OpenRoom(world, GameMode::TUTORIAL);
    ResultsTable table(world);
    auto* panel = PointsExpPanel::Build(world.canvas->gameObject());
    panel->Constructor(*table.room, *table.players, *table.match);
    table.Seat(1, 0, {ResultsTable::Person("ana", "Ana"), ResultsTable::Bot("Bot"), {}, {}});
    panel->InitializedPoints();
    table.game->OnUpdateExp.Invoke(ExpStatus::WinTurn, GameTeam::TEAM_1, 0);
    panel->StartAnimationPoints();
    world.RunFor(2);
    EXPECT_FALSE(panel->objExp->activeSelf());
    EXPECT_EQ(panel->GetPlayersPoints()[0].tokens, 1);
    // CountUp would have zeroed this sum, so the point still pending shows that it never ran.
    EXPECT_EQ(panel->pointsToReceive, 1);
}

TEST(TallyWithoutFigures, ASeatWithoutAFigureIsLeftOut) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    ResultsTable table(world);
    auto* panel = PointsExpPanel::Build(world.canvas->gameObject());
    panel->Constructor(*table.room, *table.players, *table.match);
    table.Seat(2, 0,
               {ResultsTable::Person("ana", "Ana"), ResultsTable::Bot("B"), ResultsTable::Bot("C"),
                ResultsTable::Bot("D")});
    // The figure is removed after seating and before the tally is filled, because
    // InitializedPoints is what skips the seat.
    table.players->Players()[1]->SetCharacter(nullptr);
    panel->InitializedPoints();
    ASSERT_EQ(panel->GetPlayersPoints().size(), 3u);
    // Position 1 now holds seat 2: the list closes the gap but keeps the real seat number.
    EXPECT_EQ(panel->GetPlayersPoints()[1].seatIndex, 2);
}

}  // namespace
}  // namespace Varnel::Games
