#pragma once
#include "framework/panels/BaseView.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IItemInfo.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

// The item information popup shared by the shop, the decks screen, the character detail and the
// roads (registered as IItemInfo). The first one keeps its place; a second removes itself.
class ItemInfo : public BaseView, public IItemInfo {
  public:
    platform::engine::Ref<platform::ui::Image> imgItem;
    platform::engine::Ref<platform::ui::Label> txtItemAmount;
    platform::engine::Ref<platform::ui::Label> txtItemName;
    platform::engine::Ref<platform::ui::Label> txtItemDesc;
    platform::engine::Ref<platform::engine::GameObject> panelCurrency;
    platform::engine::Ref<platform::ui::Image> imgCurrency;

    static ItemInfo* Instance();
    void ShowItem(Itens kind, int idItem, int auxItem, int itemAmount) override;
    void OnClose() { Hide(true); }
    void JustSetCanvas() { JustHideCanvas(); }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    platform::assets::SpriteLoader sprites_;
};
