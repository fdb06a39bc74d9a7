/*
 * Shows a long list with a small set of reused cells. The content is sized for the full item
 * count, and Refresh works out from the scroll offset which indexes are in view, returns the other
 * cells to the pool and fills the gaps through TakeCell, Place and Configure. Scrolling, content
 * moves and LateUpdate all lead to Refresh, which leaves cells that stay in view untouched unless
 * asked to set them up again. Initialize must come first, since it supplies the source, the count
 * and the cell size.
 */
#include "platform/ui/RecyclableScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform::ui {

IRecyclableScrollRectDataSource* RecyclableScrollRect::source() const {
    // A source that is not an engine object has no lifetime to watch, so its owner must keep it
    // alive as long as the list uses it.
    if (!source_ || (sourceLife_ && !sourceLife_->alive)) return nullptr;
    return source_;
}

void RecyclableScrollRect::Initialize(IRecyclableScrollRectDataSource& source) {
    source_ = &source;
    // A data source that is a world object may die before the list: watch its lifetime.
    auto* object = dynamic_cast<engine::Object*>(&source);
    sourceLife_ = object ? object->Life() : nullptr;
    horizontal = !isVertical();
    vertical = isVertical();
    count_ = std::max(0, source.GetItemCount());
    // The content gets its length before the scroll, because ScrollToIndex clamps against it. The
    // full refresh comes last: cells still showing the same index from an earlier source would
    // otherwise keep their old data.
    SetUpContent();
    ScrollToIndex(source.GetCurrentLevelIndex());
    Refresh(true);
}

void RecyclableScrollRect::ReloadData() {
    auto* s = source();
    if (!s) return;
    count_ = std::max(0, s->GetItemCount());
    SetUpContent();
    Refresh(true);
}

float RecyclableScrollRect::step() const {
    return (isVertical() ? cellSize_.y : cellSize_.x) + spacing;
}

void RecyclableScrollRect::SetUpContent() {
    auto* c = content.Get();
    if (!c) return;
    // Measured once: later reloads keep this size. The cell stays inactive with index -1, so the
    // next TakeCell hands it out.
    if (cellSize_ == Vector2{} && count_ > 0) {
        // The first cell tells the size of all of them; it goes to the pool until needed.
        if (auto* cell = TakeCell()) {
            auto r = cell->object->GetComponent<RectTransform>()->rect();
            cellSize_ = {r.width, r.height};
        }
    }
    // The last cell has no spacing after it: 10 cells of 100 with spacing 10 give 10 * 110 - 10 =
    // 1090.
    float length = count_ > 0 ? count_ * step() - spacing : 0;
    // The position along the scroll axis is carried over, so a reload does not jump back to the
    // start.
    auto pos = c->anchoredPosition();
    if (isVertical()) {
        // Anchored to the top of the viewport, stretched across it.
        c->Configure({0, 1}, {1, 1}, {0.5f, 1}, {0, pos.y}, {0, length});
    } else {
        c->Configure({0, 0}, {0, 1}, {0, 0.5f}, {pos.x, 0}, {length, 0});
    }
}

void RecyclableScrollRect::ScrollToIndex(int index) {
    auto* c = content.Get();
    if (!c || count_ == 0) return;
    index = std::clamp(index, 0, count_ - 1);
    float viewSize = isVertical() ? ViewBounds().size().y : ViewBounds().size().x;
    float contentSize = isVertical() ? c->rect().height : c->rect().width;
    // With a step of 110, a content length of 1090 and a view of 300, index 9 asks for 990 but
    // gets 790, which shows the end of the list. Content shorter than the view stays at 0.
    float offset = std::clamp(index * step(), 0.0f, std::max(0.0f, contentSize - viewSize));
    StopMovement();
    // Vertical content moves up to show later items; horizontal content moves left.
    c->setAnchoredPosition(isVertical() ? Vector2{0, offset} : Vector2{-offset, 0});
    Refresh(false);
}

