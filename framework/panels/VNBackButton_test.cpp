/*
 * Drives panels, the back stack, the loading overlay and the message dialog together, and checks
 * canvas state, close counts, stack size and the clicks played. Panels are shown in index order,
 * so panels[2] is on top. timeToClose starts at 0 and must exceed 0.4 s, which is why 0.5 s runs
 * come before presses that should count. ClickReturn acts at once, while a held key acts only when
 * frames run.
 */
#include "framework/panels/VNBackButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/BaseView.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"

namespace {
using namespace platform;

// Counts the hook calls, so closed goes up at each Hide, whether or not a stack entry is popped.
// Calling Init in Awake makes the back action before a test can show the panel.
class CountingPanel : public BaseView {
  public:
    int opened = 0, closed = 0;
    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override { ++opened; }
    void CheckClosePanel() override { ++closed; }
};

// A hub with the back stack, the sound service and a few panels, on the stepped clock.
class PanelsTest : public ::testing::Test {
  protected:
    PanelsTest() {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        back = hub->AddComponent<VNBackButton>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Button_click_in, Sound::Button_click_out});
        for (int i = 0; i < 3; ++i) panels.push_back(MakePanel("Panel" + std::to_string(i)));
    }
    CountingPanel* MakePanel(const std::string& name) {
        return world.CreateGameObject(name)->AddComponent<CountingPanel>();
    }
    void ShowAll() {
        for (auto* p : panels) p->Show();
        // Forgets the open clicks, so later counts see only what the test itself causes.
        sounds.Clear();
    }
    void HoldBack() { world.Service<ui::InputService>().KeyDown(ui::Key::Escape); }
    void ReleaseBack() { world.Service<ui::InputService>().KeyUp(ui::Key::Escape); }
    int Count(Sound sound) const { return sounds.Played(sound); }
    std::vector<int> Closed() const {
        std::vector<int> out;
        for (auto* p : panels) out.push_back(p->closed);
        return out;
    }

    engine::testing::TestWorld world;
    // Declared after world, so it is built from a finished world and destroyed before it.
    engine::World::Scope scope{world};
    VNBackButton* back = nullptr;
    std::vector<CountingPanel*> panels;
    framework::testing::SoundProbe sounds;
};

TEST_F(PanelsTest, ShowAndHideMoveTheCanvasTheStackAndTheClicks) {
    auto* p = panels[0];
    p->Show();
    EXPECT_EQ(p->Canvas()->alpha, 1);
    EXPECT_TRUE(p->Canvas()->blocksRaycasts && p->Canvas()->interactable);
    EXPECT_EQ(back->TotalOpened(), 1);
    EXPECT_EQ(p->opened, 1);
    p->Hide(true);
    EXPECT_EQ(p->Canvas()->alpha, 0);
    EXPECT_FALSE(p->Canvas()->blocksRaycasts || p->Canvas()->interactable);
    EXPECT_EQ(back->TotalOpened(), 0);
    EXPECT_EQ(Count(Sound::Button_click_in), 1);
    EXPECT_EQ(Count(Sound::Button_click_out), 1);
    // JustHideCanvas goes round Hide: the stack entry stays, and closed remains 1 from the Hide
    // above.
    p->ShowWithoutSound();
    p->JustHideCanvas();
    EXPECT_EQ(p->Canvas()->alpha, 0);
    EXPECT_EQ(back->TotalOpened(), 1) << "only the canvas goes";
    EXPECT_EQ(p->closed, 1);
}

TEST_F(PanelsTest, AHeldKeyClosesOnePanelPer04sTopmostFirst) {
    ShowAll();
    HoldBack();
    std::vector<float> times;
    std::vector<int> order;
    int total = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Notes each panel once, at the first check that finds it closed, so order and times
            // match entry by entry.
            for (int i = 0; i < 3; ++i)
                if (panels[i]->closed == 1 && std::find(order.begin(), order.end(), i) == order.end()) {
                    order.push_back(i);
                    times.push_back(world.clock().time());
                }
            total = panels[0]->closed + panels[1]->closed + panels[2]->closed;
            return total == 3;
        },
        3));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    for (std::size_t i = 1; i < times.size(); ++i) {
        // The delay must be exceeded, so a gap is 0.4 s plus at most the rest of a frame; the 1e-4
        // absorbs float rounding.
        EXPECT_GE(times[i] - times[i - 1], 0.4f - 1e-4f);
        EXPECT_LT(times[i] - times[i - 1], 0.45f);
    }
    EXPECT_EQ(back->TotalOpened(), 0);
    EXPECT_EQ(Count(Sound::Button_click_out), 3);
    ReleaseBack();
}

