#include "match/engine/BotBrain.h"

#include <gtest/gtest.h>

namespace Varnel::Games {
namespace {

BotHand HandOf(std::initializer_list<int> weights) {
    BotHand h{};
    size_t i = 0;
    for (int w : weights) h[i++] = BotCard{true, w, false};
    return h;
}

BotBrain::Roll Always(int value) {
    return [value] { return value; };
}

BotView View2v2(BotHand mine, BotHand partner) {
    BotView v;
    v.TeamSize = 2;
    v.MyCards = mine;
    v.PartnerCards = {partner};
    return v;
}

TEST(BotBrainTest, CardChoiceExamples) {
    struct Case {
        const char* name;
        BotView view;
        int expectedIndex;
        SmartCard expectedRule;
    };
    std::vector<Case> cases;
    {
        // First to play, the partner holds a manilha: not pé, StartWithKing takes the four.
        auto v = View2v2(HandOf({7, 1, 10}), HandOf({12, 2, 3}));
        cases.push_back({"start with king", v, 1, SmartCard::StartWithKing});
    }
    {
        // The same hand alone at the table makes the bot pé: the three goes.
        BotView v;
        v.MyCards = HandOf({7, 1, 10});
        cases.push_back({"pé in one against one", v, 2, SmartCard::KillWithHighestNormal});
    }
    {
        // Last, the opponent's two on the table, two manilhas in hand: the lower manilha.
        auto v = View2v2(HandOf({13, 12, 3}), HandOf({1, 2, 3}));
        v.RoundMoves = 3;
        v.TableWeight = 9;
        v.TableTeam = GameTeam::TEAM_2;
        cases.push_back({"lowest manilha", v, 1, SmartCard::KillWithLowestManilha});
    }
    {
        // The partner holds the round with a three: the lowest card, whatever the rule.
        auto v = View2v2(HandOf({9, 14, 4}), HandOf({1, 2, 3}));
        v.RoundMoves = 2;
        v.TableWeight = 10;
        v.TableTeam = GameTeam::TEAM_1;
        cases.push_back({"partner holds the round", v, 2, SmartCard::DiscardLowest});
    }
    {
        // Third round, equal weights: KillWithHighest takes the later slot.
        BotView v;
        v.TurnRound = 2;
        v.MyCards = HandOf({6, 6, 2});
        cases.push_back({"later slot of equal ones", v, 1, SmartCard::KillWithHighest});
    }
    {
        // Under the fallback the earlier of equal cards goes.
        BotView v;
        v.TurnRound = 2;
        v.RoundMoves = 1;
        v.TableWeight = 14;
        v.TableTeam = GameTeam::TEAM_2;
        v.MyCards = HandOf({3, 3, 9});
        cases.push_back({"fallback takes the earlier", v, 0, SmartCard::DiscardLowest});
    }
    for (auto& c : cases) {
        auto action = BotAction::None;
        CardResult result;
        BotBrain::DecideMove(c.view, true, true, action, Always(99), &result);
        EXPECT_EQ(result.cardIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(result.smartCard, c.expectedRule) << c.name;
    }
}

TEST(BotBrainTest, CoversAStrongCardThatCannotWin) {
    BotView v;
    v.TurnRound = 2;
    v.RoundMoves = 1;
    v.TableWeight = 12;
    v.TableTeam = GameTeam::TEAM_2;
    v.MyCards = HandOf({9, -1, -1});
    v.MyCards[1].Used = v.MyCards[2].Used = true;
    auto action = BotAction::None;
    CardResult r;
    auto answer = BotBrain::DecideMove(v, false, true, action, Always(99), &r);
    EXPECT_TRUE(r.shouldCover);
    EXPECT_TRUE(answer.Cover);
    EXPECT_FALSE(BotBrain::DecideMove(v, false, false, action, Always(99)).Cover)
        << "not when covering is barred";
}

TEST(BotBrainTest, PartnerRequestsChangeTheNextCardOnce) {
    BotView v;
    v.TurnRound = 2;
    v.MyCards = HandOf({10, 2, 14});
    auto action = BotBrain::ReturnInteraction(VoiceClip::Team, 1, v.MyCards).Action;
    ASSERT_EQ(action, BotAction::Hold);
    CardResult r;
    BotBrain::DecideMove(v, false, false, action, Always(99), &r);
    EXPECT_EQ(r.cardIndex, 1);
    EXPECT_EQ(action, BotAction::None);
    BotBrain::DecideMove(v, false, false, action, Always(99), &r);
    EXPECT_EQ(r.cardIndex, 2);
}

TEST(BotBrainTest, InteractionTable) {
    struct Case {
        int index;
        int best;
        BotAction action;
        bool ok;
        int reply;
    };
    for (auto c : std::vector<Case>{{0, 8, BotAction::Force, true, -1},
                                    {0, 7, BotAction::None, false, 4},
                                    {1, 3, BotAction::Hold, true, -1},
                                    {3, 9, BotAction::Force, false, 1},
                                    {3, 8, BotAction::Hold, false, 0},
                                    {6, 1, BotAction::None, true, -1},
                                    {2, 10, BotAction::None, false, 2},
                                    {4, 9, BotAction::None, false, 5},
                                    {5, 7, BotAction::None, false, 4}}) {
        auto r = BotBrain::ReturnInteraction(VoiceClip::Team, c.index, HandOf({c.best}));
        EXPECT_EQ(r.Action, c.action) << c.index << "/" << c.best;
        EXPECT_EQ(r.OkBalloon, c.ok) << c.index << "/" << c.best;
        EXPECT_EQ(r.ReplyLine, c.reply) << c.index << "/" << c.best;
    }
    EXPECT_FALSE(BotBrain::ReturnInteraction(VoiceClip::Rival, 0, HandOf({10})).Changes);
    EXPECT_FALSE(BotBrain::ReturnInteraction(VoiceClip::Team, 7, HandOf({10})).Changes);
    auto played = HandOf({10});
    played[0].Used = true;
    EXPECT_FALSE(BotBrain::ReturnInteraction(VoiceClip::Team, 0, played).Changes);
}

TEST(BotBrainTest, FirstRoundTrucoAnswerChances) {
    // One ace and one manilha between the partners: accepted outright.
    auto v = View2v2(HandOf({14, 1, 2}), HandOf({8, 1, 2}));
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(99)), TrucoAnswerId::ACCEPT);
    // One card of 8+ and nothing else of 5+: accepted when the draw is at most 15 (16 in 100).
    v = View2v2(HandOf({8, 1, 2}), HandOf({1, 2, 3}));
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(15)), TrucoAnswerId::ACCEPT);
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(16)), TrucoAnswerId::DECLINE);
    // Two of 5+, one of 8+: 81 in 100.
    v = View2v2(HandOf({8, 5, 2}), HandOf({1, 2, 3}));
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(80)), TrucoAnswerId::ACCEPT);
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(81)), TrucoAnswerId::DECLINE);
}

