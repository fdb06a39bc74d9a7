/*
 * Plays whole tutorials on a simulated table and checks what the player would see and could touch.
 * The saved mode and variant are handed to the table before it is built, because the tutorial is
 * chosen on wake; dealing then starts it, and continue presses or answered moves carry it on.
 * After each action the tests read the balloon text, the fingers' parents, the card looks and the
 * held controls from the real overlay. Time is simulated too, so the wait between clicks and the
 * pause after a played card are measured on the table's clock.
 */
#include "table/tutorial/TutorialView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/hub/testing/MemoryRecords.h"
#include "framework/panels/BaseView.h"
#include "framework/services/VNAnalytics.h"
#include "platform/anim/Animator.h"
#include "platform/backend/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/chat/GameInteractionsView.h"
#include "table/controls/testing/ControlsTestWorld.h"
#include "table/tutorial/TutorialTexts.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;

// Stands in for the sign-in choice: counts its openings.
class SignInChoice : public BaseView {
  public:
    // Tests compare this with exact numbers, so a second opening is noticed as well as a missing
    // one.
    int opened = 0;

  protected:
    void CheckOpenPanel() override { ++opened; }
    void CheckClosePanel() override {}
};

// The local controls with the real overlay, the quick-chat pair and the sign-in choice, on a hub whose
// records hold the saved game mode and variant.
class TutorialTable : public testing::ControlsTestWorld {
  public:
    // The defaults choose the first tutorial. The saved choice goes to the base constructor, since
    // it must be in the records before the tutorial component wakes; the overlay, the chats and
    // the sign-in view are attached afterwards, before a test deals.
    explicit TutorialTable(const std::string& gameMode = "TUTORIAL", const std::string& trucoMode = "NONE")
        : ControlsTestWorld(Saved(gameMode, trucoMode)) {
        view = tutorial;
        view->BuildOverlay(*this, canvas->gameObject());
        auto chats = GameInteractionsView::BuildPair(canvas->gameObject(), {});
        view->gameInteractionsViewRed = chats[0];
        view->gameInteractionsViewBlue = chats[1];
        auto* panel = CreateGameObject("LoginGameAccountView", &canvas->gameObject());
        panel->AddComponent<platform::ui::RectTransform>();
        signIn = panel->AddComponent<SignInChoice>();
        signIn->Init();
        view->loginGameAccountView = signIn;
        // A layout pass and one frame run here, so a test starts with the rects in place.
        canvas->UpdateLayout();
        RunFrames(1);
    }

    // Static because it is called for the base constructor's argument, before this object exists.
    // The strings are captured by value, as the returned function runs after this call has ended.
    static std::function<void(GameObject&)> Saved(std::string gameMode, std::string trucoMode) {
        return [gameMode, trucoMode](GameObject& hub) {
            hub.AddComponent<MemoryRecords>()->SetMatchChoice(gameMode, trucoMode);
            hub.AddComponent<VNAnalytics>();
        };
    }