TEST_F(PanelsTest, QuickerPressesThan04sDoNothingInBetween) {
    ShowAll();
    world.RunFor(0.5f);
    back->ClickReturn();
    // timeToClose was just reset to 0, so this press is refused.
    back->ClickReturn();
    world.RunFor(0.2f);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 2);
    world.RunFor(0.25f);
    // 0.2 + 0.25 = 0.45 s since the accepted press. Had the refused presses restarted the delay,
    // only 0.25 s would count and this one would fail too.
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 1);
}

TEST_F(PanelsTest, FocusChangesPauseAndTheLoadingOverlayHoldTheBackKey) {
    ShowAll();
    world.RunFor(0.5f);
    // Losing focus sets timeToClose to 0, which cancels the 0.5 s already waited.
    world.SetApplicationFocus(false);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 3) << "0.4 s after a focus change";
    world.RunFor(0.45f);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 2);

    world.RunFor(0.5f);
    world.SetApplicationPaused(true);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 2);
    world.SetApplicationPaused(false);
    // Resuming only lifts the block; the 0.5 s waited before the pause still counts, so the press
    // works at once.
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 1);

    auto* overlay = world.CreateGameObject("Loading")->AddComponent<LoadingView>();
    overlay->_canvas = overlay->gameObject().AddComponent<ui::CanvasGroup>();
    overlay->Show();
    EXPECT_EQ(overlay->_canvas->alpha, 1);
    world.RunFor(0.5f);
    back->ClickReturn();
    HoldBack();
    world.RunFor(0.5f);
    EXPECT_EQ(back->TotalOpened(), 1);
    overlay->Hide();
    // The timer ran on while blocked and the key is still down, so one frame is enough to close
    // the last panel.
    world.RunFrames(1);
    EXPECT_EQ(back->TotalOpened(), 0);
}

TEST_F(PanelsTest, ReturnHomeClosesEveryPanelApartWithOneClick) {
    ShowAll();
    // No time has passed since the fixture was built, yet the top panel closes inside this call:
    // ReturnHome ignores the repeat delay, and its routine runs at once up to its first wait.
    back->ReturnHome();
    EXPECT_TRUE(back->buttonBlocked);
    EXPECT_EQ(Closed(), (std::vector<int>{0, 0, 1}));
    world.RunFor(0.1f);
    EXPECT_EQ(Closed(), (std::vector<int>{0, 1, 1}));
    world.RunFor(0.1f);
    EXPECT_EQ(Closed(), (std::vector<int>{1, 1, 1}));
    // Still set, because the routine waits one more step after the last panel; the 0.12 s below
    // takes it past that 0.1 s step.
    EXPECT_TRUE(back->closingAll);
    world.RunFor(0.12f);
    EXPECT_FALSE(back->closingAll || back->buttonBlocked);
    EXPECT_EQ(Count(Sound::Button_click_out), 1);

    back->ReturnHome();
    EXPECT_FALSE(back->closingAll || back->buttonBlocked) << "with nothing open only the flags move";
}

TEST_F(PanelsTest, APanelShownTwiceNeedsTwoPresses) {
    panels[0]->Show();
    // The same event is pushed twice, and each press hides the panel and pops one copy.
    panels[0]->Show();
    EXPECT_EQ(back->TotalOpened(), 2);
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 1);
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 0);
    EXPECT_EQ(panels[0]->closed, 2);
}

TEST_F(PanelsTest, HidingAPanelBelowTheTopLeavesItsActionUntilItIsOnTop) {
    ShowAll();
    // This is the first close of panels[0]; its entry sits under two others, so RemoveEvent leaves
    // it.
    panels[0]->Hide(false);
    EXPECT_EQ(back->TotalOpened(), 3) << "not the top: ignored";
    world.RunFor(0.5f);
    back->ClickReturn();
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 1);
    sounds.Clear();
    world.RunFor(0.5f);
    // The leftover entry is now on top: the press hides the panel again, with a click, and this
    // time RemoveEvent pops it.
    back->ClickReturn();
    EXPECT_EQ(panels[0]->closed, 2) << "hidden once more";
    EXPECT_EQ(Count(Sound::Button_click_in), 0);
    EXPECT_EQ(Count(Sound::Button_click_out), 1);
    EXPECT_EQ(back->TotalOpened(), 0);
}

