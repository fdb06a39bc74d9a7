#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/ScrollRect.h"

namespace platform::ui {

// Marks the component of a list cell that its data source configures.
class ICell {
  public:
    virtual ~ICell() = default;
};

// What a recyclable list asks of its data: how many items, which one to show first, and the set-up
// of a cell for an item (each time a cell comes into view).
class IRecyclableScrollRectDataSource {
  public:
    virtual ~IRecyclableScrollRectDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual int GetCurrentLevelIndex() = 0;
    virtual void SetCell(ICell& cell, int index) = 0;
};

// A scroll view over a long list of equal cells that keeps only the cells in view: a cell leaving
// the view goes back to a pool and is set up again for the item coming into view. Cells are made by
// `createCell` (under the content) and must carry a component implementing ICell; their size is the
// size of the first one made. Items run top to bottom (vertical) or left to right (horizontal).
class RecyclableScrollRect : public ScrollRect {
  public:
    enum class Direction { Vertical, Horizontal };

    Direction direction = Direction::Vertical;
    float spacing = 0;
    std::function<engine::GameObject*(engine::GameObject& content)> createCell;

    // Sets the data source, sizes the content for its items and scrolls to its first item.
    void Initialize(IRecyclableScrollRectDataSource& source);
    // Reads the item count again and sets up every visible cell again.
    void ReloadData();
    // Scrolls so that `index` is the first item in view (as far as the content allows).
    void ScrollToIndex(int index);

    int itemCount() const { return count_; }
    // Visible cells by item index, and every cell made so far (visible or pooled).
    std::vector<std::pair<int, engine::GameObject*>> visibleCells() const;
    int createdCells() const { return static_cast<int>(cells_.size()); }

    void LateUpdate() override;
    void OnDestroy() override;

  protected:
    void OnContentMoved() override { Refresh(false); }

  private:
    struct Cell {
        engine::Ref<engine::GameObject> object;
        int index = -1;  // -1: in the pool
    };
    IRecyclableScrollRectDataSource* source() const;
    bool isVertical() const { return direction == Direction::Vertical; }
    float step() const;
    void SetUpContent();
    void Refresh(bool reconfigureAll);
    void Place(Cell& cell, int index);
    Cell* TakeCell();
    void Configure(Cell& cell);

    IRecyclableScrollRectDataSource* source_ = nullptr;
    std::shared_ptr<engine::Lifetime> sourceLife_;
    int count_ = 0;
    Vector2 cellSize_;
    std::vector<Cell> cells_;
};

}  // namespace platform::ui