    // A click on the continue area once the last step is old enough to count.
    void Click() {
        // 0.45 s is just above the 0.4 s that must lie between two steps, so this click is not
        // dropped for coming too early.
        RunFor(0.45f);
        ClickNow();
    }
    // Presses without waiting, for tests that set the gap themselves. The press goes straight to
    // the button, so no screen position is involved.
    void ClickNow() {
        if (auto* button = view->_ClickButton.Get()) button->Press();
        RunFrames(1);
    }
    // Asks for the whole hierarchy, so a finger that is switched on under a hidden parent still
    // counts as hidden.
    bool Shown(const platform::engine::Ref<platform::anim::Animator>& finger) {
        return finger.Get() && finger.Get()->gameObject().activeInHierarchy();
    }
    // The anchor a finger stands under (1-based), 0 when it is hidden.
    int FingerAt(const platform::engine::Ref<platform::anim::Animator>& finger,
                 const std::vector<platform::engine::Ref<platform::ui::RectTransform>>& anchors) {
        if (!Shown(finger)) return 0;
        auto* parent = finger.Get()->gameObject().parent();
        for (int i = 0; i < static_cast<int>(anchors.size()); ++i)
            if (&anchors[i].Get()->gameObject() == parent) return i + 1;
        // A visible finger under some other parent gives -1, which equals no expected anchor and
        // so fails the comparison.
        return -1;
    }
    // True needs both halves: the sign the player sees and the button that takes the press.
    bool ContinueOn() {
        return view->_ClickToContinueObj.Get()->activeSelf() && view->_ClickButton.Get()->enabled();
    }
    // Which hand cards take touches, one bit per slot; -1 when a card's look does not say the same.
    int LitCards() {
        // Slot i sets bit i, so with the first two cards lit the result is 1 + 2 = 3, written
        // 0b011 in the tests.
        int mask = 0;
        for (int i = 0; i < 3; ++i) {
            auto* image = Card(i).cardImage.Get();
            // The colour must agree with the touch state: a card that takes touches has to show
            // element 1, one that does not has to show element 0. A bright card that ignores
            // touches therefore gives -1.
            const auto& look = view->OnOffColors[image->raycastTarget ? 1 : 0];
            if (!(image->color == look)) return -1;
            if (image->raycastTarget) mask |= 1 << i;
        }
        return mask;
    }
    std::string Text() { return view->_textBalloon.Get()->text(); }
    bool BalloonShown() { return view->_panelBalloon.Get()->activeSelf(); }
    // The give-up button alone is read here as the sign that the controls are held.
    bool HeldControls() { return !controller->_giveUpButton.Get()->interactable(); }
    // Reads the whole log. When no file was written the stream yields nothing and the result is an
    // empty string, so a search in it finds no event.
    std::string AnalyticsLog() {
        std::ifstream in(persistentDataPath() / platform::backend::LocalAnalytics::kFileName);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TutorialView* view = nullptr;
    SignInChoice* signIn = nullptr;
};

// An unknown variant falls back to the first tutorial, while a mode other than the tutorial one
// gives none whatever the variant says. Each case is checked twice, through the static function
// and through a component that woke with those records.
TEST(TutorialView, TheSavedModeAndVariantChooseTheTutorial) {
    struct Case {
        const char* gameMode;
        const char* trucoMode;
        KindOfTutorial kind;
    };
    for (auto c : {Case{"TUTORIAL", "NONE", KindOfTutorial::firstTutorial},
                   Case{"TUTORIAL", "PAULISTA_SUJO", KindOfTutorial::paulistaDirtyTutorial},
                   Case{"TUTORIAL", "PAULISTA_LIMPO", KindOfTutorial::paulistaCleanTutorial},
                   Case{"TUTORIAL", "MINEIRO", KindOfTutorial::mineiroTutorial},
                   Case{"TUTORIAL", "damaged", KindOfTutorial::firstTutorial},
                   Case{"TROFEU", "MINEIRO", KindOfTutorial::none},
                   Case{"BLACKOUT", "NONE", KindOfTutorial::none}, Case{"", "", KindOfTutorial::none}}) {
        SCOPED_TRACE(std::string(c.gameMode) + "/" + c.trucoMode);
        EXPECT_EQ(TutorialView::KindFromSaved(c.gameMode, c.trucoMode), c.kind);
        TutorialTable t(c.gameMode, c.trucoMode);
        EXPECT_EQ(t.view->kindOfTutorial, c.kind) << "read on wake";
    }
}

// The variant alone must not start anything: the mode here is not the tutorial one, so the deal
// and the click leave the index at 0 and all three cards lit.
TEST(TutorialView, OutsideATutorialDealtCardsStartNothing) {
    TutorialTable t("TROFEU", "PAULISTA_SUJO");
    t.Deal();
    t.Click();
    EXPECT_EQ(t.view->tutorialIndex, 0);
    EXPECT_FALSE(t.BalloonShown());
    EXPECT_EQ(t.LitCards(), 0b111);
    EXPECT_FALSE(t.HeldControls());
}

// What the screen shows once a step of the first tutorial has run.
struct Shown {
    int step;
    // What brings the step on: the deal, a press on the continue area, or an answered move, which
    // for one step takes effect only after a pause.
    enum class By { Deal, Click, Continue, ContinueAndWait } by;
    int fingerUI;    // interface anchor, 0 hidden
    int fingerGame;  // table anchor, 0 hidden
    bool continueOn;
    // One bit per hand slot, as LitCards returns it.
    int litCards;
};

// Walks the 25 steps in order on one table, so each row depends on the rows before it. After the
// last text one more click must end the tutorial, and nothing may start it again.
TEST(TutorialView, TheFirstTutorialWalksItsSteps) {
    using B = Shown::By;
    // A row reached by a move always follows a row with the continue area off. Step 2, for
    // example, lights only card 0 and waits, so step 3 comes from Continue01. The lit cards carry
    // over until a step changes them: 0b001 holds from step 2 to 8, and step 9 adds the second
    // card.
    const Shown steps[] = {
        {0, B::Deal, 0, 0, true, 0},           {1, B::Click, 1, 0, true, 0},
        {2, B::Click, 1, 0, false, 0b001},     {3, B::ContinueAndWait, 0, 1, true, 0b001},
        {4, B::Click, 0, 1, true, 0b001},      {5, B::Click, 0, 2, true, 0b001},
        {6, B::Click, 2, 0, true, 0b001},      {7, B::Click, 0, 0, true, 0b001},
        {8, B::Click, 3, 0, true, 0b001},      {9, B::Click, 3, 0, false, 0b011},
        {10, B::Continue, 0, 0, false, 0b011}, {11, B::Continue, 2, 0, true, 0b011},
        {12, B::Click, 2, 0, true, 0b011},     {13, B::Click, 0, 3, true, 0b011},
        {14, B::Click, 0, 3, true, 0b011},     {15, B::Click, 4, 0, false, 0b011},
        {16, B::Continue, 0, 0, true, 0b011},  {17, B::Click, 0, 0, true, 0b011},
        {18, B::Click, 0, 0, true, 0b011},     {19, B::Click, 5, 0, true, 0b011},
        {20, B::Click, 0, 0, true, 0b011},     {21, B::Click, 6, 0, true, 0b011},
        {22, B::Click, 0, 0, true, 0b011},     {23, B::Click, 0, 0, true, 0b011},
        {24, B::Click, 0, 0, true, 0b011},
    };
    TutorialTable t;
    const auto texts = TutorialTexts::First();
    // Stops the test here on a wrong count, since the loop reads texts up to index 24.
    ASSERT_EQ(texts.size(), 25u);
    auto* red = t.view->gameInteractionsViewRed.Get();
    auto* blue = t.view->gameInteractionsViewBlue.Get();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        switch (s.by) {
            case Shown::By::Deal:
                t.Deal();
                break;
            case Shown::By::Click:
                t.Click();
                break;
            case Shown::By::Continue:
                t.view->Continue01();
                t.RunFrames(1);
                break;
            case Shown::By::ContinueAndWait:
                t.view->Continue01();
                // Slightly longer than the one second pause before step 3.
                t.RunFor(1.05f);
                break;
        }
        // The index names the next step, so while step 0 is on screen it is already 1.
        EXPECT_EQ(t.view->tutorialIndex, s.step + 1);
        EXPECT_EQ(t.Text(), texts[s.step]);
        EXPECT_TRUE(t.BalloonShown());
        EXPECT_EQ(t.FingerAt(t.view->_FingerUIImage, t.view->_rectTutorial), s.fingerUI);
        EXPECT_EQ(t.FingerAt(t.view->_FingerGameImage, t.view->_transformTutorial), s.fingerGame);
        EXPECT_EQ(t.ContinueOn(), s.continueOn);
        EXPECT_EQ(t.LitCards(), s.litCards);
        EXPECT_TRUE(t.HeldControls());
        // Each chat panel is open during a single step, which also proves that the following step
        // closes it again.
        EXPECT_EQ(red->shown(), s.step == 20);
        EXPECT_EQ(blue->shown(), s.step == 22);
        // Where the table waits for a move, clicks do nothing.
        if (!s.continueOn) {
            // This click waits out the delay first, so only the disabled continue area can be what
            // stops it.
            t.Click();
            EXPECT_EQ(t.view->tutorialIndex, s.step + 1) << "the continue area is off";
        }
    }
    EXPECT_EQ(t.signIn->opened, 0);
    // The index is 25 by now, equal to the number of texts, so this click finds no further step
    // and ends the tutorial.
    t.Click();
    EXPECT_EQ(t.view->kindOfTutorial, KindOfTutorial::none);
    EXPECT_TRUE(t.view->endGameCalled);
    EXPECT_FALSE(t.BalloonShown());
    EXPECT_FALSE(t.Shown(t.view->_FingerUIImage));
    EXPECT_FALSE(t.ContinueOn());
    EXPECT_FALSE(t.HeldControls());
    EXPECT_EQ(t.LitCards(), 0b111) << "the hand is free for the rest of the match";
    EXPECT_EQ(t.signIn->opened, 1);
    // The match goes on: later deals, clicks and skips start nothing again.
    t.Deal();
    t.Click();
    t.view->SkiptTutorial();
    // Calls the step check directly, past the buttons, to show that it too stays idle once the
    // kind is none.
    t.view->CheckTutorial(t.view->tutorialIndex);
    EXPECT_EQ(t.signIn->opened, 1);
    EXPECT_EQ(t.view->kindOfTutorial, KindOfTutorial::none);
}

