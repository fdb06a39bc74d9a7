/*
 * Fits a grid's cells to the width of its rectangle. Enabling subscribes to the rectangle's size
 * event and fits once, each later event fits again, and disabling drops the subscription.
 */
#include "framework/widgets/SmartGridLayout.h"

#include "platform/engine/GameObject.h"

namespace Varnel::Games {

void SmartGridLayout::Awake() {
    if (!_grid) _grid = GetComponent<platform::ui::GridLayoutGroup>();
    if (!_transform) _transform = GetComponent<platform::ui::RectTransform>();
}

void SmartGridLayout::OnEnable() {
    if (auto* rect = _transform.Get()) {
        // Kept apart from _transform, so OnDisable removes the token from the rectangle that
        // issued it even if _transform has been reassigned.
        subscribed_ = rect;
        sizeToken_ =
            rect->onSizeChanged.Add([this](platform::engine::Vector2) { OnRectTransformDimensionsChange(); });
    }
    OnRectTransformDimensionsChange();
}

void SmartGridLayout::OnDisable() {
    if (auto* rect = subscribed_.Get()) rect->onSizeChanged.Remove(sizeToken_);
    subscribed_ = nullptr;
}

void SmartGridLayout::OnRectTransformDimensionsChange() {
    auto* rect = _transform.Get();
    auto* grid = _grid.Get();
    if (!rect || !grid || Columns <= 0) return;
    // With the copy, both outer edges count as gaps: 3 columns at spacing 5 take 5 * 4 = 20, so a
    // width of 320 leaves cells of 100.
    float gaps = PaddingCopySpacing
                     ? static_cast<float>(Spacing * (Columns + 1))
                     : static_cast<float>(Spacing * (Columns - 1)) + grid->padding.left + grid->padding.right;
    float width = (rect->width() - gaps) / static_cast<float>(Columns);
    grid->cellSize = {width, Square ? width : grid->cellSize.y};
    grid->spacing = {static_cast<float>(Spacing), static_cast<float>(Spacing)};
    if (PaddingCopySpacing) {
        auto s = static_cast<float>(Spacing);
        grid->padding = {s, s, s, s};
    }
}

}  // namespace Varnel::Games