TEST_F(PanelsTest, TheStackNeverStalls) {
    auto stuck = std::make_shared<engine::Event<>>();
    int runs = 0;
    stuck->Add([&] { ++runs; });  // an action that pops nothing
    back->AddEvent(stuck);
    back->AddEvent(nullptr);
    world.RunFor(0.5f);
    // The null entry is on top and has nothing to invoke; RunTop sees the size unchanged and pops
    // it.
    back->ClickReturn();
    EXPECT_EQ(back->TotalOpened(), 1) << "an empty entry is popped";
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(back->TotalOpened(), 0) << "an action that popped nothing is popped for it";

    // Three copies give a budget of 3: they run at 0, 0.1 and 0.2 s and the flags clear near 0.3
    // s, inside the 0.5 s wait.
    for (int i = 0; i < 3; ++i) back->AddEvent(stuck);
    runs = 0;
    back->ReturnHome();
    world.RunFor(0.5f);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(back->TotalOpened(), 0);
    EXPECT_FALSE(back->closingAll || back->buttonBlocked);

    back->AddEvent(stuck);
    back->ClearList();
    EXPECT_EQ(back->TotalOpened(), 0);
    back->BlockReturn(true);
    back->ClearList();
    EXPECT_FALSE(back->buttonBlocked);
}

TEST_F(PanelsTest, TheBottomActionRunsOnlyWithNoPanelOpenAndStays) {
    auto bottom = std::make_shared<engine::Event<>>();
    int runs = 0;
    bottom->Add([&] { ++runs; });
    back->SetBottomEvent(bottom);
    EXPECT_EQ(back->TotalOpened(), 0) << "not a panel of the stack";

    panels[0]->Show();
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(panels[0]->closed, 1);
    EXPECT_EQ(runs, 0) << "the panel goes first";
    world.RunFor(0.5f);
    back->ClickReturn();
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(runs, 2) << "never popped";
    back->ClickReturn();
    EXPECT_EQ(runs, 2) << "the repeat delay holds for it too";

    ShowAll();
    // The loop in ReturnHome ends once the stack is empty, so RunTop does not get to its bottom
    // branch here.
    back->ReturnHome();
    world.RunFor(0.5f);
    EXPECT_EQ(runs, 2) << "closing every panel stops above it";
    EXPECT_EQ(back->TotalOpened(), 0);

    // A different event object, which does not match because the comparison is by pointer.
    back->ClearBottomEvent(std::make_shared<engine::Event<>>());
    EXPECT_EQ(back->bottomEvent(), bottom) << "only its own owner clears it";
    back->ClearList();
    EXPECT_FALSE(back->bottomEvent()) << "a scene change drops it";
    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_EQ(runs, 2);
}

TEST_F(PanelsTest, TheMessageTurnsItsSpinnerIntoButtonsWithOneOpenClick) {
    auto* object = world.CreateGameObject("Message");
    object->SetActive(false);  // wired before it wakes, as a scene build does
    auto* ok = world.CreateGameObject("Ok", object)->AddComponent<ui::Button>();
    auto* spinner = world.CreateGameObject("Spinner", object);
    auto* message = object->AddComponent<MessageView>();
    message->buttons = {ok};
    // The same button both closes and answers. Init reads this list once, in Awake, so it has to
    // be filled while the object is inactive.
    message->_CloseButtons = {ok};
    message->_HeaderText = world.CreateGameObject("Header", object)->AddComponent<ui::Label>();
    message->_DescText = world.CreateGameObject("Text", object)->AddComponent<ui::Label>();
    message->loadingAnim = spinner;
    object->SetActive(true);
    sounds.Clear();

    message->ShowMessage("Aguarde", "Conectando...", true);
    EXPECT_TRUE(spinner->activeSelf());
    EXPECT_FALSE(ok->gameObject().activeSelf());
    // The dialog is still active, so only its content changes: one open click and one stack entry
    // serve both messages.
    message->ShowResult("Pronto", "Conectado.");
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_TRUE(ok->gameObject().activeSelf());
    EXPECT_EQ(message->_HeaderText->text(), "Pronto");
    EXPECT_EQ(message->_DescText->text(), "Conectado.");
    EXPECT_EQ(Count(Sound::Button_click_in), 1);
    EXPECT_EQ(Count(Sound::Button_click_out), 0);
    EXPECT_EQ(back->TotalOpened(), 1);

    world.RunFor(0.5f);
    back->ClickReturn();
    EXPECT_FALSE(message->active) << "closed by the key, ready for the next message";
    EXPECT_EQ(back->TotalOpened(), 0);
    message->ShowResult("De novo", "");
    EXPECT_EQ(Count(Sound::Button_click_in), 2);
    ok->Press();
    EXPECT_FALSE(message->active);
    // The message is already closed; hiding it again finds an empty stack and leaves the click
    // count alone.
    message->CloseMessage(false);
    EXPECT_EQ(Count(Sound::Button_click_out), 2) << "closing without sound plays nothing";
}

}  // namespace
