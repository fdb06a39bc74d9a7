/*
 * Places children in equal cells. Counts works out the grid's size and how many cells are filled
 * before moving to the next line; Arrange uses that to align the whole grid inside the padding and
 * give each child its cell. CellCounts exposes the same calculation without moving anything.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {
int CeilDiv(int a, int b) {
    // Integer division rounded up: 5 children in lines of 2 give (5 + 1) / 2 = 3 lines.
    return (a + b - 1) / b;
}
}  // namespace

void GridLayoutGroup::Counts(int n, const Rect& r, int& columns, int& rows, int& perMainAxis) const {
    int count = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = count;
        cellsY = std::max(1, CeilDiv(n, cellsX));
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = count;
        cellsX = std::max(1, CeilDiv(n, cellsY));
    } else {
        float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        // The last cell needs no spacing after it, so one spacing is added to the room. A width of
        // 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns; the small extra keeps
        // rounding error from losing an exact fit.
        float roomX = r.width - padding.horizontal() + spacing.x + 0.001f;
        float roomY = r.height - padding.vertical() + spacing.y + 0.001f;
        cellsX = stepX <= 0 ? n : std::max(1, static_cast<int>(std::floor(roomX / stepX)));
        cellsY = stepY <= 0 ? n : std::max(1, static_cast<int>(std::floor(roomY / stepY)));
    }
    n = std::max(1, n);
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        columns = std::clamp(cellsX, 1, n);
        rows = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
        // A flexible grid takes as many rows as its children need, even past the rectangle's
        // height: 5 children at 2 per row give 3 rows.
        if (constraint == Constraint::Flexible) rows = CeilDiv(n, perMainAxis);
    } else {
        perMainAxis = cellsY;
        rows = std::clamp(cellsY, 1, n);
        columns = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
        if (constraint == Constraint::Flexible) columns = CeilDiv(n, perMainAxis);
    }
}

void GridLayoutGroup::CellCounts(int& columns, int& rows) const {
    auto* rt = self();
    int perMain = 1;
    Counts(static_cast<int>(LayoutChildren().size()), rt ? rt->rect() : Rect{}, columns, rows, perMain);
}

void GridLayoutGroup::Arrange() {
    auto* rt = self();
    if (!rt) return;
    auto children = LayoutChildren();
    if (children.empty()) return;
    const Rect r = rt->rect();
    int columns = 1, rows = 1, perMain = 1;
    Counts(static_cast<int>(children.size()), r, columns, rows, perMain);

    using RAxis = RectTransform::Axis;
    float requiredX = columns * cellSize.x + (columns - 1) * spacing.x;
    float requiredY = rows * cellSize.y + (rows - 1) * spacing.y;
    float startX =
        padding.left + (r.width - padding.horizontal() - requiredX) * AlignmentFraction(RAxis::Horizontal);
    float startY =
        padding.top + (r.height - padding.vertical() - requiredY) * AlignmentFraction(RAxis::Vertical);
    int corner = static_cast<int>(startCorner);

    for (size_t i = 0; i < children.size(); ++i) {
        int index = static_cast<int>(i);
        int x = startAxis == Axis::Horizontal ? index % perMain : index / perMain;
        int y = startAxis == Axis::Horizontal ? index / perMain : index % perMain;
        // Relies on the numeric values of Corner: odd ones are on the right, and 2 and above are
        // at the bottom. From the upper right with 3 columns, the first child's x turns from 0
        // into 2.
        if (corner % 2 == 1) x = columns - 1 - x;
        if (corner / 2 == 1) y = rows - 1 - y;
        SetChildAlongAxis(*children[i], RAxis::Horizontal, startX + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], RAxis::Vertical, startY + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

}  // namespace platform::ui
