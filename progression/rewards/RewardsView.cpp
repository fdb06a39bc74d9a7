/*
 * Runs a reward presentation as a state machine over stage_. Without pending boxes OnOpen goes to
 * Reveal and then to Closed; a box normally passes through BoxOpening, BoxAnimation, Reveal and
 * Summary before the next one starts. The tap and animation handlers check stage_ first, so an
 * event that does not fit the stage is dropped. RewardService holds the entries and boxes, while
 * countItens is the panel's cursor into the entries. OnClose decides what follows a finished step,
 * and FinishClose is where the panel returns to Closed.
 */
#include "progression/rewards/RewardsView.h"

#include <algorithm>

#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "framework/services/VNAnalytics.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/VNRewards.h"

using platform::engine::GameObject;
using platform::engine::Log;
using platform::engine::Ref;

namespace {
void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// The reveal box and its sound for an entry's kind.
std::pair<PanelCollectItens, Sound> BoxFor(Itens kind) {
    switch (kind) {
        case Itens::players:
        case Itens::playerSkin:
            return {PanelCollectItens::PLAYER, Sound::Lootbox_box_end_cut};
        case Itens::smartPoints:
            return {PanelCollectItens::SMART, Sound::Lootbox_box_end_cut};
        case Itens::frontDeck:
        case Itens::backDeck:
            return {PanelCollectItens::CARD, Sound::Lootbox_deck_end};
        // Kinds without a case of their own, coins among them, share the general item box.
        default:
            return {PanelCollectItens::ITENS, Sound::Lootbox_box_end_cut};
    }
}
}  // namespace

RewardService* RewardsView::Service() const {
    // Can be null when neither the field nor the hub has a service, so callers check the result.
    return rewards ? rewards : VNRewards::Service();
}

void RewardsView::Awake() {
    Init();
    VNTools::Register<IRewardsPanel>(this);
    const std::pair<Ref<platform::ui::Button>*, void (RewardsView::*)()> bindings[] = {
        {&_ButtonShowOverrall, &RewardsView::OnClose},
        {&_ButtonDoubleCoins, &RewardsView::DoubleCoins},
        {&_ButtonCollectItem, &RewardsView::OnClickNext},
        {&_ButtonOpenBox, &RewardsView::OpenBox},
    };
    // An unassigned button is skipped. The method pointer is copied into the handler because the
    // bindings array is gone when a click arrives, and the token is kept with its button for
    // OnDestroy.
    for (auto& [button, method] : bindings)
        if (auto* b = button->Get())
            clicks_.emplace_back(*button, b->onClick.Add([this, m = method] { (this->*m)(); }));
}

void RewardsView::OnEnable() {
    Subscribe();
}

void RewardsView::OnDisable() {
    Unsubscribe();
}

void RewardsView::OnDestroy() {
    Unsubscribe();
    // The handlers capture this, so they must not stay on a button that outlives the view.
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
    VNTools::Unregister<IRewardsPanel>(this);
    BaseView::OnDestroy();
}

void RewardsView::Subscribe() {
    // Each call passes Listen the controller that VNAds::Reward() returns at that moment. Both
    // callbacks capture this, which is why OnDisable and OnDestroy reset the listener.
    videos_.Listen(
        VNAds::Reward(), [this](std::int32_t id) { OnRewardedFinish(id); }, [this] { OnRewardedLoaded(); });
}

void RewardsView::Unsubscribe() {
    videos_.Reset();
}

