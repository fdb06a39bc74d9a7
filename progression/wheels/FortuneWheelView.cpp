/*
 * Runs the bonus wheel that the menu's chain opens when trophies are pending, and pays its amount
 * once or doubled. Unlike the daily wheel it turns first and pays later: SpinButton starts the
 * wheel, its stop stores slot_ and reveals the two choices, and Pay grants the slot's amount times
 * one or two. StartIfDue keeps the chain that called it, and closing the panel hands control back
 * to that chain. A non-negative slot_ marks a finished spin, and collected marks a finished
 * payment.
 */
#include "progression/wheels/FortuneWheelView.h"

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/wheels/WheelRecords.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/wheels/WheelStreams.h"
#include "progression/wheels/WheelTexts.h"

using namespace platform;

void FortuneWheelView::Awake() {
    Init();
    for (auto [ref, method] : {std::pair{ButtonClickWheel, &FortuneWheelView::SpinButton},
                               std::pair{_RewardButton, &FortuneWheelView::RewardButton},
                               std::pair{_CollectButton, &FortuneWheelView::CollectButton}})
        if (auto* button = ref.Get())
            clicks_.emplace_back(button, button->onClick.Add([this, m = method] { (this->*m)(); }));
    if (auto* wheel = fortuneWheel.Get())
        wheel->onStopped = [this](int slot) {
            // An index outside the list is dropped before slot_ is set, so the choices stay hidden
            // and Pay has nothing to grant.
            if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
            slot_ = slot;
            WheelDone(slots[static_cast<std::size_t>(slot)].amount);
        };
}

