/*
 * Adds the extras to the menu's content and wires them to buttons that already stand there. The
 * shortcuts are tables of object names: Fill looks up both names under the content, sets the
 * entry's caption and makes its click press the target, so the names must match those the builders
 * give. Sibling order decides what covers what, hence the lowering after the panels are built and
 * the exit dialog last.
 */
#include "scenes/MenuExtras.h"

#include <span>
#include <string>
#include <string_view>

#include "menus/SetupSelectors.h"
#include "menus/extras/EventsController.h"
#include "menus/extras/EventsInterfaceController.h"
#include "menus/extras/ExitGameView.h"
#include "menus/extras/ExtrasScreens.h"
#include "menus/extras/ExtrasTexts.h"
#include "menus/extras/MenuUI.h"
#include "menus/extras/MoreButton.h"
#include "menus/extras/MorePerfilButton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;
namespace ui = platform::ui;

namespace {

// A side panel's entry and the existing button it presses; an empty caption takes the button's.
struct Shortcut {
    const char* entry;
    const char* target;
    std::string_view caption = {};
};

const Shortcut kMoreShortcuts[] = {{"MoreEntry0", "OpenShop"}, {"MoreEntry1", "OpenRanking"}};
// Only the first entry brings its own caption; the other two show the text of their target's
// label.
const Shortcut kPerfilMoreShortcuts[] = {{"PerfilMoreEntry0", "PerfilAvatar", ExtrasTexts::kProfile},
                                         {"PerfilMoreEntry1", "OpenAchievements"},
                                         {"PerfilMoreEntry2", "OpenDecks"}};

// The callback can't end the visit, so `!found` keeps the first match when a name occurs twice.
// Null when there is none.
GameObject* Named(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    root.Visit([&](GameObject& go) {
        if (!found && go.name() == name) found = &go;
    });
    return found;
}

// Under every panel and popup the menu opens, as the home's other buttons.
void Lower(GameObject& content, const char* name) {
    // Each call takes index 0, so among siblings a later name ends up beneath an earlier one:
    // lowering A, then B, leaves B at 0 and A at 1.
    if (auto* object = Named(content, name)) object->SetSiblingIndex(0);
}

// Each entry presses its button, then `close` folds the panel away; an entry whose button the
// menu lacks is left out.
template <class Close>
void Fill(GameObject& content, std::span<const Shortcut> shortcuts, Close close) {
    for (const auto& s : shortcuts) {
        auto* entry = Named(content, s.entry);
        auto* target = Named(content, s.target);
        auto* button = target ? target->GetComponent<ui::Button>() : nullptr;
        // Tested before the button, because the next branch uses the entry.
        if (!entry) continue;
        if (!button) {
            entry->SetActive(false);
            continue;
        }
        std::string caption(s.caption);
        if (caption.empty())
            if (auto* label = target->GetComponentInChildren<ui::Label>(true)) caption = label->text();
        if (auto* label = entry->GetComponentInChildren<ui::Label>(true)) label->setText(caption);
        // The handler outlives this call, so it holds a Ref and checks it at the click; a raw
        // pointer could dangle by then.
        Ref<ui::Button> pressed(button);
        entry->GetComponent<ui::Button>()->onClick.Add([pressed, close] {
            // The panel closes first, so it is already away when the target's handlers run.
            close();
            if (auto* b = pressed.Get()) b->Press();
        });
    }
}

}  // namespace

void BuildMenuExtras(World& world, GameObject& content) {
    content.AddComponent<MenuUI>();

    auto* events = ExtrasScreens::BuildEventWindow(world, content);
    // Needs the event window from the line above and selectors already under the content; one
    // added later isn't informed here.
    for (auto* selector : content.GetComponentsInChildren<SelectGameModeButton>(true))
        events->Inform(*selector);
    ExtrasScreens::BuildDecoration(world, content);

    auto* more = ExtrasScreens::BuildMore(world, content);
    Ref<GameObject> morePanel = more->_panel;
    Fill(content, kMoreShortcuts, [morePanel] {
        if (auto* panel = morePanel.Get()) panel->SetActive(false);
    });
    Ref<MorePerfilButton> perfilMore(ExtrasScreens::BuildPerfilMore(world, content));
    // This panel folds through its component's ForceHide, while the first one is simply
    // deactivated.
    Fill(content, kPerfilMoreShortcuts, [perfilMore] {
        if (auto* m = perfilMore.Get()) m->ForceHide();
    });
    for (const char* name :
         {"EventBox", "Christmas", "MoreOpen", "MorePanel", "PerfilMore", "PerfilMoreList"})
        Lower(content, name);

    // Over every panel: it asks before the app quits.
    ExtrasScreens::BuildExit(world, content);
}
