/*
 * Turns a tap on one of two spin buttons into a paid slot, then an animation, then a reward panel.
 * Both buttons end in PaySpin: the free one directly, the video one after OnRewardedFinish
 * confirms the video. PaySpin settles the grant before Spin starts the wheel, so the animation
 * decides nothing, and SpinFinished returns to the choice page. The collected flag blocks further
 * taps from the first accepted one until ReOpenPanel or closing clears it. Subscribe and
 * Unsubscribe must bracket the time the panel is open, because video events call back into this
 * object.
 */
#include "progression/wheels/DailyFortuneWheelView.h"

#include <algorithm>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/VNSound.h"
#include "framework/time/DateTimeExtensions.h"
#include "framework/time/TimersController.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/wheels/WheelRecords.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/wheels/WheelStreams.h"
#include "progression/wheels/WheelTexts.h"

using namespace platform;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (auto* go = ref.Get()) go->SetActive(active);
}
}  // namespace

void DailyFortuneWheelView::Awake() {
    Init();
    // Each token is kept with its button so OnDestroy can remove exactly these handlers. They
    // capture this, so none may stay on a button that outlives the view.
    for (auto [ref, method] : {std::pair{_FreeSpinButton, &DailyFortuneWheelView::FreeSpinButton},
                               std::pair{_RewardSpinButton, &DailyFortuneWheelView::RewardSpinButton}})
        if (auto* button = ref.Get())
            clicks_.emplace_back(button, button->onClick.Add([this, m = method] { (this->*m)(); }));
    if (auto* spinner = fortuneWheelReward.Get())
        spinner->onFinished = [this](int slot) { SpinFinished(slot); };
}

// Looked up again on each call, so a service registered after Awake is still found. The result can
// be null, and callers check for it.
RewardService* DailyFortuneWheelView::Rewards() const {
    return rewards ? rewards : VNRewards::Service();
}

RewardVideoController* DailyFortuneWheelView::Video() const {
    if (auto* v = video.Get()) return v;
    return VNAds::Reward();
}

// Subscribing comes before ReOpenPanel, whose refresh also asks for the current video state. A
// video that loaded before the panel opened therefore still shows its button, without waiting for
// another loaded event.
void DailyFortuneWheelView::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    CheckTimeLeft();
    isOpen = true;
    Subscribe();
    ReOpenPanel();
}

void DailyFortuneWheelView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>())
        if (auto* shop = VNTools::Get<IShoppingView>())
            top->ShowPanel(shop->TitleHeader(), HeaderAlign::Center, true);
    SetActive(insidePanel, false);
    SetActive(wheelObj, false);
    SetActive(wheelBackground, false);
    collected = false;
    isOpen = false;
    // Forgetting the request means a completion arriving after the close pays nothing, even if the
    // panel is opened again by then.
    videoAsked_ = false;
    Unsubscribe();
    if (onClosed) onClosed();
}

void DailyFortuneWheelView::OnDisable() {
    // A spin cut short by the panel going away must not leave the back key dead.
    BlockBack(false);
}

