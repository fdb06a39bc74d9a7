/*
 * Runs the menu extras in a test world, built by the same ExtrasScreens functions that lay them
 * out for the menu. The Extras fixture sets up a hub whose clock, banner and event services are
 * fakes the test can set or read, next to the back stack and a sound probe. A test sets the fakes,
 * builds a screen, runs one frame so that the components start, and then acts through button
 * presses, the back key or a new clock reading. ExitDialog and PerfilMore extend the fixture with
 * a built screen that has already had this first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IGameEvents.h"
#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/testing/SoundProbe.h"
#include "framework/time/TimersController.h"
#include "framework/time/VNOnlineTime.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/extras/EventsController.h"
#include "menus/extras/EventsInterfaceController.h"
#include "menus/extras/ExitGameView.h"
#include "menus/extras/ExtrasScreens.h"
#include "menus/extras/ExtrasTexts.h"
#include "menus/extras/MoreButton.h"
#include "menus/extras/MorePerfilButton.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"

namespace {

namespace ui = platform::ui;
namespace T = ExtrasTexts;
using platform::ads::AdPosition;
using platform::engine::testing::TestWorld;

// The banner ad's last asked place.
struct Banner : HubService<IBannerAds> {
    // Each request is kept in order, so a test can check the whole sequence and not just the last
    // place.
    void Show(AdPosition position) override { shown.push_back(position); }
    void Hide() override {}
    void CheckBannerDisplayed(ui::Canvas&) override {}
    std::vector<AdPosition> shown;
};

// The server-based clock, stepped by the test.
struct ServerClock : HubService<IOnlineTime> {
    // Time stands still until a test assigns a new value; running frames does not change it.
    DateTime now;
    DateTime GetTime() const override { return now; }
};

// Answers yes for the Christmas event alone, so a component asking for another event would stay
// off even with the flag set.
struct Christmas : HubService<IGameEvents> {
    bool on = false;
    bool GetGameEvent(GameEvents event) const override { return on && event == GameEvents::Christmas; }
};

// A hub with the server clock, the back stack, the banner and the sound service, and a canvas.
struct Extras {
    // All services go on the one hub object that carries VNTools, through which components reach
    // them.
    Extras() {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        server = hub->AddComponent<ServerClock>();
        back = hub->AddComponent<VNBackButton>();
        banner = hub->AddComponent<Banner>();
        events = hub->AddComponent<Christmas>();
        // The probe is told which sounds to follow; a test of another sound has to add it to this
        // list.
        sounds = framework::testing::SoundProbe(*hub, {Sound::Button_click_in, Sound::Button_click_out});
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    void HoldBack() { world.Service<ui::InputService>().KeyDown(ui::Key::Escape); }
    void ReleaseBack() { world.Service<ui::InputService>().KeyUp(ui::Key::Escape); }
    // One press of the back key, past the stack's repeat delay.
    void Back() {
        // The wait comes first because the stack ignores a press that follows the last one too
        // closely. The extra 0.1 s keeps the press clear of the limit.
        world.RunFor(VNBackButton::kRepeatDelay + 0.1f);
        HoldBack();
        // The key needs one frame while it is down and one after it is up, or the next call would
        // not count as a new press.
        world.RunFrames(1);
        ReleaseBack();
        world.RunFrames(1);
    }
    int Played(Sound sound) const { return sounds.Played(sound); }

    // The order of these members matters: the scope is built from the world, and it must end
    // before the world is destroyed.
    TestWorld world;
    platform::engine::World::Scope scope{world};
    ServerClock* server = nullptr;
    VNBackButton* back = nullptr;
    Banner* banner = nullptr;
    Christmas* events = nullptr;
    framework::testing::SoundProbe sounds;
    platform::engine::GameObject* canvas = nullptr;
};

// Thursday 24 December 2026 and the days after it.
DateTime Day(int day, int hour = 0, int minute = 0, int second = 0) {
    // Days past 31 run on into January, so Day(32) is 1 January 2027 and a test can count forward
    // without minding the year.
    return day <= 31 ? DateTime(2026, 12, day, hour, minute, second)
                     : DateTime(2027, 1, day - 31, hour, minute, second);
}

TEST(EventsController, TheWeekendWindowOnTheServerClock) {
    // Expected times go through the same conversion as the label, so the cases check the number of
    // seconds and not the text format.
    const std::string kHour = TimersController::ConvertTime(3600);
    struct Case {
        const char* what;
        DateTime now;
        bool open;
        std::string_view label;
        std::string time;
        bool counting;
    };
    // The window runs from Friday 00:00 to Monday 00:00, which is 3 days open and 4 days shut.
    // Wednesday noon is 12 + 24 = 36 hours before the start. Fractions are cut: at 23:59:58.5 the
    // 1.5 s left count as 1, while at 23:59:59.5 the half second left counts as 0 and the window
    // is already taken as open.
    const Case cases[] = {
        {"Thursday 23:59:59.5: open, its end reckoned in the past", Day(24, 23, 59, 59).AddSeconds(0.5), true,
         T::kEndsIn, std::string(T::kOver), false},
        {"Thursday 23:59:58.5: still a whole second before Friday", Day(24, 23, 59, 58).AddSeconds(0.5),
         false, T::kStartsIn, TimersController::ConvertTime(1), true},
        {"Friday 00:00", Day(25), true, T::kEndsIn, TimersController::ConvertTime(3 * 86400), true},
        {"Sunday 23:00", Day(27, 23), true, T::kEndsIn, kHour, true},
        {"Monday 00:00:00", Day(28), false, T::kStartsIn, TimersController::ConvertTime(4 * 86400), true},
        {"Wednesday noon", Day(23, 12), false, T::kStartsIn, TimersController::ConvertTime(36 * 3600), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a world of its own, because the component works out its state once at
        // the start and would carry it into the next case.
        Extras f;
        f.server->now = c.now;
        auto* window = ExtrasScreens::BuildEventWindow(f.world, *f.canvas);
        // The clock is set before this frame, in which the component starts and reads it.
        f.world.RunFrames(1);
        EXPECT_EQ(window->eventOn, c.open);
        EXPECT_EQ(window->auxDescTime->text(), c.label);
        EXPECT_EQ(window->_timeLeft->text(), c.time);
        EXPECT_EQ(window->timerChecked, c.counting);
        // The plain calculation must agree with what the component shows for the same moment.
        EXPECT_EQ(EventWindow::At(c.now).open, c.open);
    }
}

// Follows one window across its end: the countdown stops at once, while the open state changes
// only when CheckTime runs again.
TEST(EventsController, TheCountdownEndsButTheWindowKeepsItsStateUntilTheNextStart) {
    Extras f;
    f.server->now = Day(27, 23);
    auto* window = ExtrasScreens::BuildEventWindow(f.world, *f.canvas);
    f.world.RunFrames(1);
    f.server->now = Day(27, 23, 30);
    f.world.RunFrames(1);
    // From 23:30 to midnight there are 30 * 60 = 1800 seconds.
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(1800));
    f.server->now = Day(28);
    f.world.RunFrames(1);
    EXPECT_EQ(window->_timeLeft->text(), T::kOver) << "Monday 00:00";
    EXPECT_FALSE(window->timerChecked);
    EXPECT_TRUE(window->eventOn) << "the blackout mode stays open while the menu stays loaded";
    // Half a minute past the end, the label must still hold its closing text and not count below
    // zero or start on the next window.
    f.server->now = Day(28, 0, 0, 30);
    f.world.RunFrames(1);
    EXPECT_EQ(window->_timeLeft->text(), T::kOver);

    // The next menu start reckons it again.
    window->CheckTime();
    EXPECT_FALSE(window->eventOn);
    EXPECT_EQ(window->auxDescTime->text(), T::kStartsIn);
    // The next start is Friday 00:00, four days after Monday 00:00, and 30 seconds of that have
    // passed.
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(4 * 86400 - 30));
}

TEST(EventsController, TheCountdownIsTheEndMinusTheServerClock) {
    Extras f;
    f.server->now = Day(23, 12);
    auto* window = ExtrasScreens::BuildEventWindow(f.world, *f.canvas);
    // Five seconds of frames pass with the clock held still, so a countdown that subtracted frame
    // time would show 5 seconds less here.
    f.world.RunFor(5);
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(36 * 3600))
        << "frames alone do not move the server's clock";
    // A new reading of the server's clock: the countdown follows it.
    f.server->now = Day(24, 23);
    f.world.RunFrames(1);
    // Thursday 23:00 is one hour before the start, although the last reading was a day and a half
    // before it.
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(3600));
    EXPECT_FALSE(window->eventOn) << "the state waits for the next start";
}

// Uses the real clock service in place of the fake one, so the hub is put together by hand instead
// of through Extras.
TEST(EventsController, CountsOnTheServerBasedClockOfTheHub) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("VNTools");
    hub->AddComponent<VNTools>();
    auto* clock = hub->AddComponent<VNOnlineTime>();
    // The half second keeps the readings away from a whole-second edge, so that the length of a
    // frame cannot tip the result.
    clock->SetDateTime(Day(27, 23, 0, 10).AddSeconds(0.5));
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* window = ExtrasScreens::BuildEventWindow(world, *canvas);
    world.RunFrames(1);
    // At 23:00:10.5 there are 3589.5 seconds left until midnight, and the fraction is cut to give
    // 3589.
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(3590 - 1));
    world.RunFor(2);
    // Two more seconds leave about 3587.5, shown as 3587.
    EXPECT_EQ(window->_timeLeft->text(), TimersController::ConvertTime(3590 - 3));
}

TEST(EventsInterfaceController, TheChristmasObjectsComeOnOnlyDuringTheEvent) {
    struct Case {
        const char* what;
        bool christmas;
        bool onBefore;
        bool onAfter;
    };
    // The last case fixes that the component only switches objects on: one that is already active
    // stays so without the event.
    const Case cases[] = {
        {"Christmas", true, false, true},
        {"no event", false, false, false},
        {"no event leaves an object on", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Extras f;
        f.canvas->AddComponent<VNGameController>();
        f.events->on = c.christmas;
        auto* decoration = ExtrasScreens::BuildDecoration(f.world, *f.canvas);
        auto* garland = decoration->objChristmas.at(0).Get();
        // Set before the first frame, so the component meets the object in this state when it
        // starts.
        garland->SetActive(c.onBefore);
        f.world.RunFrames(1);
        EXPECT_EQ(garland->activeSelf(), c.onAfter);
    }
}

// A panel on the back stack while it shows.
struct Panel {
    explicit Panel(VNBackButton& stack) : back(stack) {
        // The handler captures this, so a Panel must not be copied or moved. It takes itself off
        // the stack when run, which lets the next back press reach what lies below.
        close->Add([this] {
            shown = false;
            back.RemoveEvent(close);
        });
    }
    void Show() {
        shown = true;
        back.AddEvent(close);
    }
    VNBackButton& back;
    // Shared, so the same event can be handed to the stack and later named again for its removal.
    std::shared_ptr<platform::engine::Event<>> close = std::make_shared<platform::engine::Event<>>();
    bool shown = false;
};

struct ExitDialog : Extras {
    ExitDialog() {
        view = ExtrasScreens::BuildExit(world, *canvas);
        world.RunFrames(1);
        // Drops whatever was asked for during the start, so that the tests see only the places
        // their own steps cause.
        banner->shown.clear();
    }
    // All three values have to agree: a dialog that is visible but takes no touch, or the other
    // way round, counts as not shown.
    bool Visible() const {
        auto* group = view->_exitGameGroup.Get();
        return group->alpha == 1 && group->interactable && group->blocksRaycasts;
    }
    ExitGameView* view = nullptr;
};

TEST(ExitGameView, TheBackKeyOnTheHomeOpensItAndClosesIt) {
    ExitDialog f;
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.back->TotalOpened(), 0) << "its opening is under every panel, not one of them";

    f.Back();
    EXPECT_TRUE(f.view->IsOpen());
    EXPECT_TRUE(f.Visible());
    // Opening moves the banner to the center, and closing puts it back at the bottom.
    EXPECT_EQ(f.banner->shown, std::vector<AdPosition>{AdPosition::Center});

    f.Back();
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.banner->shown, (std::vector<AdPosition>{AdPosition::Center, AdPosition::Bottom}));

    f.Back();
    EXPECT_TRUE(f.view->IsOpen()) << "its opening stays at the bottom of the stack";
    // The cancel button has to leave the same state as the back key, with nothing left on the
    // stack.
    f.view->_CloseButton.at(0)->Press();
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_EQ(f.back->TotalOpened(), 0);
    EXPECT_FALSE(f.world.quitRequested());
}

// An open panel has first claim on the back key; the dialog's turn comes only when the stack above
// it is empty.
TEST(ExitGameView, TheBackKeyWithAPanelOpenClosesThePanel) {
    ExitDialog f;
    Panel panel(*f.back);
    panel.Show();
    f.Back();
    EXPECT_FALSE(panel.shown);
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_TRUE(f.banner->shown.empty());

    // Closing every panel at once leaves the dialog shut.
    panel.Show();
    f.back->ReturnHome();
    // A full second gives a delayed opening the time to show itself before the check.
    f.world.RunFor(1);
    EXPECT_FALSE(panel.shown);
    EXPECT_FALSE(f.view->IsOpen());
    // The dialog's opening has survived ReturnHome, unlike the ClearList call in the next test.
    f.Back();
    EXPECT_TRUE(f.view->IsOpen());
}

// Three separate worlds, since quitting, clearing the stack and destroying the view each spoil the
// fixture for further use.
TEST(ExitGameView, QuitEndsTheAppAndTheSceneChangeDropsTheDialog) {
    {
        ExitDialog f;
        f.Back();
        f.view->_ReturnButton->Press();
        EXPECT_TRUE(f.world.quitRequested());
    }
    {
        ExitDialog f;
        f.back->ClearList();  // a scene load begins
        f.Back();
        EXPECT_FALSE(f.view->IsOpen());
    }
    {
        ExitDialog f;
        // From here on f.view points to a destroyed object, so the checks go through the back
        // stack alone.
        f.world.DestroyImmediate(&f.view->gameObject());
        EXPECT_FALSE(f.back->bottomEvent()) << "a gone dialog leaves no action behind";
        // There is nothing to compare after this press; it shows that the key can still be handled
        // with the dialog gone.
        f.Back();
    }
}

TEST(MoreButton, TogglesItsPanelWithTheClicks) {
    Extras f;
    auto* more = ExtrasScreens::BuildMore(f.world, *f.canvas);
    // The click is wired in Start, so a press before this frame would do nothing.
    f.world.RunFrames(1);
    auto* panel = more->_panel.Get();
    ASSERT_FALSE(panel->activeSelf());
    more->_OpenButton->Press();
    EXPECT_TRUE(panel->activeSelf());
    // This toggle plays the "out" sound on opening and "in" on closing, the reverse of
    // MorePerfilButton below.
    EXPECT_EQ(f.Played(Sound::Button_click_out), 1);
    EXPECT_EQ(f.Played(Sound::Button_click_in), 0);
    more->_OpenButton->Press();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(f.Played(Sound::Button_click_in), 1);
    EXPECT_EQ(f.Played(Sound::Button_click_out), 1);
}

struct PerfilMore : Extras {
    PerfilMore() {
        more = ExtrasScreens::BuildPerfilMore(world, *canvas);
        world.RunFrames(1);
    }
    // The frame after the press lets the animator take up the trigger, so State reads the new
    // state.
    void Tap() {
        more->_PerfilMoreButton->Press();
        world.RunFrames(1);
    }
    std::string State() const { return more->animPerfilMore->currentStateName(); }
    bool Touchable() const { return more->perfilMoreGroup->blocksRaycasts; }
    MorePerfilButton* more = nullptr;
};

TEST(MorePerfilButton, ATapDuringItsAnimationIsIgnored) {
    PerfilMore f;
    EXPECT_FALSE(f.Touchable());
    f.Tap();
    EXPECT_TRUE(f.more->perfilMoreActive);
    EXPECT_EQ(f.State(), "Shown");
    EXPECT_TRUE(f.Touchable());
    EXPECT_EQ(f.Played(Sound::Button_click_in), 1);

    // Only one frame has passed since the first tap, so neither state, animation nor sound may
    // change.
    f.Tap();  // the drop-down is still unfolding
    EXPECT_TRUE(f.more->perfilMoreActive);
    EXPECT_EQ(f.State(), "Shown");
    EXPECT_EQ(f.Played(Sound::Button_click_out), 0);

    // Long enough for the unfolding to end and for taps to be accepted again.
    f.world.RunFor(0.5f);
    f.Tap();
    EXPECT_FALSE(f.more->perfilMoreActive);
    EXPECT_EQ(f.State(), "Hiding");
    EXPECT_FALSE(f.Touchable());
    EXPECT_EQ(f.Played(Sound::Button_click_out), 1);
}

TEST(MorePerfilButton, ForceHideIsSilent) {
    PerfilMore f;
    // Without the early return, a hide trigger would be sent to a list that is already hidden.
    f.more->ForceHide();  // shut already: nothing
    f.world.RunFrames(1);
    EXPECT_EQ(f.State(), "Hidden");

    f.Tap();
    f.world.RunFor(0.5f);
    // Forgets the click of the opening tap, so that Silent speaks for ForceHide alone.
    f.sounds.Clear();
    f.more->ForceHide();
    f.world.RunFrames(1);
    EXPECT_FALSE(f.more->perfilMoreActive);
    EXPECT_EQ(f.State(), "Hiding");
    EXPECT_FALSE(f.Touchable());
    EXPECT_TRUE(f.sounds.Silent());

    f.world.RunFor(0.5f);
    f.Tap();
    EXPECT_TRUE(f.more->perfilMoreActive) << "the next tap opens it again";
}

// Builds each table with the real theme but without its component, so a row that the layout
// refuses with an exception fails here by itself. A new table has to be added to this list.
TEST(ExtrasScreens, EveryLayoutBuilds) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows : {ExtrasScreens::EventRows(), ExtrasScreens::ChristmasRows(), ExtrasScreens::ExitRows(),
                      ExtrasScreens::MoreRows(), ExtrasScreens::PerfilMoreRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

}  // namespace
