/*
 * Checks the seat's controls one behaviour at a time: dealt cards, single answers, tutorial
 * gating, button clicks, vibration, closing requests and the tilt of the hand. Most tests build a
 * fresh ControlsTestWorld, deal, ask for a move and then touch the screen, in that order, because
 * a touch without a pending request sends nothing. Results are read from the answers the world
 * records and from the call counters on the tutorial. The gating rules are a table of cases run
 * through one parameterised test.
 */
#include "table/controls/UIPlayerController.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "framework/sound/testing/SoundProbe.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "table/controls/HandsCardController.h"
#include "table/controls/testing/ControlsTestWorld.h"

namespace Varnel::Games {
namespace {

using platform::engine::Vector2;
using testing::ControlsTestWorld;

TEST(UIPlayerController, ShowsEachReceivedCardWithItsFaceAndTheTableBack) {
    ControlsTestWorld w;
    // The two colours differ in green, 1 against 0.8, so the check on color.g below proves that
    // the second entry was used.
    w.controller->cardColor = {platform::engine::Color::White(),
                               platform::engine::Color{0.9f, 0.8f, 0.7f, 1}};
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.Card(i).gameObject().activeSelf()) << "hidden before the deal";
    w.Deal();
    ASSERT_TRUE(w.looks->DeckSprite()) << "the table's back is taken when the first card comes";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto& card = w.Card(i);
        EXPECT_TRUE(card.gameObject().activeSelf());
        // Deal puts the ace of suit i in slot i, so the same cast finds the face expected there.
        auto face = w.looks->LoadCard(0, CardNumber::AS, static_cast<CardSuit>(i));
        ASSERT_TRUE(face);
        EXPECT_EQ(card.backupCard, face);
        EXPECT_EQ(card.cardImage.Get()->sprite, face);
        EXPECT_EQ(card.backgroundCard, w.looks->DeckSprite());
        EXPECT_FLOAT_EQ(card.cardImage.Get()->color.g, 0.8f);
        EXPECT_EQ(card.cardIndex, i);
    }
    // One start call for each card received.
    EXPECT_EQ(w.tutorial->startCalls, 3);
}

TEST(UIPlayerController, SlotsOutsideTheHandChangeNothing) {
    ControlsTestWorld w;
    // The values just below and just above the valid slots 0 to 2, and one far outside them.
    for (int slot : {-1, 3, 1000}) {
        w.controller->OnReceiveCard(slot, CardData(CardNumber::KING, CardSuit::CUBS));
        w.controller->OnUseCard(slot);
        w.controller->CardClick(slot, false);
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.Card(i).gameObject().activeSelf());
    EXPECT_FALSE(w.looks->DeckSprite()) << "no card came";
    EXPECT_EQ(w.tutorial->startCalls, 0);
}

TEST(UIPlayerController, UsedAndClearedCardsAreHidden) {
    ControlsTestWorld w;
    w.Deal();
    // The request turns the action group on, so finding it off after OnUseCard shows that using a
    // card switched it off.
    w.AskMove();
    w.controller->OnUseCard(1);
    EXPECT_FALSE(w.Card(1).gameObject().activeSelf());
    EXPECT_TRUE(w.Card(0).gameObject().activeSelf());
    EXPECT_FALSE(w.controller->_actionsGroup.Get()->interactable);
    w.controller->ClearCards();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.Card(i).gameObject().activeSelf());
}

TEST(UIPlayerController, AMoveIsAnsweredOnce) {
    ControlsTestWorld w;
    w.Deal();
    w.AskMove();
    EXPECT_TRUE(w.controller->_actionsGroup.Get()->interactable);
    // The first tap uses up the request. The second tap and the direct CardClick then find no
    // pending move, so the single answer stays the one for slot 0.
    w.Touch(0, {});
    w.Touch(2, {});
    w.controller->CardClick(1, false);
    ASSERT_EQ(w.answers.size(), 1u);
    EXPECT_EQ(w.answers[0], MoveAnswer(MoveAnswerId::PLAY, 0, false));
    EXPECT_FALSE(w.controller->MovePending());
    EXPECT_FALSE(w.controller->_actionsGroup.Get()->interactable);
    EXPECT_EQ(w.tutorial->continueCalls, 3) << "every answer, pending or not, moves the tutorial on";
}