void RewardsView::OnOpen(const std::string& title, bool currencies, HeaderAlign align, bool isFree,
                         std::function<void()> closed) {
    if (IsOpen()) {
        // A second screen paid while this presentation runs: its entries join the list.
        Log::Warning("rewards panel: opened while open; the new entries join this presentation");
        maxItens = static_cast<std::int32_t>(Service() ? Service()->listRewards().size() : maxItens);
        if (closed) {
            // Chains the callbacks instead of replacing the first: when the shared presentation
            // ends, the earlier caller is told before the later one.
            auto earlier = std::move(closed_);
            closed_ = [earlier, closed] {
                if (earlier) earlier();
                closed();
            };
        }
        return;
    }
    titleHeader = title;
    showCurrencies = currencies;
    headerAlign = align;
    closed_ = std::move(closed);
    Subscribe();
    // showInterstitials works as an already-shown mark. It is set only when an ad service was
    // found, so a free opening without one leaves the chance to a later opening.
    if (isFree && !showInterstitials) {
        if (auto* interstitial = VNTools::Get<IInterstitialAds>()) {
            showInterstitials = true;
            interstitial->Show();
        }
    }
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(titleHeader, headerAlign, showCurrencies);
    // Leaving Closed before Show makes IsOpen true for whatever Show triggers.
    stage_ = Stage::Reveal;
    Show();
    auto* service = Service();
    const auto boxes = service ? service->listBox() : std::vector<ItensToAdd>{};
    // With no box, isOpenBox stays false, so OnClose later ends the presentation without a
    // summary.
    if (boxes.empty()) {
        countItens = 0;
        maxItens = static_cast<std::int32_t>(service ? service->listRewards().size() : 0);
        RefreshDoubleButton();
        ShowEntry();
        return;
    }
    // Summary cells are needed only on the box path, so the pool is made here and not for plain
    // rewards.
    MakePool();
    PlaySound(boxes.front().itemName == Itens::boxDeck ? Sound::Lootbox_deck_start
                                                       : Sound::Lootbox_box_beggin);
    if (auto* analytics = VNTools::Analytics())
        analytics->LogBoxOpened(platform::engine::EnumName(boxes.front().itemName));
    BoxOpening();
}

void RewardsView::CheckOpenPanel() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(true);
    // Turns the one-shot request from OfferDoubling into offerDoubling_, which then holds for
    // every summary of this presentation. Clearing activeReward keeps the offer from carrying over
    // to the next opening.
    offerDoubling_ = activeReward;
    if (auto* button = _ButtonDoubleCoins.Get()) button->gameObject().SetActive(offerDoubling_);
    activeReward = false;
}

void RewardsView::CheckClosePanel() {
    // Undoes the block set in CheckOpenPanel; the two must stay paired.
    if (auto* back = VNTools::BackButton()) back->BlockReturn(false);
    if (auto* sound = VNTools::Sound()) sound->StopShot();
    OnComplete.Invoke();
}

void RewardsView::BoxOpening() {
    stage_ = Stage::BoxOpening;
    SetActive(_PanelCollectItem, false);
    SetActive(_PanelOverrallItem, false);
    SetActive(_PanelOpenBox, true);
    // The box the next tap opens.
    if (auto* image = boxImage.Get(); image && Service()) {
        const auto boxes = Service()->listBox();
        // The front box supplies the picture, with the service's own image as the fallback when
        // none is pending. An empty name clears the sprite.
        const std::string picture = boxes.empty() ? Service()->boxImage() : boxes.front().sprItem;
        image->sprite = picture.empty() ? nullptr : platform::assets::SpriteLoader().Load(picture);
    }
}

void RewardsView::OpenBox() {
    // From the tap to the end of the box's animation a second tap would open the next box.
    if (stage_ != Stage::BoxOpening) return;
    auto* service = Service();
    if (!service || !service->OpenBox()) {
        Log::Warning("rewards panel: the box could not be opened");
        // Nothing left to open (the records went away): close rather than hold the menu.
        if (!service || service->listBox().empty()) {
            // Without this OnClose would take the summary branch for a box that never opened.
            isOpenBox = false;
            OnClose();
        }
        return;
    }
    stage_ = Stage::BoxAnimation;
    // Makes the OnClose that follows the last entry lead to the summary instead of ending the
    // panel.
    isOpenBox = true;
    countItens = 0;
    maxItens = static_cast<std::int32_t>(service->listRewards().size());
    auto* anim = animShowBox.Get();
    // The trigger is used only if the animator can run. Otherwise no end event would call
    // ShowItem, and the panel would stay in BoxAnimation, where OnClose refuses to act.
    if (anim && anim->controller() && anim->gameObject().activeInHierarchy())
        anim->SetTrigger("Show");
    else
        ShowEntry();  // no animation to wait for
}

