#pragma once
#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

// Children in a grid of equal cells, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    // Columns and rows the current children take.
    void CellCounts(int& columns, int& rows) const;

  private:
    void Counts(int n, const Rect& r, int& columns, int& rows, int& perMainAxis) const;
};

}  // namespace platform::ui