void DailyFortuneWheelView::OnDestroy() {
    BlockBack(false);
    Unsubscribe();
    for (auto& [ref, token] : clicks_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    clicks_.clear();
    BaseView::OnDestroy();
}

void DailyFortuneWheelView::Subscribe() {
    videos_.Listen(
        Video(), [this](std::int32_t id) { OnRewardedFinish(id); }, [this] { OnRewardedLoaded(); });
}

void DailyFortuneWheelView::Unsubscribe() {
    videos_.Reset();
}

// Seconds until the next midnight of the online clock, not the device's. At 23:59:57 the next day
// starts 3 seconds later, so dailyTimer becomes 3. The ticks are subtracted as integers first,
// because a float could not hold two such large values precisely enough.
void DailyFortuneWheelView::CheckTimeLeft() {
    const auto now = IOnlineTime::Now();
    const auto next = now.Date().AddDays(1);
    dailyTimer = static_cast<float>(next.Ticks() - now.Ticks()) / DateTime::kTicksPerSecond;
    timerDayLoaded = true;
}

void DailyFortuneWheelView::LateUpdate() {
    if (!isOpen || !timerDayLoaded) return;
    // Unscaled time keeps the countdown right when the game's time scale changes. The field itself
    // may go below zero; the label clamps it.
    dailyTimer -= world().clock().unscaledDeltaTime();
    if (auto* label = _TimerText.Get())
        label->setText(
            engine::Format(WheelTexts::kTextTime, TimersController::ConvertTime(std::max(dailyTimer, 0.0f))));
}

void DailyFortuneWheelView::ReOpenPanel() {
    CheckDailyReward();
    collected = false;
    SetActive(insidePanel, true);
    SetActive(wheelObj, false);
    SetActive(wheelBackground, false);
}

// Redraws the choice page from the stored records. With the free spin unused the label shows its
// own text; afterwards it shows the video spins left, such as 4/4. Without a service it counts as
// no free spin and zero videos, so neither button shows.
void DailyFortuneWheelView::CheckDailyReward() {
    auto* service = Rewards();
    const bool free = service && WheelRecords::HasFreeSpin(service->profile());
    const int spins = service ? WheelRecords::VideoSpins(service->profile()) : 0;
    if (auto* label = _AmountText.Get())
        label->setText(free ? std::string(WheelTexts::kFreeSpinAmount)
                            : engine::Format(WheelTexts::kVideoSpinAmount, spins));
    if (auto* b = _FreeSpinButton.Get()) b->gameObject().SetActive(free);
    SetActive(_TextAmountObj, free);
    SetActive(_RewardAmountObj, !free);
    OnRewardedLoaded();
}

// Runs on a video's loaded event and at the end of CheckDailyReward, since the button depends on
// the records as well as on the video. A video spin is offered once the free spin is gone.
void DailyFortuneWheelView::OnRewardedLoaded() {
    auto* service = Rewards();
    auto* v = Video();
    const bool show = service && v && v->Available() && !WheelRecords::HasFreeSpin(service->profile()) &&
                      WheelRecords::VideoSpins(service->profile()) > 0;
    if (auto* b = _RewardSpinButton.Get()) b->gameObject().SetActive(show);
}

void DailyFortuneWheelView::FreeSpinButton() {
    auto* service = Rewards();
    if (collected || !service) return;
    collected = true;
    auto* utils = service->profile().GameUtils();
    if (!utils) return;
    // HaveDailyReward is true while the free spin is still unused. The first function therefore
    // reports the source as spent when the flag is false, and the second takes the cost by
    // clearing it.
    PaySpin({"DailyWheel/Free",
             [utils] { return !utils->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value; },
             [utils] { utils->SetBoolValue(GameUtilsBool::HaveDailyReward, false); }});
}

void DailyFortuneWheelView::RewardSpinButton() {
    auto* service = Rewards();
    auto* v = Video();
    if (collected || !service || !v || !v->Available() || WheelRecords::VideoSpins(service->profile()) <= 0)
        return;
    collected = true;
    // Set before Show, so a completion reported during that call would still be accepted. Nothing
    // is paid here; the spin waits for OnRewardedFinish.
    videoAsked_ = true;
    v->Show(kVideoId);
}

void DailyFortuneWheelView::OnRewardedFinish(std::int32_t id) {
    // Only the video this page asked for, once.
    if (id != kVideoId || !videoAsked_) return;
    // Cleared before paying, so a second report of the same video stops at the check above.
    videoAsked_ = false;
    auto* service = Rewards();
    if (!service) return;
    auto* profile = &service->profile();
    const bool paid =
        PaySpin({"DailyWheel/Video", [profile] { return WheelRecords::VideoSpins(*profile) <= 0; },
                 [profile] {
                     // VideoSpins clamps the stored counter to 0..4, so this also repairs a
                     // damaged one: a stored 9 reads as 4 and is written back as 3.
                     profile->GameUtils()->SetIntValues(GameUtilsInt::WheelReward,
                                                        WheelRecords::VideoSpins(*profile) - 1);
                 }});
    if (paid)
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
}

bool DailyFortuneWheelView::PaySpin(const RewardSource& source) {
    auto* service = Rewards();
    auto* spinner = fortuneWheelReward.Get();
    if (!service || !spinner || spinner->spinning()) return false;
    // The drawn place is used as an index into slots, so both lists must have the same length.
    // Checking before the draw and the collect means a badly configured wheel costs the player
    // nothing.
    if (slots.empty() || slots.size() != spinner->items.size()) {
        engine::Log::Error("daily wheel: {} slots for {} places; no spin", slots.size(),
                           spinner->items.size());
        return false;
    }
    if (source.spent && source.spent()) return false;
    const float angle = spinner->DrawAngle(world().Service<WheelStreams>().rewards);
    const int slot = spinner->SlotFor(angle);
    const auto& s = slots[static_cast<std::size_t>(slot)];
    if (!service->Collect(source, [&] { service->AddItem(s.enumItem, s.idItem, s.amount, 0); })) return false;
    // Recorded after Collect succeeds, so a refused spin leaves the previous value. The same angle
    // then goes to the wheel, which makes it stop on the slot already paid.
    paidSlot_ = slot;
    Spin(angle);
    return true;
}

void DailyFortuneWheelView::Spin(float angle) {
    SetActive(insidePanel, false);
    SetActive(wheelObj, true);
    SetActive(wheelBackground, true);
    BlockBack(true);
    if (auto* spinner = fortuneWheelReward.Get()) spinner->Spin(angle);
}

// Runs when the wheel stops. The choice page is rebuilt first, with the new counts and collected
// cleared, so it is ready beneath the reward panel. The slot is used here just to tell the panel
// whether to show currencies, which it does for beans.
void DailyFortuneWheelView::SpinFinished(int slot) {
    BlockBack(false);
    ReOpenPanel();
    auto* service = Rewards();
    const bool beans =
        slot >= 0 && slot < static_cast<int>(slots.size()) && slots[slot].enumItem == Itens::beans;
    if (auto* panel = VNTools::Get<IRewardsPanel>())
        panel->OnOpen(std::string(WheelTexts::kRewardTitle), beans, HeaderAlign::Center, false);
    else if (service)
        service->ClearRewards();  // nobody presents them: a later panel must not show them again
}

// Acts on changes alone, so the end of a spin, OnDisable and OnDestroy can each release the key
// without sending a second release. A view that holds no block never lifts one on another's
// behalf.
void DailyFortuneWheelView::BlockBack(bool blocked) {
    if (backBlocked_ == blocked) return;
    backBlocked_ = blocked;
    if (auto* back = VNTools::BackButton()) back->BlockReturn(blocked);
}