// Prefers a pooled cell and makes a new one when none is free. The pointer refers into cells_, so
// it holds only until the vector next changes. The index remains -1 until Place assigns one.
RecyclableScrollRect::Cell* RecyclableScrollRect::TakeCell() {
    for (auto& cell : cells_)
        if (cell.index < 0 && cell.object) return &cell;
    auto* c = content.Get();
    if (!c || !createCell) return nullptr;
    auto* object = createCell(c->gameObject());
    if (!object || !object->GetComponent<RectTransform>()) {
        engine::Log::Error("A recyclable list's cell factory gave no cell with a rectangle");
        return nullptr;
    }
    if (object->parent() != &c->gameObject()) object->SetParent(&c->gameObject());
    object->SetActive(false);
    cells_.push_back({object, -1});
    return &cells_.back();
}

// Anchor and pivot are both top-left, so an item's offset is simply its index times the step: item
// 3 at a step of 110 sits 330 down or to the right.
void RecyclableScrollRect::Place(Cell& cell, int index) {
    cell.index = index;
    auto* rt = cell.object->GetComponent<RectTransform>();
    float at = index * step();
    if (isVertical())
        rt->Configure({0, 1}, {0, 1}, {0, 1}, {0, -at}, cellSize_);
    else
        rt->Configure({0, 1}, {0, 1}, {0, 1}, {at, 0}, cellSize_);
    cell.object->SetActive(true);
}

void RecyclableScrollRect::Configure(Cell& cell) {
    auto* s = source();
    if (!s) return;
    ICell* target = nullptr;
    // ICell is not a component class itself, so each component is tested by a cast; the first
    // match is used.
    for (auto& c : cell.object->components())
        if ((target = dynamic_cast<ICell*>(c.get()))) break;
    if (!target) {
        engine::Log::Error("A recyclable list cell has no ICell component");
        return;
    }
    s->SetCell(*target, cell.index);
}

void RecyclableScrollRect::Refresh(bool reconfigureAll) {
    auto* c = content.Get();
    // A step of zero, as before a cell has been measured, would make the divisions below
    // meaningless.
    if (!c || step() <= 0) return;
    float viewSize = isVertical() ? ViewBounds().size().y : ViewBounds().size().x;
    float scrolled = isVertical() ? c->anchoredPosition().y : -c->anchoredPosition().x;
    // This empty range stands when there are no items, and sends all cells to the pool.
    int first = 0, last = -1;
    if (count_ > 0) {
        // Scrolled by 250 with a step of 110 and a view of 300: floor(2.27) gives first 2, and
        // ceil(550 / 110) - 1 gives last 4. Item 5 starts exactly at the far edge and is left out.
        // The clamps cover content dragged past either end.
        first = std::clamp(static_cast<int>(std::floor(scrolled / step())), 0, count_ - 1);
        // The last item whose start lies before the far edge of the view.
        last = std::clamp(static_cast<int>(std::ceil((scrolled + viewSize) / step())) - 1, first, count_ - 1);
    }
    // Cells that left the view go back to the pool first, so the new items reuse them.
    for (auto& cell : cells_) {
        if (!cell.object || cell.index < 0) continue;
        if (cell.index < first || cell.index > last) {
            cell.index = -1;
            cell.object->SetActive(false);
        }
    }
    // Destroyed cells must go before the search below, which compares indexes without checking
    // that the object still exists.
    std::erase_if(cells_, [](const Cell& cell) { return !cell.object; });
    for (int i = first; i <= last; ++i) {
        auto it =
            std::find_if(cells_.begin(), cells_.end(), [i](const Cell& cell) { return cell.index == i; });
        if (it != cells_.end()) {
            if (reconfigureAll) Configure(*it);
            continue;
        }
        auto* cell = TakeCell();
        // Without a cell the remaining items stay unshown; the next Refresh tries again.
        if (!cell) return;
        // Place goes first because Configure passes on the index that Place stores.
        Place(*cell, i);
        Configure(*cell);
    }
}

std::vector<std::pair<int, engine::GameObject*>> RecyclableScrollRect::visibleCells() const {
    std::vector<std::pair<int, engine::GameObject*>> out;
    for (auto& cell : cells_)
        if (cell.object && cell.index >= 0) out.emplace_back(cell.index, cell.object.Get());
    std::sort(out.begin(), out.end());
    return out;
}

// The content may also be moved from outside (a tween, a script).
void RecyclableScrollRect::LateUpdate() {
    // The base class runs first, so a content move it makes is covered by this frame's refresh.
    ScrollRect::LateUpdate();
    Refresh(false);
}

void RecyclableScrollRect::OnDestroy() {
    source_ = nullptr;
    sourceLife_.reset();
}

}  // namespace platform::ui
