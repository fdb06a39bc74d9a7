#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform::ui {
namespace {
// Calls fn on each enabled group from the object up, stopping after one that ignores its parents or
// when fn returns false.
template <class F>
void ForEachGroup(const engine::GameObject& object, F&& fn) {
    for (auto* go = &object; go; go = go->parent()) {
        bool stop = false;
        for (auto* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const engine::GameObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const engine::GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const engine::GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace platform::ui
