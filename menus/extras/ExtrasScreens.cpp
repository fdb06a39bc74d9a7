/*
 * Turns constant row tables into the menu's small extras. Each Build function lays its table out
 * under the caller's parent, adds the component that drives the result and fills that component's
 * public references by looking rows up by id. The ids therefore tie the tables, the parent column
 * and the builders together, and a renamed row has to change in all three. References are set
 * right after the component is added, because MoreButton and MorePerfilButton read theirs in
 * Start. The Rows functions expose the same tables so that they can be laid out without any
 * component.
 */
#include "menus/extras/ExtrasScreens.h"

#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiParts.h"
#include "menus/extras/EventsController.h"
#include "menus/extras/EventsInterfaceController.h"
#include "menus/extras/ExitGameView.h"
#include "menus/extras/ExtrasTexts.h"
#include "menus/extras/MoreButton.h"
#include "menus/extras/MorePerfilButton.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::World;
namespace T = ExtrasTexts;

namespace {

// Under the home's bottom row, above the banner: seen before any mode is chosen.
const UiRow kEventRows[] = {
    {"EventBox", K::Image, "", A::TopLeft, 140, 1664, 800, 84, "panel"},
    {"EventTitle", K::Label, "EventBox", A::TopLeft, 10, 0, 170, 84, "title", T::kEvent},
    {"EventMode", K::Image, "EventBox", A::TopLeft, 186, 10, 190, 64, "bar.back"},
    {"EventModeText", K::Label, "EventMode", A::Stretch, 0, 0, 0, 0, "text.small", T::kEventMode},
    {"EventLock", K::Image, "EventMode", A::Stretch, 0, 0, 0, 0, "button.red"},
    {"EventLockText", K::Label, "EventLock", A::Stretch, 0, 0, 0, 0, "text.small", T::kLocked},
    {"EventLabel", K::Label, "EventBox", A::TopLeft, 384, 0, 170, 84, "text.small"},
    {"EventTime", K::Label, "EventBox", A::TopLeft, 556, 0, 236, 84, "text"},
};

// A garland over the character's panel.
const UiRow kChristmasRows[] = {
    {"Christmas", K::Group, "", A::TopLeft, 240, 396, 600, 40, "group"},
    {"ChristmasLine", K::Image, "Christmas", A::TopLeft, 0, 18, 600, 4, "bar.fill"},
    {"ChristmasBall0", K::Image, "Christmas", A::TopLeft, 20, 4, 32, 32, "button.red"},
    {"ChristmasBall1", K::Image, "Christmas", A::TopLeft, 110, 4, 32, 32, "bar.fill"},
    {"ChristmasBall2", K::Image, "Christmas", A::TopLeft, 200, 4, 32, 32, "button.red"},
    {"ChristmasBall3", K::Image, "Christmas", A::TopLeft, 290, 4, 32, 32, "bar.fill"},
    {"ChristmasBall4", K::Image, "Christmas", A::TopLeft, 380, 4, 32, 32, "button.red"},
    {"ChristmasBall5", K::Image, "Christmas", A::TopLeft, 470, 4, 32, 32, "bar.fill"},
    {"ChristmasBall6", K::Image, "Christmas", A::TopLeft, 548, 4, 32, 32, "button.red"},
};

// The two buttons sit 400 apart and are 340 wide, which leaves a gap of 60 between them.
const UiRow kExitRows[] = {
    {"ExitGame", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ExitShade", K::Image, "ExitGame", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ExitBox", K::Image, "ExitGame", A::Center, 0, -300, 860, 520, "panel.light"},
    {"ExitText", K::Label, "ExitBox", A::Top, 0, 50, 760, 160, "title.dark", T::kExitQuestion},
    {"ExitQuit", K::Button, "ExitBox", A::Bottom, -200, 60, 340, 130, "button.red", T::kExit},
    {"ExitCancel", K::Button, "ExitBox", A::Bottom, 200, 60, 340, 130, "button", T::kCancel},
};

// Left of the character's panel: the toggle and its list of shortcuts.
const UiRow kMoreRows[] = {
    {"MoreOpen", K::Button, "", A::TopLeft, 20, 420, 190, 70, "button.blue", T::kMore},
    {"MorePanel", K::Image, "", A::TopLeft, 20, 500, 190, 180, "panel"},
    {"MoreEntry0", K::Button, "MorePanel", A::Top, 0, 10, 170, 75, "button.blue"},
    {"MoreEntry1", K::Button, "MorePanel", A::Top, 0, 95, 170, 75, "button.blue"},
};

// Under the profile header's right end: the toggle and its drop-down.
const UiRow kPerfilMoreRows[] = {
    {"PerfilMore", K::Button, "", A::TopLeft, 990, 402, 80, 56, "button.blue", T::kPerfilMore},
    {"PerfilMoreList", K::Image, "", A::TopLeft, 860, 466, 210, 265, "panel"},
    {"PerfilMoreEntry0", K::Button, "PerfilMoreList", A::Top, 0, 10, 190, 75, "button.blue"},
    {"PerfilMoreEntry1", K::Button, "PerfilMoreList", A::Top, 0, 95, 190, 75, "button.blue"},
    {"PerfilMoreEntry2", K::Button, "PerfilMoreList", A::Top, 0, 180, 190, 75, "button.blue"},
};

// Small boxes: captions a size under the theme's, to stay on one line.
constexpr int kSmallCaption = 26;
// The title and the countdown stay larger than the other captions in the event box, so each has
// its own size.
constexpr int kEventTitle = 36;
constexpr int kEventTime = 32;

// BuildMore calls this after switching its panel off, so the search has to take in inactive
// objects too; that is what the true argument asks for.
void SmallCaptions(GameObject& root) {
    for (auto* label : root.GetComponentsInChildren<ui::Label>(true)) label->setFontSize(kSmallCaption);
}

}  // namespace