void RewardsView::ShowItem() {
    // The end of a box's animation; at any other time it would skip an entry.
    if (stage_ != Stage::BoxAnimation) return;
    ShowEntry();
}

void RewardsView::ShowEntry() {
    stage_ = Stage::Reveal;
    advancing_ = false;
    SetActive(_PanelOpenBox, false);
    auto* service = Service();
    const auto* list = service ? &service->listRewards() : nullptr;
    // Nothing to present (a box that drew nothing): move on rather than wait for a tap that cannot come.
    if (!list || countItens >= static_cast<std::int32_t>(list->size()) || countItens >= maxItens) {
        // With isOpenBox cleared, an empty box skips its summary, and OnClose goes on to the next
        // box or ends the panel.
        if (list && list->empty()) isOpenBox = false;
        OnClose();
        return;
    }
    if (auto* sound = VNTools::Sound()) sound->StopShot();
    SetActive(_PanelCollectItem, true);
    // A copy, so the entry stays valid for the boxes even if the service's list changes meanwhile.
    const ItensToAdd entry = (*list)[static_cast<size_t>(countItens)];
    const auto [type, sound] = BoxFor(entry.itemName);
    PlaySound(sound);
    // Shows the box of the matching type and hides the others, so the previous entry's box does
    // not stay up. Null references and components that are not an IBoxView are passed over.
    for (auto& ref : _panelsCollectItens)
        if (auto* box = dynamic_cast<IBoxView*>(ref.Get())) {
            if (box->Type() == type)
                box->Show(entry);
            else
                box->Hide();
        }
    // Counted before the label is set, so the first of three entries reads "1/3". From here on
    // countItens is also the index of the next entry.
    ++countItens;
    if (auto* label = txtCount.Get())
        label->setText(platform::engine::Format(RewardTexts::kCount, countItens, maxItens));
}

void RewardsView::OnClickNext() {
    if (stage_ != Stage::Reveal || advancing_) return;
    PlaySound(Sound::Lootbox_next_item);
    auto* anim = animShowColectedItem.Get();
    if (anim && anim->controller() && anim->gameObject().activeInHierarchy()) {
        // Blocks further taps until CallNextItem runs at the end of the animation; a second tap
        // would otherwise trigger it again.
        advancing_ = true;
        anim->SetTrigger("NextItem");
    } else {
        CallNextItem();
    }
}

void RewardsView::CallNextItem() {
    if (stage_ != Stage::Reveal) return;
    advancing_ = false;
    // countItens already includes the entry on screen: with maxItens 3, values 1 and 2 show
    // another entry and 3 closes.
    if (countItens < maxItens)
        ShowEntry();
    else
        OnClose();
}

void RewardsView::HideBoxes() {
    for (auto& ref : _panelsCollectItens)
        if (auto* box = dynamic_cast<IBoxView*>(ref.Get())) box->Hide();
}

void RewardsView::OnClose() {
    // A box in mid-animation cannot be closed, since its entries have not been presented yet.
    if (stage_ == Stage::Closed || stage_ == Stage::BoxAnimation) return;
    advancing_ = false;
    // First close after a box: go to its summary. Clearing the flag makes the next close, from the
    // summary, fall through. Two boxes thus give reveal, summary, BoxOpening, reveal, summary,
    // FinishClose.
    if (isOpenBox) {
        SetActive(_PanelCollectItem, false);
        HideBoxes();
        isOpenBox = false;
        ShowOverrall();
        PlayMenuMusicIfQuiet();
        return;
    }
    auto* service = Service();
    if (service && !service->listBox().empty()) {
        ReturnCells();
        HideBoxes();
        // The summary may still be in its opening delay; left running, it would add cells and
        // clear the service's list during the next box.
        StopRoutine(summary_);
        BoxOpening();
        return;
    }
    FinishClose();
    // Runs after the closed callback, so music already playing by then is left alone.
    PlayMenuMusicIfQuiet();
}

