/*
 * Runs the castle panel and the event's countdown. Start wires the buttons, then CheckEventTimer
 * decides from the time and the schedule whether the event is running and starts a routine that
 * ticks once a second. That decision is kept in state_: Evaluate writes it, UpdateTime counts it
 * down and CheckData reads it to choose the buttons, so Evaluate has to come before CheckData. The
 * button handlers leave the work to CastleEvent, and CheckData redraws the panel from the prefs.
 */
#include "progression/castle/CastleEventView.h"

#include <algorithm>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/castle/CastleEvent.h"
#include "progression/castle/CastleTexts.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/VNRewards.h"

using platform::engine::WaitForSeconds;

// Only stores the pointers. Either may be null, in which case PlayCastleEvent refuses to start.
void CastleEventView::Constructor(Varnel::BaseNetworking::NetConnection* connection,
                                  Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
    connection_ = connection;
    matchMaker_ = matchMaker;
}

// Goes through the hub, so callers need no pointer to the view; with no view registered the answer
// is false.
bool CastleEventView::TeamSizeLocked() {
    auto* view = VNTools::Get<CastleEventView>();
    return view && view->castleMark();
}

void CastleEventView::Awake() {
    VNTools::Register<CastleEventView>(this);
}

void CastleEventView::Start() {
    Init();
    // Skips a missing button and keeps each token beside its button, so OnDestroy can remove
    // exactly these listeners.
    auto wire = [this](platform::ui::Button* button, void (CastleEventView::*method)()) {
        if (button) clicks_.emplace_back(button, button->onClick.Add([this, method] { (this->*method)(); }));
    };
    for (auto& ref : openButton) wire(ref.Get(), &CastleEventView::OpenButton);
    wire(_playButton.Get(), &CastleEventView::PlayButton);
    wire(_collectRewardButton.Get(), &CastleEventView::CollectButton);
    wire(_replayRewardButton.Get(), &CastleEventView::ReplayButton);
    CheckEventTimer();
    CheckData();
}

// The listeners capture this view, so they are removed first; a button that is already gone is
// skipped.
void CastleEventView::OnDestroy() {
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
    VNTools::Unregister<CastleEventView>(this);
    BaseView::OnDestroy();
}

// A clock set on the view takes the place of the online time.
DateTime CastleEventView::Now() const {
    return clock ? clock() : IOnlineTime::Now();
}

platform::engine::Prefs& CastleEventView::prefs() {
    return world().prefs();
}

// The castle and the clouds are opposites: one of them shows while the event runs, the other while
// it does not.
void CastleEventView::Evaluate() {
    state_ = CastleRules::CheckEventTimer(Now(), schedule);
    SetEventButtons(state_.buttons);
    if (auto* o = castleMapObject.Get()) o->SetActive(state_.running);
    if (auto* o = cloudsObject.Get()) o->SetActive(!state_.running);
}

void CastleEventView::CheckEventTimer() {
    // An earlier routine is stopped first, since two of them would each take a second off the same
    // counter and it would run twice as fast.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = {};
    Evaluate();
    CheckData();
    if (state_.counting) countdown_ = StartRoutine(Countdown());
}

// One tick; false ends the routine. From a span of 2 the ticks show 2, then 1, and the third
// decides again and shows the first value of the new span, so no second is lost at the change.
bool CastleEventView::UpdateTime() {
    if (state_.timeEvent <= 0) {
        // The moment the event opens or closes: decide again, and count the next span at once.
        Evaluate();
        CheckData();
        // With nothing further to count the routine ends, and only CheckEventTimer starts another.
        if (!state_.counting) return false;
    }
    if (auto* text = _timeLeftText.Get())
        text->setText(CastleRules::CountdownText(state_.running, state_.timeEvent));
    --state_.timeEvent;
    return true;
}

platform::engine::Routine CastleEventView::Countdown() {
    while (UpdateTime()) co_await WaitForSeconds{1};
}

void CastleEventView::SetEventButtons(bool active) {
    for (auto& ref : openButton)
        if (auto* b = ref.Get()) b->gameObject().SetActive(active);
}

// The slider is capped but the text is not: with a total of 3 and 5 wins, the bar stops at 3 while
// WinsText is still given 5.
void CastleEventView::CheckData() {
    const int wins = CastleRules::Wins(prefs());
    const int collected = CastleRules::Collected(prefs());
    if (auto* slider = _sliderLevels.Get()) {
        slider->setMaxValue(static_cast<float>(totalToPlay));
        slider->SetValueWithoutNotify(static_cast<float>(std::min(wins, totalToPlay)));
    }
    const auto buttons = CastleRules::ButtonsFor(wins, collected, state_.running, totalToPlay);
    if (auto* b = _playButton.Get()) b->gameObject().SetActive(buttons.play);
    if (auto* b = _collectRewardButton.Get()) b->gameObject().SetActive(buttons.collect);
    if (auto* b = _replayRewardButton.Get()) b->gameObject().SetActive(buttons.replay);
    if (auto* text = totalWinText.Get()) text->setText(CastleRules::WinsText(wins, totalToPlay));
}

void CastleEventView::OpenButton() {
    // Set before Show, so TeamSizeLocked already answers true while the panel opens.
    castleMark_ = true;
    Show();
}

void CastleEventView::CloseButton() {
    Hide(true);
}

// Sets the mark here too, for an opening that does not come through OpenButton.
void CastleEventView::CheckOpenPanel() {
    castleMark_ = true;
    CheckData();
}

void CastleEventView::CheckClosePanel() {
    castleMark_ = false;
}

void CastleEventView::PlayButton() {
    // Once per scene life: the match scene's load replaces this one.
    if (played_ || !state_.running) return;
    // A weak handle and not this, because the connection may give up after the view is destroyed.
    platform::engine::Ref<CastleEventView> self(this);
    const auto gaveUp = [self] {
        auto* view = self.Get();
        if (!view) return;
        // The player may try again.
        view->played_ = false;
        VNMessages::ShowToast(CastleTexts::kConnectionFailed);
    };
    // Without a room client the call returns false and played_ stays clear, so the button can be
    // tried again.
    if (CastleEvent::PlayCastleEvent(connection_, matchMaker_, prefs(), gaveUp)) played_ = true;
}

void CastleEventView::CollectButton() {
    if (collected_) return;
    // A service set on the view is preferred to the hub's shared one.
    auto* rewards = rewardService ? rewardService : VNRewards::Service();
    if (!rewards) {
        platform::engine::Log::Error("castle: no reward service; the box is not collected");
        return;
    }
    // A refusal changes nothing here, so a later tap is still allowed once the wins are reached.
    if (!CastleEvent::Collect(*rewards, prefs())) return;
    collected_ = true;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (auto* panel = VNTools::Get<IRewardsPanel>()) {
        // The offer is made before OnOpen, so the panel already knows of it when it opens.
        panel->OfferDoubling();
        panel->OnOpen("", true, HeaderAlign::Center, true);
    } else
        rewards->ClearRewards();
    CheckData();
}

// Replay changes only the prefs; the slider, the text and the buttons follow when CheckData reads
// them again.
void CastleEventView::ReplayButton() {
    CastleEvent::Replay(prefs());
    CheckData();
}
