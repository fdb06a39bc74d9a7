/*
 * Checks the menu's extras in a whole app world: the exit dialog, the weekend event box and the
 * two side panels. Each test makes its own Menu, which signs a guest in and waits for the home,
 * then taps objects by name and reads labels, flags and pixel shares. The event box is tested by
 * setting the clock and the player's flag by hand, so the results don't hang on the day the test
 * runs.
 */
#include "scenes/MenuExtras.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/time/TimersController.h"
#include "framework/time/VNOnlineTime.h"
#include "menus/SetupSelectors.h"
#include "menus/extras/EventsController.h"
#include "menus/extras/ExitGameView.h"
#include "menus/extras/ExtrasTexts.h"
#include "menus/extras/MorePerfilButton.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/achievements/AchievementsView.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;
namespace T = ExtrasTexts;

const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kBlue = Color::FromRgb(0x4FA3FF);

// The menu after a guest's sign-in, the developer panel (where built) put away.
struct Menu {
    // EXPECT and not ASSERT, since gtest's fatal checks return from the function and can't be used
    // in a constructor.
    Menu() {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
    }
    // Lets movement settle, then draws, then saves; saving before the draw would keep an older
    // picture.
    void Shot(const char* name) {
        world.RunFor(0.5f);
        world.Render();
        world.SaveArtifact(name);
    }
    // Reads the label on the named object itself, not on its children. An empty string stands for
    // a missing object or label.
    std::string Text(const char* name) {
        auto* object = world.FindAny(name);
        auto* label = object ? object->GetComponent<platform::ui::Label>() : nullptr;
        return label ? label->text() : std::string();
    }
    // The server's clock read anew and the window reckoned again, as the next menu start does.
    EventsController& Window(DateTime now, bool eventModes) {
        // The clock and the flag are both set before the two checks run, so the checks reckon with
        // the new values.
        VNTools::Get<VNOnlineTime>()->SetDateTime(now);
        VNTools::Profile()->GameUtils()->GetUtilsBool(GameUtilsBool::EventModes).Value = eventModes;
        auto* events = world.FindObjectOfType<EventsController>();
        EXPECT_NE(events, nullptr);
        events->CheckTime();
        events->CheckEventUnlocked();
        return *events;
    }
    AppTestWorld world;
};

// Tries both ways out of the dialog: cancel closes it without a quit request, then a second back
// opens it again and the quit button makes the request.
TEST(MenuExtrasTest, TheBackKeyOnTheHomeAsksBeforeQuitting) {
    Menu m;
    auto& w = m.world;
    auto* view = w.FindObjectOfType<ExitGameView>();
    ASSERT_NE(view, nullptr);
    w.Back();
    ASSERT_TRUE(view->IsOpen());
    m.Shot("menus/exit.png");
    EXPECT_GT(w.Share(w.PixelRect("ExitBox"), AppTestWorld::Near(kCream), 8), 0.4);
    EXPECT_GT(w.Share(w.PixelRect("ExitQuit"), AppTestWorld::Near(kRed), 8), 0.4);
    EXPECT_TRUE(w.HasText("ExitText"));
    EXPECT_EQ(m.Text("ExitText"), T::kExitQuestion);
    w.TapOn("ExitCancel");
    EXPECT_FALSE(view->IsOpen());
    EXPECT_FALSE(w.quitRequested());
    w.RunFor(0.5f);
    w.Back();
    ASSERT_TRUE(view->IsOpen());
    w.TapOn("ExitQuit");
    EXPECT_TRUE(w.quitRequested());
}