void FortuneWheelView::OnDestroy() {
    // Leaves the chain first, so it cannot call a view that is being torn down.
    if (auto* chain = menuChain.Get()) chain->Remove(*this);
    Unsubscribe();
    for (auto& [ref, token] : clicks_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    clicks_.clear();
    BaseView::OnDestroy();
}

RewardService* FortuneWheelView::Rewards() const {
    return rewards ? rewards : VNRewards::Service();
}

RewardVideoController* FortuneWheelView::Video() const {
    if (auto* v = video.Get()) return v;
    return VNAds::Reward();
}

// Returns true when the panel was shown and the chain must wait for it to close. False means there
// is nothing to wait for: the wheel was already opened, no service exists, no trophies are
// pending, or the wheel cannot turn.
bool FortuneWheelView::StartIfDue(IMenuController& chain) {
    auto* service = Rewards();
    if (alreadyChecked || !service) return false;
    const int pending = WheelRecords::PendingTrophies(service->profile());
    if (pending <= 0) return false;
    // A wheel that cannot turn would hold the menu's chain for good.
    auto* wheel = fortuneWheel.Get();
    if (slots.empty() || !wheel || wheel->items.size() != slots.size()) {
        engine::Log::Error("bonus wheel: {} slots for {} places; the bonus is skipped", slots.size(),
                           wheel ? wheel->items.size() : 0);
        return false;
    }
    // Stored after all the refusals and before Show, so a refused start keeps no chain and
    // CheckClosePanel finds it however soon the panel closes.
    chain_ = &chain;
    if (auto* label = _TextTrophyAmount.Get())
        label->setText(engine::Format(WheelTexts::kPendingTrophies, pending));
    Show();
    return true;
}

void FortuneWheelView::CheckOpenPanel() {
    if (auto* b = ButtonClickWheel.Get()) b->gameObject().SetActive(true);
    Subscribe();
    ActiveButtons(false);
    OnRewardedLoaded();
    alreadyChecked = true;
}

void FortuneWheelView::CheckClosePanel() {
    Unsubscribe();
    videoAsked_ = false;
    // The member is cleared before the call because CheckPoints may come back into StartIfDue and
    // store a chain again. Clearing it afterwards would erase that new value. A panel opened
    // without a chain just closes.
    auto* chain = chain_;
    chain_ = nullptr;
    if (chain) chain->CheckPoints();
}

void FortuneWheelView::Subscribe() {
    videos_.Listen(
        Video(), [this](std::int32_t id) { OnRewardedFinish(id); }, [this] { OnRewardedLoaded(); });
}

void FortuneWheelView::Unsubscribe() {
    videos_.Reset();
}

void FortuneWheelView::SpinButton() {
    auto* wheel = fortuneWheel.Get();
    // A slot_ of zero or more means the wheel has already stopped once, so a second spin cannot
    // replace the first result.
    if (!wheel || wheel->spinning() || slot_ >= 0 || slots.size() != wheel->items.size()) return;
    // The button is hidden after Spin accepts the angle, so a refused start leaves it there to tap
    // again.
    if (!wheel->Spin(wheel->DrawAngle(world().Service<WheelStreams>().rewards))) return;
    if (auto* b = ButtonClickWheel.Get()) b->gameObject().SetActive(false);
}

// Shows both offers before the player chooses: an amount of 30 gives labels of 30 and 60, matching
// Pay(1) and Pay(2).
void FortuneWheelView::WheelDone(std::int32_t amount) {
    totalTrophyBonus = amount;
    if (auto* l = _textWheelAmount.Get()) l->setText(std::to_string(amount));
    if (auto* l = _textRewardAmount.Get()) l->setText(std::to_string(amount * 2));
    ActiveButtons(true);
}

void FortuneWheelView::ActiveButtons(bool active) {
    if (auto* b = _RewardButton.Get()) b->gameObject().SetActive(active);
    if (auto* b = _CollectButton.Get()) b->gameObject().SetActive(active);
    if (auto* o = _OrText.Get()) o->SetActive(active);
    OnRewardedLoaded();
}

void FortuneWheelView::OnRewardedLoaded() {
    auto* v = Video();
    // Without a ready video the button is disabled rather than hidden, so the doubled offer stays
    // in view until one loads.
    if (auto* b = _RewardButton.Get()) b->setInteractable(v && v->Available() && !videoAsked_);
}

void FortuneWheelView::CollectButton() {
    if (collected) return;
    Pay(1);
}

void FortuneWheelView::RewardButton() {
    auto* v = Video();
    if (collected || slot_ < 0 || videoAsked_ || !v || !v->Available()) return;
    // Marked before Show, so a completion reported during the call counts. The collect button
    // stays visible, so the single amount can still be taken if the video never completes.
    videoAsked_ = true;
    if (auto* b = _RewardButton.Get()) b->gameObject().SetActive(false);
    v->Show(kVideoId);
}

void FortuneWheelView::OnRewardedFinish(std::int32_t id) {
    if (id != kVideoId || !videoAsked_) return;
    videoAsked_ = false;
    // The single amount may have been collected while the video was pending; the completion must
    // not pay on top of it.
    if (collected) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
    Pay(2);
}

// Pays the stopped slot's amount times the given factor: 30 with times 2 grants 60 points to
// receive. Without a service, a valid slot or a user record it returns with nothing changed.
void FortuneWheelView::Pay(int times) {
    auto* service = Rewards();
    if (!service || slot_ < 0 || slot_ >= static_cast<int>(slots.size())) return;
    // The bonus comes from the slot the wheel stopped on, never from a label.
    const std::int32_t bonus = slots[static_cast<std::size_t>(slot_)].amount * times;
    auto* user = service->profile().User();
    if (!user) return;
    const bool ok = service->Collect(RewardSource::Once("BonusWheel", paid_),
                                     [user, bonus] { user->TrophyRoadData.SetPointsToReceive(bonus); });
    // A refusal leaves collected false and the panel open, so the collect button can try again.
    if (!ok) return;
    // Set before Hide, because closing can run the menu's chain, which must find this payment
    // already finished.
    collected = true;
    Hide(false);
}