TEST(BotBrainTest, TrucoAnswerRules) {
    // Second round, own team won the first, second to play with the clubs manilha: raise...
    auto v = View2v2(HandOf({14, 1, 2}), HandOf({1, 2, 3}));
    v.TurnRound = 1;
    v.Round1Settled = true;
    v.Round1Winner = GameTeam::TEAM_1;
    v.RoundMoves = 1;
    v.tento = 3;
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(99)), TrucoAnswerId::RAISE_VALUE);
    // ...unless a score with the stake would reach 12.
    v.lastPoint02 = 9;
    EXPECT_EQ(BotBrain::DecideTruco(v, Always(99)), TrucoAnswerId::ACCEPT);

    // Third round, last, W = 12 against B = 10: declined.
    BotView t;
    t.TurnRound = 2;
    t.RoundMoves = 1;
    t.TableWeight = 12;
    t.TableTeam = GameTeam::TEAM_2;
    t.MyCards = HandOf({10});
    EXPECT_EQ(BotBrain::DecideTruco(t, Always(0)), TrucoAnswerId::DECLINE);

    // Second round after a drawn first, first to play: nobody leads, so declined whatever the cards.
    BotView d;
    d.TurnRound = 1;
    d.Round1Settled = true;
    d.Round1Winner = GameTeam::NONE;
    d.MyCards = HandOf({14, 13, 12});
    EXPECT_EQ(BotBrain::DecideTruco(d, Always(0)), TrucoAnswerId::DECLINE);

    // The first tutorial declines every call.
    auto tut = View2v2(HandOf({14, 13, 12}), HandOf({11, 10, 10}));
    tut.Tutorial = KindOfTutorial::firstTutorial;
    EXPECT_EQ(BotBrain::DecideTruco(tut, Always(0)), TrucoAnswerId::DECLINE);
}

TEST(BotBrainTest, TrucoWithTheMove) {
    // Second round after the other team won the first: never a call.
    BotView v;
    v.TurnRound = 1;
    v.Round1Settled = true;
    v.Round1Winner = GameTeam::TEAM_2;
    v.MyCards = HandOf({14, 10, 9});
    auto action = BotAction::None;
    EXPECT_EQ(BotBrain::DecideMove(v, true, false, action, Always(0)).Id, MoveAnswerId::PLAY);

    // Third round, last, a card that beats the table: always a call when allowed.
    BotView t;
    t.TurnRound = 2;
    t.RoundMoves = 1;
    t.TableWeight = 5;
    t.TableTeam = GameTeam::TEAM_2;
    t.MyCards = HandOf({9});
    EXPECT_EQ(BotBrain::DecideMove(t, true, false, action, Always(99)).Id, MoveAnswerId::TRUCO);
    EXPECT_EQ(BotBrain::DecideMove(t, false, false, action, Always(0)).Id, MoveAnswerId::PLAY);
    t.GameMatchPointTeam = GameTeam::TEAM_1;
    EXPECT_EQ(BotBrain::DecideMove(t, true, false, action, Always(0)).Id, MoveAnswerId::PLAY);
}

TEST(BotBrainTest, MatchPointDecision) {
    auto v = View2v2(HandOf({10, 1, 2}), HandOf({14, 1, 2}));
    v.HandMatchPointTeam = GameTeam::TEAM_1;
    EXPECT_TRUE(BotBrain::DecideMatchPoint(v));
    v.MyTeamHaveHuman = true;
    EXPECT_FALSE(BotBrain::DecideMatchPoint(v)) << "leaves it to the human partner";
    v.HandMatchPointTeam = GameTeam::TEAM_BOTH;
    EXPECT_TRUE(BotBrain::DecideMatchPoint(v));
    v.MyCards = HandOf({9, 1, 2});
    EXPECT_FALSE(BotBrain::DecideMatchPoint(v));
}

TEST(BotBrainTest, SignalsAndPlace) {
    EXPECT_EQ(BotBrain::SignalFor(7), StickersSignal::NONE);
    EXPECT_EQ(BotBrain::SignalFor(8), StickersSignal::ACE);
    EXPECT_EQ(BotBrain::SignalFor(14), StickersSignal::CUBS);
    BotView one;
    one.RoundMoves = 1;
    EXPECT_EQ(BotBrain::GetPlayerRound(one), PlayerRound::Last);
    auto two = View2v2({}, {});
    two.RoundMoves = 2;
    EXPECT_EQ(BotBrain::GetPlayerRound(two), PlayerRound::Penult);
}

}  // namespace
}  // namespace Varnel::Games