void RewardsView::FinishClose() {
    PlaySound(Sound::Button_click_out);
    StopAllRoutines();
    SetActive(_PanelOverrallItem, false);
    SetActive(_PanelCollectItem, false);
    SetActive(_PanelOpenBox, false);
    HideBoxes();
    if (auto* service = Service()) service->ClearRewards();
    ReturnCells();
    // Set before the closed callback below, so that callback finds IsOpen false and can start a
    // new presentation.
    stage_ = Stage::Closed;
    videoAsked_ = false;
    if (auto* character = VNTools::Get<IMainCharacterView>()) character->CheckExperienceSlider();
    if (auto* button = _ButtonDoubleCoins.Get()) button->gameObject().SetActive(true);
    Hide(false);
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(showCurrencies);
    // Moved to a local first: a callback that calls OnOpen again stores its own closed_, which
    // must not be wiped afterwards.
    if (auto closed = std::move(closed_)) {
        closed_ = nullptr;
        closed();
    }
}

void RewardsView::PlayMenuMusicIfQuiet() {
    if (auto* sound = VNTools::Sound(); sound && !sound->MusicIsPLay()) sound->PlayMusic(Music::Menu);
}

void RewardsView::ShowOverrall() {
    stage_ = Stage::Summary;
    // Each summary pays its own doubling once.
    countCoins = 0;
    itensRewardLayout1 = {};
    videoAsked_ = false;
    // A new flag rather than a reset one, so a source still holding the previous summary's flag
    // cannot affect this one.
    doublePaid_ = std::make_shared<bool>(false);
    // Numbers the doubling key, so the first two summaries pay under "DoubleCoins/1" and
    // "DoubleCoins/2".
    ++summaries_;
    RefreshDoubleButton();
    summary_ = StartRoutine(ShowOverrallRoutine());
}

platform::engine::Routine RewardsView::ShowOverrallRoutine() {
    SetActive(_PanelOverrallItem, true);
    co_await platform::engine::WaitForSeconds{kSummaryDelay};
    auto* service = Service();
    if (!service) co_return;
    const auto list = service->listRewards();
    // Cells are taken from the last entry to the first. A failure ends the loop, but the cells
    // taken so far stay tracked in itensObj_ and go back through ReturnCells.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* cell = TakeCell();
        if (!cell || !cell->ConstructCell(it->itemName, it->amount, it->sprItem)) {
            Log::Error("rewards panel: the summary cell of {} (id {}) could not be made; the list ends here",
                       platform::engine::EnumToString(it->itemName), it->idItem);
            break;
        }
        if (it->itemName == Itens::coins) {
            // Remembers the coin cell and its amount, because the list is cleared below and the
            // doubling needs both later.
            itensRewardLayout1 = cell;
            countCoins = it->amount;
        }
    }
    service->ClearRewards();
    RefreshDoubleButton();
}

bool RewardsView::DoublingInteractive() const {
    auto* button = _ButtonDoubleCoins.Get();
    return button && button->gameObject().activeInHierarchy() && button->interactable();
}

void RewardsView::RefreshDoubleButton() {
    auto* button = _ButtonDoubleCoins.Get();
    if (!button) return;
    const bool paid = doublePaid_ && *doublePaid_;
    button->gameObject().SetActive(offerDoubling_ && !paid && !videoAsked_);
    auto* rewarded = VNAds::Reward();
    // countCoins is 0 until the routine has built the cells, so the button cannot be tapped during
    // the delay or when the summary has no coins.
    button->setInteractable(rewarded && rewarded->Available() && stage_ == Stage::Summary && countCoins > 0);
}

