/*
 * Runs the visuals against an offline table with a simulated clock. DealFirstHand starts the match
 * and stops as soon as the hands are full, which is before the turned card and the legend appear.
 * The tests then either read the resulting cards or call RaiseTruco and RecoverTurn directly, and
 * compare balloons, sorting orders and visibility with values worked out from the seats. A last
 * case removes the deck's controller to check that the wait's time limit keeps the deal going.
 */
#include "table/presentation/TurnVisualManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/rules/CardExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "table/cards/TableCard.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TurnVisualRules.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/seats/MaoOnzePlayerView.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {
namespace {

using testing::OfflineTable;

bool AllDealt(const TableScene& s) {
    const auto& seats = s.turn->Players();
    // An empty list has to be excluded, because all_of is true for no seats and the run would stop
    // before anyone sat down.
    return !seats.empty() &&
           std::all_of(seats.begin(), seats.end(), [](auto* p) { return p->HaveAllCards(); });
}

// Starts the match and runs until the first hand is in the seats; returns the deal's duration.
double DealFirstHand(OfflineTable& t) {
    t.world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read here
    // The value -1 marks "not started". Only the first start is recorded, so a later hand cannot
    // shorten the measured time.
    double started = -1;
    t.scene->turn->OnTurnStarted.Add(
        [&](const TurnManager::Seats&, const std::vector<CardData>&, NetTrucoPlayer*, GameTeam) {
            if (started < 0) started = t.world.clock().timeAsDouble();
        });
    // The listener above must be in place before this call, or the start time could be missed.
    t.scene->room->ForceStart();
    EXPECT_TRUE(t.world.RunUntil([&] { return AllDealt(*t.scene); }, 60));
    // Measured when the last card reaches its seat, so the animations after the deal are not part
    // of it.
    return t.world.clock().timeAsDouble() - started;
}

struct DealCase {
    TrucoMode mode;
    int teamSize;
};

class Deal : public ::testing::TestWithParam<DealCase> {};

TEST_P(Deal, PutsThreeFaceDownCardsInEveryHandThenTheTurnedCardAndTheLegend) {
    const auto c = GetParam();
    OfflineTable t({c.mode, c.teamSize});
    const double seconds = DealFirstHand(t);
    auto& s = *t.scene;
    const int seats = s.SeatCount();
    // The small tolerance absorbs rounding in the summed frame times.
    EXPECT_GE(seconds, TurnVisualRules::MinimumDealSeconds(seats) - 1e-3);
    for (auto* seat : s.turn->Players()) {
        auto* figure = dynamic_cast<TrucoCharacter*>(seat->Character());
        ASSERT_TRUE(figure);
        for (int slot = 0; slot < 3; ++slot) {
            auto* card = dynamic_cast<TableCard*>(seat->Cards()[static_cast<size_t>(slot)].Get());
            ASSERT_TRUE(card);
            EXPECT_EQ(card->Owner(), seat);
            EXPECT_FALSE(card->ContentVisible());
            // A card in a hand sits at 23, one above the 22 it has in flight, which shows that it
            // was handed over to the seat.
            EXPECT_EQ(card->SortingOrder(), 23);
            EXPECT_EQ(card->transform().parent(),
                      &figure->CardHand()[static_cast<size_t>(slot)]->transform());
            // Repeats the deal's own layout: seat 1, slot 2 must hold card 5, whatever seat was
            // served first.
            const int deal = s.turn->GetPlayerId(seat) * 3 + slot;
            EXPECT_EQ(card->Data, s.turn->TurnCards[static_cast<size_t>(deal)]);
            EXPECT_EQ(card->Weight,
                      CardExtensions::CalculateWeight(card->Data, c.mode, s.turn->GetTurnCard()));
        }
    }
    // The tail of the deal: the turned card slides out and the legend is written.
    ASSERT_TRUE(t.world.RunUntil([&] { return s.legend->text().find('\n') != std::string::npos; }, 10));
    EXPECT_EQ(s.legend->text(), TurnVisualRules::PowerOfCards(c.mode, s.turn->GetTurnCard()));
    // This mode has no turned card, so the legend is checked against the rules alone and the
    // visuals must report none.
    if (c.mode == TrucoMode::MINEIRO) {
        EXPECT_FALSE(s.visuals->TurnCard());
    } else {
        ASSERT_TRUE(s.visuals->TurnCard());
        EXPECT_EQ(s.visuals->TurnCard()->Data, s.turn->GetTurnCard());
        EXPECT_TRUE(s.visuals->TurnCard()->ContentVisible());
        // The order is written out because the constant in the class is private.
        EXPECT_EQ(s.visuals->TurnCard()->SortingOrder(), 19);
    }
}

// Covers both team sizes, both paulista modes and the mode without a turned card.
INSTANTIATE_TEST_SUITE_P(Variants, Deal,
                         ::testing::Values(DealCase{TrucoMode::PAULISTA_SUJO, 1},
                                           DealCase{TrucoMode::PAULISTA_SUJO, 2},
                                           DealCase{TrucoMode::PAULISTA_LIMPO, 2},
                                           DealCase{TrucoMode::MINEIRO, 1}));

// Which seats show the waiting spinner after a truco call, by who calls.
TEST(TurnVisualManager, TrucoSpinnersOnlyOverTheOtherSidesSeatsThatAreNotLocal) {
    // With two seats a call by the rival opens no spinner, because the only seat that must answer
    // is local. With four, a call by the local player opens two and a rival's call opens one, over
    // the partner.
    for (int teamSize : {1, 2}) {
        OfflineTable t({TrucoMode::PAULISTA_SUJO, teamSize});
        DealFirstHand(t);
        auto& s = *t.scene;
        auto* local = s.players->LocalPlayer();
        ASSERT_TRUE(local);
        for (auto* caller : s.turn->Players()) {
            SCOPED_TRACE("team size " + std::to_string(teamSize) + " caller seat " +
                         std::to_string(s.turn->GetPlayerId(caller)));
            // Removes the spinners of the previous caller, which would otherwise be counted for
            // this one.
            for (auto* seat : s.turn->Players())
                dynamic_cast<TrucoCharacter*>(seat->Character())->Balloon()->HideImmediate();
            // Called on the visuals directly, so the engine's own rules about who may raise do not
            // limit the callers tried.
            s.visuals->RaiseTruco(caller, TurnPoints::NORMAL, 15);
            for (auto* seat : s.turn->Players()) {
                const bool expected = seat->Team != caller->Team && seat != local;
                EXPECT_EQ(dynamic_cast<TrucoCharacter*>(seat->Character())->Balloon()->SpinnerShown(),
                          expected)
                    << "seat " << s.turn->GetPlayerId(seat);
            }
        }
    }
}

// A new master republishes the hand; the table is rebuilt from it.
TEST(TurnVisualManager, RecoveryKeepsOnlyTheRunningRoundsCardsOnTheTable) {
    struct Case {
        int played;
        int onTable;
    };
    // Four seats make a round of four cards. After 3 plays all 3 are still on the table, after 4
    // or 8 the round is complete and none is, and after 5 only the last remains.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 0}, Case{5, 1}, Case{8, 0}}) {
        SCOPED_TRACE("played " + std::to_string(c.played));
        OfflineTable t({TrucoMode::PAULISTA_SUJO, 2});
        DealFirstHand(t);
        auto& s = *t.scene;
        auto cards = s.turn->TurnCards;
        // One covered card among those played in the running round.
        std::vector<std::int32_t> used;
        // Play goes round the seats, each using its next slot. For i = 5 this gives (5 % 4) * 3 +
        // 5 / 4 = 4, which is seat 1, slot 1.
        for (int i = 0; i < c.played; ++i) used.push_back((i % 4) * 3 + i / 4);
        const int covered = c.played > 0 ? used.back() : -1;
        // A covered card reaches the recovery as CardData::Null. It is the last one played, so it
        // belongs to the running round whenever that round has cards.
        if (covered >= 0 && c.onTable > 0) cards[static_cast<size_t>(covered)] = CardData::Null;
        s.visuals->RecoverTurn(TurnRecoverPoint::NEXT_MOVE, GameTeam::NONE, s.turn->Players()[0],
                               s.turn->Players()[1], cards, used, -1, GameTeam::NONE);
        ASSERT_EQ(static_cast<int>(s.visuals->TableCards().size()), c.onTable);
        for (auto& ref : s.visuals->TableCards()) {
            ASSERT_TRUE(ref);
            // The recovered order, again written as a number, tells these cards from ones laid
            // down by a normal play.
            EXPECT_EQ(ref->SortingOrder(), 25);
            EXPECT_TRUE(ref->gameObject().activeSelf());
        }
        // Twelve is four seats with three slots each; the turned card is checked separately below.
        for (int i = 0; i < 12; ++i) {
            auto* seat = s.turn->Players()[static_cast<size_t>(i / 3)];
            auto* card = dynamic_cast<TableCard*>(seat->Cards()[static_cast<size_t>(i % 3)].Get());
            ASSERT_TRUE(card);
            // For a card that was not played, find returns the end and k equals the size of the
            // list, which the next line uses.
            const auto k = std::find(used.begin(), used.end(), i) - used.begin();
            const bool played = k < static_cast<long>(used.size());
            EXPECT_EQ(card->Used, played);
            // The first play of the running round is at played / 4 * 4: with 5 plays that is 4, so
            // plays 0 to 3 must be hidden.
            const bool shownOnTable = played && k >= c.played / 4 * 4;
            EXPECT_EQ(card->gameObject().activeSelf(), !played || shownOnTable) << "card " << i;
            // Two kinds of card keep their face hidden: those not lying on the table, hands
            // included, and the covered one that does.
            EXPECT_EQ(card->ContentVisible(), shownOnTable && i != covered) << "card " << i;
        }
        ASSERT_TRUE(s.visuals->TurnCard());
    }
}

