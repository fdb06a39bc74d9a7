#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RecyclableScrollRect.h"

// A list cell that sets itself up for an item.
class IRecyclableCell : public platform::ui::ICell {
  public:
    virtual void ConfigureCell(int index) = 0;
};

// The data source of the menus' recyclable lists: the item count the screen gives, the first item
// by the list's kind, and each cell configured by the cell itself.
class RecyclableScrollData : public platform::engine::Component,
                             public platform::ui::IRecyclableScrollRectDataSource {
  public:
    // Which item is shown first: 1 the current season tier, 2 the trophy road reward tier, 3 and 4
    // the second item, anything else the first.
    int _scrollType = 0;
    platform::engine::Ref<platform::ui::RecyclableScrollRect> _recyclableScrollRect;
    int _dataLength = 0;

    static constexpr int kLastSeasonIndex = 41;

    // Sets the item count and (re)starts the list on this source.
    void Initialized(int length);
    // Sets up the visible cells again; the item count stays.
    void Reload(bool onlyCell = false);
    void SetScrollInertia(bool active);
    void InitData() {}

    int GetItemCount() override { return _dataLength; }
    int GetCurrentLevelIndex() override;
    void SetCell(platform::ui::ICell& cell, int index) override;

  private:
    bool warnedCell_ = false;
};
