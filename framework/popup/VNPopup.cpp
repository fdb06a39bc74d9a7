/*
 * Queues banners and plays them one at a time through a single coroutine. SendPopup appends and
 * starts Display when none runs; Display moves the front entry into shown_, fills the widgets and
 * waits out each phase. isRunning keeps a second routine from starting, and OnDisable resets it so
 * that OnEnable can start a new one for what is left.
 */
#include "framework/popup/VNPopup.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Log.h"

using platform::engine::WaitForSeconds;

void VNPopup::Awake() {
    VNTools::Register<VNPopup>(this);
    SetVisible(false);
    isRunning = false;
    delay = 1;
    listPopups.clear();
}

void VNPopup::OnDestroy() {
    VNTools::Unregister<VNPopup>(this);
}

// A banner cut short by a deactivation is dropped; the waiting ones show when the hub is back.
void VNPopup::OnDisable() {
    isRunning = false;
    shown_.reset();
    SetVisible(false);
}

void VNPopup::OnEnable() {
    if (!isRunning && !listPopups.empty()) StartRoutine(Display());
}

void VNPopup::SetVisible(bool visible) {
    auto* canvas = _popupCanvas.Get();
    if (!canvas) return;
    canvas->alpha = visible ? 1.0f : 0.0f;
    canvas->interactable = false;
    canvas->blocksRaycasts = false;
}

void VNPopup::Trigger(const char* trigger) {
    if (auto* animator = _AnimPanel.Get()) {
        animator->SetTrigger(trigger);
    } else if (!warnedNoAnimator_) {
        warnedNoAnimator_ = true;
        platform::engine::Log::Warning("VNPopup: no banner animator; the banner shows without animation");
    }
}

void VNPopup::SendPopup(PopupData data) {
    // The banner on screen counts too: with one shown and ten waiting this is 11, so the next send
    // clears the ten and is not kept itself.
    int queued = static_cast<int>(listPopups.size()) + (shown_ ? 1 : 0);
    if (queued < kMaxQueued)
        listPopups.push_back(std::move(data));
    else
        listPopups.clear();
    if (!isRunning && isActiveAndEnabled()) StartRoutine(Display());
}

platform::engine::Routine VNPopup::Display() {
    while (!listPopups.empty()) {
        isRunning = true;
        shown_ = std::move(listPopups.front());
        listPopups.erase(listPopups.begin());
        if (auto* image = _itemImage.Get()) image->sprite = shown_->sprIcon;
        if (!shown_->sprIcon && !warnedNoIcon_) {
            warnedNoIcon_ = true;
            platform::engine::Log::Warning("VNPopup: banner '{}' has no icon", shown_->name);
        }
        if (auto* label = _AchievementNameText.Get()) label->setText(shown_->name);
        timeInterpol = shown_->time;
        // The canvas is still at alpha 0 here, so the new icon and name are in place before they
        // can be seen.
        co_await WaitForSeconds{0.5f};

        SetVisible(true);
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
        Trigger("release");
        co_await WaitForSeconds{timeInterpol + 2};
        Trigger("recover");
        co_await WaitForSeconds{2};
        Trigger("Iddle");
        SetVisible(false);
        shown_.reset();
        // With a time of 1 and a delay of 1 a cycle takes 0.5 + 3 + 2 + 1 = 6.5 s. A send during
        // this pause starts no routine, as isRunning is still true; the loop's own test picks it
        // up.
        co_await WaitForSeconds{delay};
    }
    isRunning = false;
}