TEST(UIPlayerController, TrucoButtonFollowsTheMove) {
    struct Case {
        const char* name;
        bool ask;
        bool canTruco;
        bool interactable;
    };
    // The button needs both a pending move and permission for truco. Each case is also tapped, so
    // a button that looked disabled but still answered would fail.
    for (auto c : {Case{"no move asked", false, true, false}, Case{"truco not allowed", true, false, false},
                   Case{"truco allowed", true, true, true}}) {
        SCOPED_TRACE(c.name);
        ControlsTestWorld w;
        w.Deal();
        if (c.ask) w.AskMove(c.canTruco);
        EXPECT_EQ(w.controller->_trucoButton.Get()->IsInteractable(), c.interactable);
        w.TapButton(w.controller->_trucoButton);
        if (c.interactable) {
            ASSERT_EQ(w.answers.size(), 1u);
            EXPECT_EQ(w.answers[0], MoveAnswer(MoveAnswerId::TRUCO));
        } else {
            EXPECT_TRUE(w.answers.empty());
        }
    }
}

enum class Action { Truco, GiveUp, TapCard, CoverCard };

// One gating case: an empty sent means that no answer may go out, and continues is the number of
// times the tutorial must be moved on.
struct TutorialCase {
    std::string name;
    KindOfTutorial kind;
    int step;
    Action action;
    std::optional<MoveAnswer> sent;
    int continues;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TutorialCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialGating : public ::testing::TestWithParam<TutorialCase> {};

TEST_P(TutorialGating, AnswersOnlyAtItsSteps) {
    const auto& c = GetParam();
    ControlsTestWorld w;
    w.Deal();
    // Index 1 is the second round, so the cover cases run where a card may be covered.
    w.turns->TurnRound = 1;
    // Kind and step are set before the move is asked for, so the request already meets the
    // tutorial in that state.
    w.tutorial->kindOfTutorial = c.kind;
    w.tutorial->tutorialIndex = c.step;
    w.AskMove();
    switch (c.action) {
        case Action::Truco:
            w.TapButton(w.controller->_trucoButton);
            break;
        case Action::GiveUp:
            w.TapButton(w.controller->_giveUpButton);
            break;
        case Action::TapCard:
            w.Touch(0, {});
            break;
        case Action::CoverCard:
            // A single sideways step of 20 makes the touch a cover instead of a tap.
            w.Touch(0, {{20, 0}});
            break;
    }
    if (c.sent) {
        ASSERT_EQ(w.answers.size(), 1u);
        EXPECT_EQ(w.answers[0], *c.sent);
    } else {
        EXPECT_TRUE(w.answers.empty());
    }
    // Checked apart from the answer, because the two do not go together: a cover at its step moves
    // the tutorial on and sends nothing, and a truco at its step moves it on twice.
    EXPECT_EQ(w.tutorial->continueCalls, c.continues);
}

const MoveAnswer kTruco(MoveAnswerId::TRUCO);
const MoveAnswer kGiveUp(MoveAnswerId::GIVE_UP);
const MoveAnswer kPlay0(MoveAnswerId::PLAY, 0, false);
constexpr auto kNone = KindOfTutorial::none;
constexpr auto kFirst = KindOfTutorial::firstTutorial;
constexpr auto kMineiro = KindOfTutorial::mineiroTutorial;

// The steps are tested on both sides of a limit: in the first tutorial truco is held at 15 and
// sent at 16, and a plain tap is held at 10 and played at 11. The same step 10 with kind none
// plays the card, so the index counts only while a tutorial runs. The last argument names each
// test after its case, so names must be unique and limited to characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialGating,
    ::testing::Values(TutorialCase{"TrucoOutsideTutorial", kNone, 0, Action::Truco, kTruco, 1},
                      TutorialCase{"TrucoBeforeItsStep", kFirst, 15, Action::Truco, std::nullopt, 0},
                      TutorialCase{"TrucoAtItsStep", kFirst, 16, Action::Truco, kTruco, 2},
                      TutorialCase{"TrucoInRulesTutorial", kMineiro, 3, Action::Truco, std::nullopt, 0},
                      TutorialCase{"GiveUpOutsideTutorial", kNone, 0, Action::GiveUp, kGiveUp, 1},
                      TutorialCase{"GiveUpInTutorial", kFirst, 16, Action::GiveUp, std::nullopt, 0},
                      TutorialCase{"DropAtCoverStep", kFirst, 10, Action::TapCard, std::nullopt, 0},
                      TutorialCase{"CoverAtCoverStep", kFirst, 10, Action::CoverCard, std::nullopt, 1},
                      TutorialCase{"DropAfterCoverStep", kFirst, 11, Action::TapCard, kPlay0, 1},
                      TutorialCase{"CoverOutsideTutorial", kNone, 10, Action::CoverCard, std::nullopt, 0},
                      TutorialCase{"DropAfterSkipAtCoverStep", kNone, 10, Action::TapCard, kPlay0, 1}),
    [](const auto& info) { return info.param.name; });

