/*
 * Draws the world drawables below its object as part of the UI. Populate gathers the enabled
 * drawables of active objects, lets them submit into a list of its own, sorts the draws, and adds
 * copies to the real list with the canvas's placement and the group's alpha.
 */
#include "framework/widgets/UiSpriteGroup.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Drawable.h"

namespace render = platform::render;

void UiSpriteGroup::Populate(render::DrawList& list, const platform::ui::UiDrawContext& context) {
    std::vector<render::Drawable*> drawables;
    gameObject().Visit([&](platform::engine::GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (auto* drawable : go.GetComponents<render::Drawable>())
            if (drawable->enabled()) drawables.push_back(drawable);
    });
    render::DrawList parts;
    for (auto* drawable : drawables) drawable->Submit(parts);
    // The world's order among the parts: sorting order, then the farther first, then the walk.
    struct Entry {
        int order;
        float depth;
        bool text;
        std::size_t index;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < parts.sprites().size(); ++i)
        entries.push_back({parts.sprites()[i].sortingOrder, parts.sprites()[i].depth, false, i});
    for (std::size_t i = 0; i < parts.texts().size(); ++i)
        entries.push_back({parts.texts()[i].sortingOrder, parts.texts()[i].depth, true, i});
    // Stable, so equal draws keep the order of entry; on a full tie sprites come before texts.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    const float alpha = DrawColor(context).a;
    for (const auto& e : entries) {
        // All parts get the same sorting order here, so their sequence in the list has to carry
        // the order just sorted.
        auto place = [&](render::DrawPlacement& draw) {
            draw.layer = context.layer;
            draw.sortingOrder = context.sortingOrder;
            draw.objectLayer = gameObject().layer();
        };
        if (e.text) {
            auto draw = parts.texts()[e.index];
            place(draw);
            // Multiplied, not replaced: a part at 0.5 in a group at 0.5 draws at 0.25.
            draw.alpha *= alpha;
            list.Add(std::move(draw));
        } else {
            auto draw = parts.sprites()[e.index];
            place(draw);
            draw.alpha *= alpha;
            list.Add(std::move(draw));
        }
    }
}