// Rebuilt at the start of a hand at match point: the waiting balloons come back, with the partner's
// cards when it is the local team that decides.
TEST(TurnVisualManager, RecoveryAtTheStartShowsTheMatchPointBalloonsAgain) {
    // Both sides are tried because the spinner appears in either case, but the cards only for the
    // local team.
    for (bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "the local team at match point" : "the rivals at match point");
        OfflineTable t({TrucoMode::PAULISTA_SUJO, 2});
        DealFirstHand(t);
        auto& s = *t.scene;
        auto* local = s.players->LocalPlayer();
        const GameTeam team =
            ours ? local->Team : (local->Team == GameTeam::TEAM_1 ? GameTeam::TEAM_2 : GameTeam::TEAM_1);
        // Nothing has been played yet, so the used list is empty and every hand is rebuilt in
        // full.
        s.visuals->RecoverTurn(TurnRecoverPoint::START_TURN, team, s.turn->Players()[0], s.turn->Players()[1],
                               s.turn->TurnCards, {}, -1, GameTeam::NONE);
        for (auto* seat : s.turn->Players()) {
            auto* balloon = dynamic_cast<TrucoCharacter*>(seat->Character())->Balloon();
            // The local seat shows no spinner even when its own team decides, which leaves only
            // the partner; for the rivals both seats wait.
            const bool waits = seat->Team == team && seat != local;
            EXPECT_EQ(balloon->SpinnerShown(), waits) << "seat " << s.turn->GetPlayerId(seat);
            auto* cards = balloon->maoOnzePlayerView.Get();
            // A missing card view counts as not shown, so the comparison also holds for seats
            // without one.
            EXPECT_EQ(cards && cards->IsShown(), waits && ours) << "seat " << s.turn->GetPlayerId(seat);
        }
    }
}

// A deck animation that never reaches its state holds nothing up: the cards go out after the wait
// gives up.
TEST(TurnVisualManager, ADeckThatNeverShufflesStillDeals) {
    OfflineTable t({TrucoMode::PAULISTA_SUJO, 1});
    auto& s = *t.scene;
    // With no controller the animator cannot enter the shuffle state, so only the time limit can
    // end the wait. This must happen before the match starts.
    s.visuals->_AnimDeckOnTable->SetController(nullptr);
    const double seconds = DealFirstHand(t);
    // The lower bound proves that the wait ran to its limit. The upper one leaves five seconds for
    // two hands of three cards and would fail if the deal were held up for much longer.
    EXPECT_GE(seconds, TurnVisualManager::kAnimationWaitSeconds);
    EXPECT_LT(seconds, TurnVisualManager::kAnimationWaitSeconds + 5);
    // The rest of the hand goes on: the first move is asked for.
    EXPECT_TRUE(t.world.RunUntil(
        [&] { return s.turn->TurnPlayedCards.size() >= 1 || s.controls.controller->MovePending(); }, 30));
}

}  // namespace
}  // namespace Varnel::Games
