#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/menu/IMainTopView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class VNActionEvents;

// One balance in the menu's top bar.
class CurrencyTopView : public platform::engine::Component {
  public:
    CurrenciesEnum _Currency = CurrenciesEnum::Coins;
    platform::engine::Ref<platform::ui::Label> _CurrencyValue;
    platform::engine::Ref<platform::engine::GameObject> _CurrencyObject;

    void SetCurrencyText(const std::string& text);
    CurrenciesEnum GetCurrency() const { return _Currency; }
    void SetActive(bool shown);
};

// The menu's top bar: the balances and, while full-screen panels are open, the newest one's title
// with the return button. Registered in the hub as the IMainTopView while it lives.
class MainTopView : public platform::engine::Component, public IMainTopView {
  public:
    std::vector<platform::engine::Ref<CurrencyTopView>> currencyTopView;
    platform::engine::Ref<platform::ui::Label> _PanelNameLeftText;
    platform::engine::Ref<platform::ui::Label> _PanelNameCenterText;
    platform::engine::Ref<platform::engine::GameObject> _TopLignImage;
    platform::engine::Ref<platform::ui::Button> _ReturnButton;
    platform::engine::Ref<platform::ui::Button> _HomeButton;

    void ShowPanel(const std::string& title, HeaderAlign align, bool showCurrencies) override;
    void HidePanel(bool showCurrencies) override;
    // Rewrites every counter from the player's balances.
    void UpdateUI();
    void ShowCurrencies(bool shown);
    void SetPanel(bool open);
    void UpdateTextPos(HeaderAlign align);
    void UpdateTopName(const std::string& title);

    const std::vector<std::string>& panelsOpeneds() const { return panelsOpeneds_; }
    const std::vector<HeaderAlign>& listHeaderAlign() const { return listHeaderAlign_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::vector<std::string> panelsOpeneds_;
    std::vector<HeaderAlign> listHeaderAlign_;
    platform::engine::Ref<VNActionEvents> events_;
    platform::engine::Event<>::Token currencyToken_{};
};