TEST(MenuExtrasTest, TheEventBoxShowsTheWeekendWindow) {
    Menu m;
    auto& w = m.world;
    // Saturday 26 December 2026, noon: open until Monday.
    auto& open = m.Window(DateTime(2026, 12, 26, 12), true);
    EXPECT_TRUE(open.eventOn);
    m.Shot("menus/events_open.png");
    EXPECT_GT(w.Share(w.PixelRect("EventBox"), AppTestWorld::Near(kPanel), 8), 0.3);
    EXPECT_EQ(w.FindAny("EventLock"), nullptr) << "the player's events are open";
    EXPECT_EQ(m.Text("EventLabel"), T::kEndsIn);
    // From Saturday noon to the start of Monday is 36 hours, or 1 day 12 hours. Half a second has
    // run in Shot, so the countdown already stands just under that, at 01d 11h. Only seven
    // characters are compared, as the rest changes with the time run.
    EXPECT_EQ(m.Text("EventTime").substr(0, 7), "01d 11h");
    for (const char* label : {"EventTitle", "EventLabel", "EventTime", "EventModeText"})
        EXPECT_TRUE(w.HasText(label)) << label;

    // The create panel's blackout selector asks this window.
    int blackouts = 0;
    // The count proves that the loop met a blackout selector at all; without it, a menu lacking
    // one would pass unnoticed.
    for (auto* selector : w.FindObjectsOfType<SelectGameModeButton>(true))
        if (selector->_GameMode == Varnel::Games::GameMode::BLACKOUT) {
            ++blackouts;
            // Checked for being set before the next line calls it.
            ASSERT_TRUE(selector->eventsController);
            EXPECT_TRUE(selector->eventsController());
        }
    EXPECT_EQ(blackouts, 1);

    // Monday 28 December 2026, 00:00: closed for four days, and locked for a player without events.
    auto& closed = m.Window(DateTime(2026, 12, 28), false);
    EXPECT_FALSE(closed.eventOn);
    m.Shot("menus/events_closed.png");
    EXPECT_GT(w.Share(w.PixelRect("EventLock"), AppTestWorld::Near(kRed), 8), 0.3);
    EXPECT_EQ(m.Text("EventLabel"), T::kStartsIn);
    // Four whole days less the half second run in Shot, hence 3 days and 23 hours.
    EXPECT_EQ(m.Text("EventTime").substr(0, 7), "03d 23h");
    for (auto* selector : w.FindObjectsOfType<SelectGameModeButton>(true)) {
        if (selector->_GameMode == Varnel::Games::GameMode::BLACKOUT) {
            // The selector isn't informed again: it asks the window at each call, so the answer
            // has to follow the new clock.
            EXPECT_FALSE(selector->eventsController());
        }
    }
}

TEST(MenuExtrasTest, TheSidePanelsOpenExistingScreens) {
    Menu m;
    auto& w = m.world;
    w.TapOn("MoreOpen");
    ASSERT_NE(w.FindAny("MorePanel"), nullptr);
    // Both panels stand open together, so folding one can be seen to leave the other alone.
    w.TapOn("PerfilMore");
    m.Shot("menus/more_panels.png");
    EXPECT_GT(w.Share(w.PixelRect("MoreEntry0"), AppTestWorld::Near(kBlue), 8), 0.4);
    EXPECT_GT(w.Share(w.PixelRect("PerfilMoreEntry1"), AppTestWorld::Near(kBlue), 8), 0.4);
    EXPECT_TRUE(w.HasText("PerfilMoreEntry1"));

    // The profile drop-down's achievements entry opens that screen and folds the drop-down away.
    w.TapOn("PerfilMoreEntry1");
    auto* more = w.FindObjectOfType<MorePerfilButton>();
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->perfilMoreActive);
    auto* achievements = w.FindObjectOfType<AchievementsView>(true);
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->shown());
    w.Back();
    w.RunFor(0.5f);
    EXPECT_FALSE(achievements->shown());

    // The first panel is tapped without being opened again, so it must have stayed open through
    // the visit to the achievements.
    w.TapOn("MoreEntry1");
    // The entry deactivates the panel and doesn't destroy it, so null here means that no active
    // object bears the name.
    EXPECT_EQ(w.FindAny("MorePanel"), nullptr) << "an entry folds its panel away";
}

}  // namespace