void RewardsView::OnRewardedLoaded() {
    RefreshDoubleButton();
}

void RewardsView::DoubleCoins() {
    if (stage_ != Stage::Summary || !offerDoubling_ || videoAsked_ || countCoins <= 0) return;
    if (doublePaid_ && *doublePaid_) return;
    auto* rewarded = VNAds::Reward();
    if (!rewarded || !rewarded->Available()) return;
    Subscribe();
    // Set before Show, because OnRewardedFinish ignores a completion that arrives while this is
    // false.
    videoAsked_ = true;
    if (auto* button = _ButtonDoubleCoins.Get()) button->gameObject().SetActive(false);
    rewarded->Show(kDoubleCoinsVideo);
}

void RewardsView::OnRewardedFinish(std::int32_t id) {
    // Only the video this panel asked for, once per request.
    if (id != kDoubleCoinsVideo || !videoAsked_) return;
    // Consumes the request, so a repeated callback for the same video stops at the check above.
    videoAsked_ = false;
    auto* service = Service();
    if (!service || !doublePaid_ || countCoins <= 0) return;
    const int coins = countCoins;
    // The source shares doublePaid_, so its spend marks this summary as paid and
    // RefreshDoubleButton then hides the button.
    const bool ok =
        service->Collect(RewardSource::Once("DoubleCoins/" + std::to_string(summaries_), doublePaid_),
                         [&] { service->Credit(CurrenciesEnum::Coins, coins, true); });
    if (!ok) {
        RefreshDoubleButton();
        return;
    }
    PlaySound(Sound::Rewarded);
    // Raises the displayed amount only after the payment went through: a cell of 50 coins becomes
    // 100.
    if (auto* cell = itensRewardLayout1.Get()) cell->SetAmountValue(cell->amount + coins);
    RefreshDoubleButton();
}

void RewardsView::MakePool() {
    // poolMade_ is set only once a factory exists, so a call without _itemLayout does not prevent
    // a later fill.
    if (poolMade_ || !_itemLayout) return;
    poolMade_ = true;
    for (int i = 0; i < kPoolSize; ++i)
        if (auto* cell = _itemLayout(gameObject())) {
            cell->gameObject().SetActive(false);
            pool_.emplace_back(cell);
        }
}

ItensRewardLayout* RewardsView::TakeCell() {
    auto* parent = rectItens.Get();
    if (!parent) return nullptr;
    // Cells destroyed with their parent are forgotten.
    pool_.erase(std::remove_if(pool_.begin(), pool_.end(), [](auto& r) { return !r; }), pool_.end());
    // Grows on demand: with a full pool of 6, a summary of 8 entries makes 2 more, which later
    // join the pool.
    if (pool_.empty() && _itemLayout)
        if (auto* cell = _itemLayout(gameObject())) pool_.emplace_back(cell);
    if (pool_.empty()) return nullptr;
    auto* cell = pool_.back().Get();
    pool_.pop_back();
    cell->gameObject().SetParent(parent);
    cell->gameObject().SetActive(true);
    // Tracks the cell as in use; ReturnCells gives back only what is listed here.
    itensObj_.emplace_back(cell);
    return cell;
}

void RewardsView::ReturnCells() {
    // Walking backwards restores the pool's order: from a, b, c a summary takes c then b, and
    // putting back b then c gives a, b, c again. Destroyed cells are dropped.
    for (auto it = itensObj_.rbegin(); it != itensObj_.rend(); ++it)
        if (auto* cell = it->Get()) {
            cell->ResetValues();
            cell->gameObject().SetActive(false);
            // Moves the cell back under the view, so an idle cell no longer depends on the
            // summary's container.
            cell->gameObject().SetParent(&gameObject());
            pool_.push_back(*it);
        }
    itensObj_.clear();
}