// The deal sets the index to 1 and the first click to 2. A second press after 0 or 0.3 s is
// dropped and leaves 2, while one after 0.45 s gives 3.
TEST(TutorialView, ClicksCloserThanTheDelayAdvanceOneStep) {
    struct Case {
        float gap;
        int index;
    };
    for (auto c : {Case{0.0f, 2}, Case{0.3f, 2}, Case{0.45f, 3}}) {
        SCOPED_TRACE(c.gap);
        TutorialTable t;
        t.Deal();
        t.Click();
        t.RunFor(c.gap);
        t.ClickNow();
        EXPECT_EQ(t.view->tutorialIndex, c.index);
    }
}

// Plays the card through a real touch instead of calling Continue01, so the path from the controls
// to the tutorial is covered as well.
TEST(TutorialView, ThePlayedCardOfStepTwoMovesOnOneSecondLater) {
    TutorialTable t;
    t.Deal();
    t.Click();
    t.Click();
    // Index 3 means that step 2 is showing, the one that lights card 0 and waits for it.
    ASSERT_EQ(t.view->tutorialIndex, 3);
    t.AskMove();
    t.Touch(0, {});
    ASSERT_EQ(t.answers.size(), 1u) << "the lit card was played";
    double played = t.clock().time();
    ASSERT_TRUE(t.RunUntil([&] { return t.view->tutorialIndex == 4; }, 30));
    // The step can only change on a frame, so the time may differ from one second by up to 0.025
    // s.
    EXPECT_NEAR(t.clock().time() - played, 1.0, 1.5 / 60);
    EXPECT_EQ(t.Text(), TutorialTexts::First()[3]);
}

