/*
 * Runs the menu's top bar over a stack of open panels. ShowPanel pushes a title with its
 * alignment, HidePanel pops them and restores the pair below, and closing the last one brings the
 * bar back to home. The balances are rewritten in Start and on the currency event while the
 * component is enabled, whatever panels are open. The return button does not touch the stack
 * itself; it passes the click to the hub's back button.
 */
#include "menus/MainTopView.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNActionEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void CurrencyTopView::SetCurrencyText(const std::string& text) {
    if (auto* label = _CurrencyValue.Get()) label->setText(text);
}

void CurrencyTopView::SetActive(bool shown) {
    if (auto* object = _CurrencyObject.Get()) object->SetActive(shown);
}

void MainTopView::Awake() {
    VNTools::Register<IMainTopView>(this);
}

void MainTopView::OnDestroy() {
    VNTools::Unregister<IMainTopView>(this);
}

void MainTopView::Start() {
    // Nothing in the menu offers the home button: closing everything would also close the menu's
    // own bottom back action.
    if (auto* home = _HomeButton.Get()) home->gameObject().SetActive(false);
    if (auto* button = _ReturnButton.Get())
        button->onClick.Add([] {
            // Looked up at each click, so a missing back button makes the click do nothing.
            if (auto* back = VNTools::BackButton()) back->ClickReturn();
        });
    UpdateUI();
    SetPanel(false);
}

void MainTopView::OnEnable() {
    if (auto* events = VNTools::ActionEvents()) {
        events_ = events;
        currencyToken_ = events->UpdateTopCurrency.Add([this] { UpdateUI(); });
    }
}

void MainTopView::OnDisable() {
    if (auto* events = events_.Get()) events->UpdateTopCurrency.Remove(currencyToken_);
    events_ = nullptr;
}

void MainTopView::ShowPanel(const std::string& title, HeaderAlign align, bool showCurrencies) {
    UpdateTextPos(align);
    UpdateTopName(title);
    // Both lists are pushed, popped and cleared together; HidePanel relies on their last entries
    // belonging to the same panel.
    panelsOpeneds_.push_back(title);
    listHeaderAlign_.push_back(align);
    ShowCurrencies(showCurrencies);
    SetPanel(true);
}

void MainTopView::HidePanel(bool showCurrencies) {
    // With LOBBY and PERFIL open, closing leaves one entry and back() is LOBBY. With one entry or
    // none there is nothing below to read, so the call falls through to the home state.
    if (panelsOpeneds_.size() > 1) {
        panelsOpeneds_.pop_back();
        listHeaderAlign_.pop_back();
        UpdateTextPos(listHeaderAlign_.back());
        UpdateTopName(panelsOpeneds_.back());
        // The stack does not remember the earlier panel's choice about the balances, so the caller
        // has to pass it.
        ShowCurrencies(showCurrencies);
        return;
    }
    // The last panel closed: home, with the balances, whatever the panel asked.
    panelsOpeneds_.clear();
    listHeaderAlign_.clear();
    for (auto* label : {_PanelNameLeftText.Get(), _PanelNameCenterText.Get()})
        if (label) label->gameObject().SetActive(false);
    SetPanel(false);
    ShowCurrencies(true);
}

// Every counter reads 0 while no records are registered.
void MainTopView::UpdateUI() {
    auto* records = VNTools::Get<IPlayerRecords>();
    for (auto& ref : currencyTopView)
        if (auto* counter = ref.Get())
            counter->SetCurrencyText(std::to_string(
                records ? records->GetCurrencyValue(static_cast<std::int32_t>(counter->GetCurrency())) : 0));
}

void MainTopView::ShowCurrencies(bool shown) {
    for (auto& ref : currencyTopView)
        if (auto* counter = ref.Get()) counter->SetActive(shown);
}

void MainTopView::SetPanel(bool open) {
    if (auto* line = _TopLignImage.Get()) line->SetActive(open);
    if (auto* back = _ReturnButton.Get()) back->gameObject().SetActive(open);
}

void MainTopView::UpdateTextPos(HeaderAlign align) {
    if (auto* left = _PanelNameLeftText.Get()) left->gameObject().SetActive(align == HeaderAlign::Left);
    if (auto* centre = _PanelNameCenterText.Get())
        centre->gameObject().SetActive(align == HeaderAlign::Center);
}

void MainTopView::UpdateTopName(const std::string& title) {
    // Both labels get the title, so a change of alignment only has to switch which one is active.
    for (auto* label : {_PanelNameLeftText.Get(), _PanelNameCenterText.Get()})
        if (label) label->setText(title);
}
