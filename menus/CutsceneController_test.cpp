/*
 * Drives the story through its buttons' click events on a simulated clock and checks the labels,
 * the balloon's state, the sounds played and the hook counters. Each scenario works on a fresh
 * Story, whose constructor has already run one frame, so the first page is open and in its pause
 * when the checks begin. Frame length sets the pace: 1/60 second is longer than the 0.01 second
 * character step, so by default a character takes a whole frame.
 */
#include "menus/CutsceneController.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "menus/LoginScreens.h"
#include "menus/LoginTexts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace {

using platform::engine::testing::TestWorld;
namespace T = LoginTexts;

// The story built as the login scene builds it, its ways counted instead of taken.
struct Story {
    explicit Story(float frameDelta = 1.0f / 60.0f) : world(TestWorld::Settings{.frameDelta = frameDelta}) {
        hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Type_text, Sound::Button_click_in});
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        story = LoginScreens::BuildStory(world, *canvas);
        // The hooks go in before the first frame because Start calls resetPlayerLocal there; set
        // later, resets would stay 0.
        story->resetPlayerLocal = [this] { ++resets; };
        story->seeTutorial = [this] { ++tutorials; };
        story->clearAllData = [this] { ++clears; };
        story->goToLogin = [this] { ++logins; };
        world.RunFrames(1);
    }

    std::string Dialog() const { return story->_dialog->text(); }
    std::string Counter() const { return story->_buttonText->text(); }
    std::string Balloon() const { return story->_animBalloon->currentStateName(); }
    void Tap() { story->_nextCutsceneButton->onClick.Invoke(); }
    bool Typing() const { return story->_isTextStarted; }
    // Runs until the page's text is all shown and its run has ended.
    void FinishPage() {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(world.RunUntil([&] { return !Typing(); }, 5));
    }
    std::string Page(int index) const { return std::string(T::kStoryPages[static_cast<std::size_t>(index)]); }

    // Declared before scope and the probe, so the world is built first and destroyed after both.
    TestWorld world;
    platform::engine::World::Scope scope{world};
    platform::engine::GameObject* hub = nullptr;
    framework::testing::SoundProbe sounds;
    CutsceneController* story = nullptr;
    int resets = 0, tutorials = 0, clears = 0, logins = 0;
};

TEST(CutsceneController, TheFirstPageStartsAfterAOneSecondPauseWithTheLocalPlayerReset) {
    Story s;
    EXPECT_EQ(s.resets, 1);
    EXPECT_EQ(s.Counter(), "1/7");
    // With the constructor's frame this makes about 0.97 seconds, just short of the 1 second
    // pause.
    s.world.RunFor(0.95f);
    EXPECT_EQ(s.Dialog(), "") << "nothing is typed during the pause";
    const double start = s.world.clock().time();
    ASSERT_TRUE(s.world.RunUntil([&] { return !s.Dialog().empty(); }, 1));
    EXPECT_NEAR(s.world.clock().time() - start, 0.05, 0.05);
    // At 60 frames a second a step takes a frame: one character each.
    for (int i = 1; i < 5; ++i) {
        const auto before = s.Dialog().size();
        s.world.RunFrames(1);
        // size() counts bytes, so a growth of one per frame relies on the page opening with
        // single-byte characters.
        EXPECT_EQ(s.Dialog().size(), before + 1);
    }
    EXPECT_EQ(s.Balloon(), "Typing");
    s.FinishPage();
    EXPECT_EQ(s.Dialog(), s.Page(0));
    // The Stop trigger is set as the run ends; the animator gets a frame to act on it.
    s.world.RunFrames(1);
    EXPECT_EQ(s.Balloon(), "Idle") << "the balloon stops when the text is complete";
}

TEST(CutsceneController, OnAFastClockACharacterTakesTenMilliseconds) {
    Story s(0.002f);
    ASSERT_TRUE(s.world.RunUntil([&] { return !s.Dialog().empty(); }, 2));
    const auto first = s.Dialog().size();
    // A 0.01 second step is five frames of 0.002, so 0.2 seconds give about 20 characters; one
    // either way allows for rounding.
    s.world.RunFor(0.2f);
    const auto typed = s.Dialog().size() - first;
    EXPECT_GE(typed, 19u);
    EXPECT_LE(typed, 21u);
}