TEST(TutorialView, ADimmedCardTakesNoTouch) {
    TutorialTable t;
    t.Deal();
    t.Click();
    t.Click();
    // A move is asked for first, so the empty answer list comes from the dimmed card and not from
    // a table that expects no move.
    t.AskMove();
    t.Touch(1, {});
    EXPECT_TRUE(t.answers.empty());
    EXPECT_EQ(t.view->tutorialIndex, 3);
}

// Skips through the button itself, then calls the skip again directly. The first tutorial is left
// while an interface finger is showing and the other while a table finger is, so both have to be
// hidden by the skip.
TEST(TutorialView, SkippingEndsTheTutorialOnce) {
    struct Case {
        const char* trucoMode;
        // Presses, not steps: in the first tutorial those after the second find the continue area
        // off, so the skip comes while step 2 waits for a card. In the other case three presses
        // lead to step 3.
        int clicksBefore;
        // The sign-in choice and the log entry belong to the first tutorial only, so the rules
        // case expects neither.
        bool signIn;
        bool logged;
    };
    for (auto c :
         {Case{"NONE", 4, true, true}, Case{"NONE", 9, true, true}, Case{"MINEIRO", 3, false, false}}) {
        SCOPED_TRACE(std::string(c.trucoMode) + " after " + std::to_string(c.clicksBefore));
        TutorialTable t("TUTORIAL", c.trucoMode);
        t.Deal();
        for (int i = 0; i < c.clicksBefore; ++i) t.Click();
        t.view->_SkipButton.Get()->Press();
        t.RunFrames(1);
        EXPECT_EQ(t.view->kindOfTutorial, KindOfTutorial::none);
        EXPECT_TRUE(t.view->skiped);
        EXPECT_FALSE(t.BalloonShown());
        EXPECT_FALSE(t.Shown(t.view->_FingerUIImage));
        EXPECT_FALSE(t.Shown(t.view->_FingerGameImage));
        EXPECT_FALSE(t.ContinueOn());
        EXPECT_FALSE(t.HeldControls());
        EXPECT_EQ(t.LitCards(), 0b111) << "a skipped tutorial leaves the hand playable";
        EXPECT_EQ(t.signIn->opened, c.signIn ? 1 : 0);
        EXPECT_EQ(t.AnalyticsLog().find("tutorial_skiped") != std::string::npos, c.logged);
        t.AskMove();
        // The third card is one the first tutorial never lights, so its being played shows that
        // the skip released the whole hand.
        t.Touch(2, {});
        EXPECT_EQ(t.answers.size(), 1u);
        t.view->SkiptTutorial();
        EXPECT_EQ(t.signIn->opened, c.signIn ? 1 : 0) << "the second press does nothing";
    }
}