TEST(UIPlayerController, TheActionButtonsClickOnlyWhenTheyAnswer) {
    struct Case {
        const char* name;
        KindOfTutorial kind;
        int step;
        bool truco;
        int clicks;
    };
    // The held cases pick steps at which the button may not answer: truco at 3, and give up at 16,
    // where truco itself would be let through. They must stay silent, so a click is heard exactly
    // when an answer goes out.
    for (auto c :
         {Case{"truco", KindOfTutorial::none, 0, true, 1}, Case{"give up", KindOfTutorial::none, 0, false, 1},
          Case{"held truco", KindOfTutorial::firstTutorial, 3, true, 0},
          Case{"held give up", KindOfTutorial::firstTutorial, 16, false, 0}}) {
        SCOPED_TRACE(c.name);
        ControlsTestWorld w;
        // The probe is in place before the first tap, so no click is missed.
        framework::testing::SoundProbe sound(*w.hub, {Sound::Button_click_in});
        w.tutorial->kindOfTutorial = c.kind;
        w.tutorial->tutorialIndex = c.step;
        w.Deal();
        w.AskMove();
        w.TapButton(c.truco ? w.controller->_trucoButton : w.controller->_giveUpButton);
        EXPECT_EQ(sound.Played(Sound::Button_click_in), c.clicks);
    }
}

TEST(UIPlayerController, VibratesOnRequestsOnlyWhenTheSettingIsOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        ControlsTestWorld w;
        w.settings->SetVibration(on);
        w.AskMove();
        w.controller->TrucoRequested({}, [](TrucoAnswerId) {});
        w.controller->MatchPointRequested({}, [](bool) {});
        w.controller->Vibrate();
        // Four with the setting on: the move, the truco request, the match-point request and the
        // direct call.
        EXPECT_EQ(w.vibrations, on ? 4 : 0);
    }
}

TEST(UIPlayerController, ClearRequestsClosesTheAnswerPanelWithoutAnswering) {
    ControlsTestWorld w;
    int calls = 0;
    TrucoInfo info;
    info.Timer = 15;
    w.controller->TrucoRequested(info, [&](TrucoAnswerId) { ++calls; });
    w.RunFrames(1);
    ASSERT_TRUE(w.panel->shown());
    w.controller->ClearRequests();
    EXPECT_FALSE(w.panel->shown());
    // Runs past the 15 set in Timer, so a request still alive behind the closed panel would have
    // time to answer and raise calls.
    w.RunFor(20);
    EXPECT_EQ(calls, 0);
}

TEST(HandsCardController, TiltsEveryCardBackByTheSlider) {
    ControlsTestWorld w;
    auto& first = w.Card(0).transform();
    // Non-zero y and z show that the slider changes x alone and keeps the card's other angles.
    first.setLocalEulerAngles({0, 12, 3});
    w.controls.hands->_slider.Get()->setValue(0.5f);
    for (auto& ref : w.controls.hands->cards)
        EXPECT_FLOAT_EQ(ref.Get()->transform().localEulerAngles().x, -5);
    EXPECT_FLOAT_EQ(first.localEulerAngles().y, 12);
    EXPECT_FLOAT_EQ(first.localEulerAngles().z, 3);
}

}  // namespace
}  // namespace Varnel::Games
