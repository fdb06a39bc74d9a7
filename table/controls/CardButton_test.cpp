/*
 * Drives touches on a dealt hand and checks the answer sent, the side shown and the card's size.
 * The table of cases runs through one parameterised body, which sets the round, asks for a move if
 * the case wants one, makes the touches on card 1 in order and then compares. Two single tests
 * cover what the table leaves out: feedback while the finger is still down, and a new card in a
 * turned slot.
 */
#include "table/controls/CardButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "table/controls/testing/ControlsTestWorld.h"

namespace Varnel::Games {
namespace {

using platform::engine::Vector2;
using testing::ControlsTestWorld;

// One case: the state before the touches, then what must hold after the last of them.
struct GestureCase {
    std::string name;
    int round;
    bool movePending;
    // Each offset from the press is one pointer move; the release is at the last.
    std::vector<std::vector<Vector2>> touches;
    // Empty when no answer may be sent; otherwise exactly this one is expected.
    std::optional<MoveAnswer> sent;
    bool faceDown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

class CardGesture : public ::testing::TestWithParam<GestureCase> {};

TEST_P(CardGesture, PlaysOrFlipsAsTheTouchWent) {
    const auto& c = GetParam();
    ControlsTestWorld w;
    w.Deal();
    // CardButton flips only when the round is above 0, so 0 stands for the first round.
    w.turns->TurnRound = c.round;
    if (c.movePending) w.AskMove();
    for (auto& touch : c.touches) w.Touch(1, touch);

    if (c.sent) {
        ASSERT_EQ(w.answers.size(), 1u);
        EXPECT_EQ(w.answers[0], *c.sent);
    } else {
        EXPECT_TRUE(w.answers.empty());
    }
    auto& card = w.Card(1);
    EXPECT_EQ(card.hiddingCard, c.faceDown);
    EXPECT_EQ(card.cardImage.Get()->sprite, c.faceDown ? card.backgroundCard : card.backupCard);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 1) << "a released card is back to its size";
}

const std::vector<Vector2> kTap = {};
const std::vector<Vector2> kDown6 = {{0, -3}, {0, -6}};
// Only the last move passes the limit of 15, so the flip comes at 16.
const std::vector<Vector2> kSideways16 = {{4, 0}, {8, 0}, {12, 0}, {16, 0}};
const std::vector<Vector2> kLeft16 = {{-16, 0}};
// The first move flips. The later -16 and 16 pass the limit too, but changedOnce is set by then,
// so the card ends face down.
const std::vector<Vector2> kTwoFlips = {{16, 0}, {0, 0}, {-16, 0}, {16, 0}};
const std::vector<Vector2> kSidewaysAndDown = {{16, -6}};
// At -6 dropCard goes false; back at 0 it is true again, so the release plays.
const std::vector<Vector2> kDownAndBack = {{0, -6}, {0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Touches, CardGesture,
    ::testing::Values(
        GestureCase{"Tap", 0, true, {kTap}, MoveAnswer(MoveAnswerId::PLAY, 1, false), false},
        GestureCase{"DownSix", 1, true, {kDown6}, std::nullopt, false},
        GestureCase{
            "DownAndBackUp", 1, true, {kDownAndBack}, MoveAnswer(MoveAnswerId::PLAY, 1, false), false},
        GestureCase{
            "SidewaysInFirstRound", 0, true, {kSideways16}, MoveAnswer(MoveAnswerId::PLAY, 1, false), false},
        GestureCase{"SidewaysInSecondRound", 1, true, {kSideways16}, std::nullopt, true},
        GestureCase{"LeftInSecondRound", 2, true, {kLeft16}, std::nullopt, true},
        GestureCase{"SidewaysBelowStart", 1, true, {kSidewaysAndDown}, std::nullopt, false},
        GestureCase{
            "FlipThenTap", 1, true, {kSideways16, kTap}, MoveAnswer(MoveAnswerId::PLAY, 1, true), true},
        GestureCase{"FlipTwiceAcrossTouches",
                    1,
                    true,
                    {kSideways16, kLeft16, kTap},
                    MoveAnswer(MoveAnswerId::PLAY, 1, false),
                    false},
        GestureCase{"TwoFlipsInOneTouch", 1, true, {kTwoFlips}, std::nullopt, true},
        GestureCase{"TapWithNoMovePending", 0, false, {kTap}, std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

TEST(CardGestureFeedback, MovementUnderTheDragThresholdIsSeenWhileHeld) {
    ControlsTestWorld w;
    w.Deal();
    w.AskMove();
    ASSERT_GT(w.input().dragThreshold, 6) << "the case needs motion that starts no drag";
    auto& card = w.Card(0);
    Vector2 start = w.CardCentre(0);
    w.Down(start);
    w.RunFrames(1);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, CardButton::kDropScale);
    EXPECT_TRUE(card.dropCard);
    w.Move(start + Vector2{0, -6});
    // The frame lets Update pick up the move, which is too short to reach OnDrag.
    w.RunFrames(1);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 1);
    EXPECT_FALSE(card.dropCard);
    // Exactly -6 shows that the movement was counted once.
    EXPECT_FLOAT_EQ(card.currentPosition.y - card.startPosition.y, -6);
    w.Up(start + Vector2{0, -6});
    w.RunFrames(1);
    EXPECT_TRUE(w.answers.empty());
}

TEST(CardGestureFeedback, ANewCardComesFaceUp) {
    ControlsTestWorld w;
    w.Deal();
    w.turns->TurnRound = 1;
    // No move is asked for: turning a card needs only a round above 0.
    w.Touch(2, {{16, 0}});
    ASSERT_TRUE(w.Card(2).hiddingCard);
    w.controller->OnReceiveCard(2, CardData(CardNumber::KING, CardSuit::HEARTS));
    EXPECT_FALSE(w.Card(2).hiddingCard);
    EXPECT_EQ(w.Card(2).cardImage.Get()->sprite, w.Card(2).backupCard);
}

}  // namespace
}  // namespace Varnel::Games
