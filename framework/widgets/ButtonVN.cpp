/*
 * Fades the target graphic and the graphics below it to the tint of the button's new state, where
 * a plain button would tint the target alone.
 */
#include "framework/widgets/ButtonVN.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using platform::engine::Color;

void ButtonVN::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject().activeInHierarchy()) return;
    if (transition != Transition::ColorTint) {
        // A scene set-up error; reported once, and never thrown out of a frame callback.
        if (!reportedTransition_) {
            reportedTransition_ = true;
            platform::engine::Log::Error("ButtonVN on '{}': only the colour tint transition is supported",
                                         name());
        }
        return;
    }
    auto* target = targetGraphic.Get();
    if (!target) return;
    // The graphics are collected on the first tint and reused; each entry is checked again before
    // use, as it may have become empty.
    if (!found_) {
        found_ = true;
        for (auto* g : target->gameObject().GetComponentsInChildren<platform::ui::Graphic>(true))
            m_graphics.emplace_back(g);
    }
    Color tint = TintFor(state);
    for (auto& g : m_graphics)
        if (auto* graphic = g.Get())
            graphic->CrossFadeColor(tint, instant ? 0 : colors.fadeDuration, true, true);
}