namespace ExtrasScreens {

// The spans here and below point straight at the constant tables, which live as long as the
// program, so a caller may keep one.
std::span<const UiRow> EventRows() {
    return kEventRows;
}
// The balls step by 90 except the last: it sits at 548 instead of 560, so that it ends at 580 and
// leaves the same 20 on the right as the first ball leaves on the left.
std::span<const UiRow> ChristmasRows() {
    return kChristmasRows;
}
std::span<const UiRow> ExitRows() {
    return kExitRows;
}
// The panel's height follows from its entries: 10 + 75 + 10 + 75 + 10 = 180. One more entry needs
// 85 more.
std::span<const UiRow> MoreRows() {
    return kMoreRows;
}
// Same spacing as the other panel with three entries: the last ends at 180 + 75 = 255, and a
// margin of 10 gives the height of 265.
std::span<const UiRow> PerfilMoreRows() {
    return kPerfilMoreRows;
}

// The component lives on the box itself, so it goes away together with the labels it writes.
EventsController* BuildEventWindow(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kEventRows, ScreenTheme());
    auto& box = layout.At("EventBox");
    auto* events = box.AddComponent<EventsController>();
    // The lock is a child stretched over the mode's plate, so showing it covers the mode's name
    // without moving anything.
    events->eventLocked = layout.Find("EventLock");
    events->auxDescTime = layout.Get<ui::Label>("EventLabel");
    events->_timeLeft = layout.Get<ui::Label>("EventTime");
    // Sizes are set after the build, since the build applies the theme's style to each label
    // first.
    for (const char* id : {"EventModeText", "EventLockText", "EventLabel"})
        layout.Get<ui::Label>(id)->setFontSize(kSmallCaption);
    layout.Get<ui::Label>("EventTitle")->setFontSize(kEventTitle);
    layout.Get<ui::Label>("EventTime")->setFontSize(kEventTime);
    return events;
}

EventsInterfaceController* BuildDecoration(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kChristmasRows, ScreenTheme());
    auto& garland = layout.At("Christmas");
    // The component turns the garland on for the event but does not turn it off otherwise, so this
    // line is what keeps it hidden for the rest of the year.
    garland.SetActive(false);
    // On the parent: the component must run while the garland is still off.
    auto* decoration = parent.AddComponent<EventsInterfaceController>();
    // The component takes a list, so further decorations can be pushed next to the garland; each
    // must be switched off first in the same way.
    decoration->objChristmas.push_back(&garland);
    return decoration;
}

// The dialog is hidden through its canvas group and its root stays active. The view sits on that
// root and must have started for the back key to open it.
ExitGameView* BuildExit(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kExitRows, ScreenTheme());
    auto& root = layout.At("ExitGame");
    auto* view = root.AddComponent<ExitGameView>();
    view->_exitGameGroup = UiLayout::HiddenGroup(root);
    view->_CloseButton = {layout.Get<ui::Button>("ExitCancel")};
    // Despite its name, this reference takes the button that quits the game; the one that only
    // shuts the dialog goes into the close list above.
    view->_ReturnButton = layout.Get<ui::Button>("ExitQuit");
    return view;
}

// The component sits on the toggle, not on the panel: the panel starts inactive, and a component
// there would not start to listen for the click.
MoreButton* BuildMore(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kMoreRows, ScreenTheme());
    auto& panel = layout.At("MorePanel");
    panel.SetActive(false);
    SmallCaptions(panel);
    auto* more = layout.At("MoreOpen").AddComponent<MoreButton>();
    more->_OpenButton = layout.Get<ui::Button>("MoreOpen");
    more->_panel = &panel;
    return more;
}

// Unlike the panel of BuildMore, this list stays active, since its animator has to run to fold it
// in and out.
MorePerfilButton* BuildPerfilMore(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kPerfilMoreRows, ScreenTheme());
    auto& list = layout.At("PerfilMoreList");
    SmallCaptions(list);
    auto* more = layout.At("PerfilMore").AddComponent<MorePerfilButton>();
    more->_PerfilMoreButton = layout.Get<ui::Button>("PerfilMore");
    // The controller loaded here has to know the triggers kShow and kHide of MorePerfilButton.
    more->animPerfilMore = Varnel::Games::UiParts::Animated(list, "Menus/PerfilMore");
    // The group's touch flags are left alone here: the component's Start sets them from
    // perfilMoreActive, which begins false.
    more->perfilMoreGroup = list.AddComponent<ui::CanvasGroup>();
    return more;
}

}  // namespace ExtrasScreens