TEST(CutsceneController, ATapWhileTypingCompletesThePageAndTheNextTapTurnsIt) {
    Story s;
    // One second of pause and about 0.2 of typing: roughly a dozen characters, well inside the
    // page.
    s.world.RunFor(1.2f);
    ASSERT_TRUE(s.Typing());
    ASSERT_LT(s.Dialog().size(), s.Page(0).size());
    s.Tap();
    s.world.RunFrames(1);
    EXPECT_EQ(s.Dialog(), s.Page(0)) << "the whole text at the next step";
    EXPECT_EQ(s.Counter(), "1/7") << "the page stays";
    s.world.RunFrames(1);
    s.Tap();
    EXPECT_EQ(s.Counter(), "2/7");
    s.world.RunFrames(2);
    EXPECT_FALSE(s.Dialog().empty()) << "later pages type at once";
    // rfind with position 0 matches only at the start, so this checks that the dialog is a prefix
    // of page 2.
    EXPECT_EQ(s.Page(1).rfind(s.Dialog(), 0), 0u) << "page 2's text";
}

TEST(CutsceneController, ASecondTapBeforeTheCompletedRunEndsStillTypesTheNewPage) {
    Story s;
    s.world.RunFor(1.2f);
    s.Tap();  // completes page 1; its run ends at its next step
    // No frame runs between the taps, so the first run is still marked as started and NextCutscene
    // has to stop it before typing page 2.
    s.Tap();  // turns the page at once
    EXPECT_EQ(s.Counter(), "2/7");
    s.FinishPage();
    EXPECT_EQ(s.Dialog(), s.Page(1));
}

TEST(CutsceneController, AfterTheSeventhPageTheChoiceReplacesTheBalloonAndTheNextButton) {
    Story s;
    // The seventh tap, made on the last page, moves the index to 7 and opens the choice, so the
    // panel is checked as hidden before each tap.
    for (int page = 0; page < T::kStoryPageCount; ++page) {
        s.FinishPage();
        EXPECT_EQ(s.Dialog(), s.Page(page));
        EXPECT_EQ(s.Counter(), std::to_string(page + 1) + "/7");
        EXPECT_FALSE(s.story->SkipPanel->activeSelf());
        s.Tap();
    }
    s.world.RunFrames(1);
    EXPECT_EQ(s.Counter(), "7/7");
    EXPECT_FALSE(s.story->_nextCutsceneButton->gameObject().activeSelf());
    EXPECT_TRUE(s.story->SkipPanel->activeSelf());
    EXPECT_EQ(s.Balloon(), "Hidden");
}

TEST(CutsceneController, TheTypingSoundBeatsEveryTenthOfASecondAcrossPages) {
    Story s;
    s.FinishPage();
    EXPECT_GE(s.sounds.Played(Sound::Type_text), 1);
    const float carried = s.story->timerSound;
    s.Tap();
    // Compared before another frame runs, since Update would add to the timer.
    EXPECT_FLOAT_EQ(s.story->timerSound, carried) << "the beat is not reset by a new page";
    s.sounds.Clear();
    // Thirty frames at six or seven a beat give four or five beats, and the carried time can add
    // one. Page 2 must be long enough to keep typing through most of this.
    s.world.RunFor(0.5f);
    const int beats = s.sounds.Played(Sound::Type_text);
    EXPECT_GE(beats, 4);
    EXPECT_LE(beats, 6);
}

enum class Way { See, Skip, Login };

// The counts expected after all the clicks. Skip has no hook here, so its row is all zeros and
// newScene shows that it was taken.
struct WayCase {
    Way first;
    int tutorials, clears, logins;
};

TEST(CutsceneController, TheFirstWayTakenIsTheOnlyOne) {
    const WayCase cases[] = {{Way::See, 1, 0, 0}, {Way::Skip, 0, 0, 0}, {Way::Login, 0, 1, 1}};
    for (const auto& c : cases) {
        Story s;
        auto take = [&](Way way) {
            auto& button = way == Way::See    ? s.story->_SeeTutorialButton
                           : way == Way::Skip ? s.story->_SkipTutorialButton
                                              : s.story->_GoToLoginButton;
            // Invoking the event directly reaches the handler even on a disabled button, so the
            // newScene flag is what refuses the later clicks.
            button->onClick.Invoke();
        };
        take(c.first);
        // Includes the first way again, so a repeated click on the same button is covered too.
        for (auto other : {Way::See, Way::Skip, Way::Login}) take(other);
        EXPECT_EQ(s.tutorials, c.tutorials);
        EXPECT_EQ(s.clears, c.clears);
        EXPECT_EQ(s.logins, c.logins);
        EXPECT_TRUE(s.story->newScene);
        EXPECT_FALSE(s.story->_SeeTutorialButton->interactable());
        EXPECT_FALSE(s.story->_SkipTutorialButton->interactable());
        EXPECT_FALSE(s.story->_GoToLoginButton->interactable());
    }
}

}  // namespace
