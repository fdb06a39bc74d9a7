/*
 * Runs two panels that set the player's nick name, the first-run prompt and the later rename. In
 * both, a press trims the field, puts the name through Refused(), then stores the nick and clears
 * CanChangeName within one RecordsBatch and hides the panel. The rename also has a price, set by
 * DefinePrice() at opening and spent at the press. Awake() keeps the click token that OnDestroy()
 * needs to remove the handler.
 */
#include "menus/NickNameView.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/VNSound.h"
#include "menus/LoginTexts.h"
#include "menus/MenuParts.h"
#include "menus/NickNameRules.h"
#include "menus/PerfilHeaderView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"

namespace T = LoginTexts;
using MenuParts::PlaySound;

namespace {

// A missing field reads as empty text, which the rules then refuse like any other empty name.
std::string Typed(const platform::engine::Ref<platform::ui::InputField>& field) {
    auto* f = field.Get();
    return NickNameRules::Trim(f ? f->text() : std::string());
}

// The rule that refuses the name, shown on the toast with the deny sound; false when none does.
bool Refused(const std::string& name, bool rename, const platform::engine::Ref<ToastView>& toast) {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    // Without a record the press counts as refused, so once this returns false the callers use
    // profile and User() with no check of their own.
    if (!user) {
        platform::engine::Log::Error("nick name: no player record is loaded");
        PlaySound(Sound::Button_deny);
        return true;
    }
    if (auto refusal = NickNameRules::Refusal(name, user->NickName, rename)) {
        PlaySound(Sound::Button_deny);
        if (auto* t = toast.Get()) t->ShowMessage(std::string(*refusal));
        return true;
    }
    return false;
}

void LimitField(const platform::engine::Ref<platform::ui::InputField>& field) {
    if (auto* f = field.Get()) f->setCharacterLimit(NickNameRules::kFieldLimit);
}

}  // namespace

// --- the first-run prompt ---

void ChangeNameGameView::Awake() {
    Init();
    LimitField(_NameInputField);
    if (auto* b = _ConfirmButton.Get()) confirm_ = b->onClick.Add([this] { ConfirmButton(); });
}

void ChangeNameGameView::OnDestroy() {
    if (auto* b = _ConfirmButton.Get()) b->onClick.Remove(confirm_);
    BaseView::OnDestroy();
}

// The nick is filled in without a change notice. With no record the field keeps its text and the
// prompt still opens.
void ChangeNameGameView::Open() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (auto* field = _NameInputField.Get(); field && user) field->SetTextWithoutNotify(user->NickName);
    ShowWithoutSound();
}

void ChangeNameGameView::CheckClosePanel() {
    // Open() does not block the back button itself; this hook just releases it.
    if (auto* back = VNTools::BackButton()) back->BlockReturn(false);
}

void ChangeNameGameView::ConfirmButton() {
    const auto name = Typed(_NameInputField);
    // With rename false, the nick that Open() filled in can be confirmed unchanged.
    if (Refused(name, false, _ToastNameView)) return;
    PlaySound(Sound::Button_ok);
    {
        // The inner scope ends the batch before the header is redrawn below.
        RecordsBatch batch(VNTools::Get<IPlayerRecords>());
        auto* profile = VNTools::Profile();
        if (auto* utils = profile->GameUtils()) utils->SetBoolValue(GameUtilsBool::CanChangeName, false);
        profile->User()->SetNickName(name);
    }
    if (auto* header = perfilHeaderView.Get()) header->UpdatePerfil();
    Hide(false);
}

// --- the rename panel ---

void ChangeNameView::Awake() {
    LimitField(_inputName);
    if (auto* b = _btnChange.Get()) change_ = b->onClick.Add([this] { ChangeNameButton(); });
    Init();
}

void ChangeNameView::OnDestroy() {
    if (auto* b = _btnChange.Get()) b->onClick.Remove(change_);
    BaseView::OnDestroy();
}

void ChangeNameView::DefinePrice() {
    auto* profile = VNTools::Profile();
    auto* utils = profile ? profile->GameUtils() : nullptr;
    // A missing GameUtils record counts as not free, so the full price is asked.
    const bool free = utils && utils->GetUtilsBool(GameUtilsBool::CanChangeName).Value;
    price = free ? 0 : NickNameRules::kRenamePrice;
    if (auto* o = _firstFreeText.Get()) o->SetActive(free);
    if (auto* o = _Beans.Get()) o->SetActive(!free);
    if (auto* t = _priceChange.Get()) t->setText(free ? std::string(T::Free) : std::to_string(price));
}

void ChangeNameView::CheckClosePanel() {
    // Cleared on closing, so the next opening starts with an empty field.
    if (auto* field = _inputName.Get()) field->SetTextWithoutNotify("");
}

void ChangeNameView::ChangeNameButton() {
    const auto name = Typed(_inputName);
    // The name is judged before the beans, so a bad name gets its own toast even when the player
    // could not pay.
    if (Refused(name, true, toastView)) return;
    auto* profile = VNTools::Profile();
    auto* currencies = profile->Currencies();
    // With the free change the price is 0, so a player with 0 beans passes; at 50, a player with
    // 49 is refused.
    if (!currencies || currencies->GetValue(CurrenciesEnum::Beans) < price) {
        PlaySound(Sound::Button_deny);
        if (auto* t = toastView.Get()) t->ShowMessage(std::string(T::kNoBeans));
        return;
    }
    {
        // The payment, the used-up free change and the new nick go into one batch, as they belong
        // to the same rename.
        RecordsBatch batch(VNTools::Get<IPlayerRecords>());
        currencies->SetValue(CurrenciesEnum::Beans, price, CurrencyAction::expend, true);
        if (auto* utils = profile->GameUtils()) utils->SetBoolValue(GameUtilsBool::CanChangeName, false);
        profile->User()->SetNickName(name);
    }
    PlaySound(Sound::Button_ok);
    Hide(false);
    // Runs last, when the new nick is already in the record for the callback to read.
    if (updateNickname) updateNickname();
}