TEST(TutorialView, ASkipOutsideATutorialOnlyFreesTheControls) {
    TutorialTable t("TROFEU", "NONE");
    // Holds the button by hand, as no tutorial has done it here; otherwise the check after the
    // skip would pass without the skip doing anything.
    t.controller->_giveUpButton.Get()->setInteractable(false);
    t.view->SkiptTutorial();
    EXPECT_FALSE(t.HeldControls());
    EXPECT_EQ(t.view->tutorialIndex, 0);
    EXPECT_EQ(t.signIn->opened, 0);
}

// These tutorials only explain: the continue area is on at every step, no move is needed, and the
// end opens no sign-in choice. The last text stays until one more click.
TEST(TutorialView, TheRulesTutorialsShowTheirTextsThenEnd) {
    struct Case {
        const char* trucoMode;
        std::vector<std::string> texts;
        // The table finger's anchor after each step, 0 hidden.
        std::vector<int> finger;
    };
    for (const auto& c : {Case{"PAULISTA_SUJO", TutorialTexts::PaulistaDirty(), {0, 0, 2, 4, 1, 3, 0}},
                          Case{"PAULISTA_LIMPO", TutorialTexts::PaulistaClean(), {0, 0, 2, 4, 4, 1, 3, 0}},
                          Case{"MINEIRO", TutorialTexts::Mineiro(), {0, 0, 4, 1, 1, 3}}}) {
        SCOPED_TRACE(c.trucoMode);
        TutorialTable t("TUTORIAL", c.trucoMode);
        // The loop reads both lists with the same step number, so their lengths must match before
        // it starts.
        ASSERT_EQ(c.finger.size(), c.texts.size());
        t.Deal();
        EXPECT_EQ(t.LitCards(), 0) << "the hand waits for the explanation";
        for (std::size_t step = 0; step < c.texts.size(); ++step) {
            SCOPED_TRACE(step);
            // The deal has already shown text 0, so clicks begin with step 1.
            if (step > 0) t.Click();
            EXPECT_EQ(t.Text(), c.texts[step]);
            EXPECT_TRUE(t.BalloonShown());
            EXPECT_TRUE(t.ContinueOn());
            EXPECT_EQ(t.FingerAt(t.view->_FingerGameImage, t.view->_transformTutorial), c.finger[step]);
        }
        EXPECT_NE(t.view->kindOfTutorial, KindOfTutorial::none);
        t.Click();
        EXPECT_EQ(t.view->kindOfTutorial, KindOfTutorial::none) << "the click after the last text ends it";
        EXPECT_FALSE(t.BalloonShown());
        EXPECT_FALSE(t.Shown(t.view->_FingerGameImage));
        EXPECT_EQ(t.LitCards(), 0b111);
        EXPECT_FALSE(t.HeldControls());
        EXPECT_EQ(t.signIn->opened, 0);
    }
}

// Compares the numbers of opening and closing colour tags in each text. Two openings with one
// closing fail, whereas the order of the tags is not looked at.
TEST(TutorialView, TheTextsKeepNoStrayTags) {
    for (const auto& texts : {TutorialTexts::First(), TutorialTexts::PaulistaDirty(),
                              TutorialTexts::PaulistaClean(), TutorialTexts::Mineiro()})
        for (const auto& text : texts) {
            SCOPED_TRACE(text);
            std::size_t open = 0, close = 0;
            for (auto at = text.find("<color="); at != std::string::npos; at = text.find("<color=", at + 1))
                ++open;
            for (auto at = text.find("</color>"); at != std::string::npos; at = text.find("</color>", at + 1))
                ++close;
            EXPECT_EQ(open, close);
        }
}

}  // namespace
}  // namespace Varnel::Games
