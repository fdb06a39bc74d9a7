#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "playerdata/catalogue/TrophyRoadTable.h"
#include "progression/menu/IPlayersView.h"
#include "progression/trophyroad/TrophyRoadRules.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class SliderVN;
class TrophyRoadView;

// What a drink's cell hands the roster: the list may reuse the cell for another tier before the
// player has chosen, so the answer names the tier it pays.
struct TrophyDrinkCondition {
    CollectHandler handler = CollectHandler::COLLECT;
    int tier = 0;
};

// One tier's cell of the road (the list reuses cells, so a cell is configured for a tier each
// time it comes into view; the grant always reads the table by the cell's tier).
class TrophyCellLayout : public platform::engine::Component,
                         public platform::ui::ICell,
                         public ICollectorHandler {
  public:
    CellStatus status = CellStatus::locked;
    platform::engine::Ref<platform::ui::Button> cellButton;
    platform::engine::Ref<platform::ui::Label> trophyPointsText;
    platform::engine::Ref<platform::ui::Label> itemNameText;
    platform::engine::Ref<platform::ui::Label> badgeLevelText;
    platform::engine::Ref<platform::ui::Image> badgeImage;
    platform::engine::Ref<platform::ui::Image> itemImage;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> BgSlider;
    platform::engine::Ref<platform::engine::GameObject> ColectedObj;
    platform::engine::Ref<platform::engine::GameObject> badgeObj;
    platform::engine::Ref<SliderVN> sliderPoints;
    platform::engine::Ref<TrophyRoadView> roadView;
    TrophyRoadDef trophyRoadDef;
    int CellIndex = 0;
    // This cell's collect has run (for the tier it holds now).
    bool colected = false;

    void ConfigureCell(int index);
    // Refreshes from the player's records.
    void UpdateCell();
    void ClickCell() {}
    // The cell's tap: shows its reward, then collects it when it is the next one due.
    void OnClickCell();
    // The roster's answer for a drink: param the chosen character; condition the one given.
    void Collect(const GenericObject& param, const GenericObject& condition) override;

    void Awake() override;
    void OnDestroy() override;

  private:
    void Display();

    platform::engine::Event<>::Token clickToken_{};
};
