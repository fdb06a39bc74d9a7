#pragma once
#include <vector>

#include "framework/lists/RecyclableScrollData.h"
#include "menus/characters/CharacterRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class PlayerDetailView;
class SliderVN;

// One level of a character's road: its points, reward and state; a tap selects it on the detail
// screen.
class PlayerCellLayout : public platform::engine::Component, public IRecyclableCell {
  public:
    CharacterRules::CellStatus status = CharacterRules::CellStatus::locked;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::ui::Label> _PlayerPointsText, _ItemNameText, _BadgeLevelText;
    platform::engine::Ref<platform::ui::Image> _BadgeImage, _ItemImage;
    // Takes the cell button's colour by state.
    platform::engine::Ref<platform::ui::Image> _ButtonImage;
    platform::engine::Ref<platform::engine::GameObject> _ColectedObj;
    platform::engine::Ref<SliderVN> sliderTrophies;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> _itemsToRemove;
    int CellIndex = 0;
    bool colected = false;
    PlayerDetailView* playerDetailView = nullptr;
    CharacterRules::Row playerTrophyLevelsDef;

    void ConfigureCell(int index) override;
    void UpdateCell();
    // Selects the level without the click sound.
    void ClickCell();
    void SetInfoItens();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Fill();
    void OnTap();
    platform::engine::Event<>::Token click_{};
};
