/*
 * Keeps the close actions of open panels and runs the top one for the back key, the return button
 * or ReturnHome. The key and ClickReturn have to pass CanReturn, which holds the repeat delay and
 * the block; ReturnHome skips it and paces itself. A panel's action normally removes its own entry
 * through RemoveEvent while RunTop is still running it.
 */
#include "framework/panels/VNBackButton.h"

#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"
#include "platform/ui/InputService.h"

using namespace platform::engine;

void VNBackButton::Awake() {
    VNTools::Register(this);
    // Input exists from the start, so a held key is seen in the first frame.
    world().Service<platform::ui::InputService>();
}

void VNBackButton::OnDestroy() {
    VNTools::Unregister(this);
}

void VNBackButton::AddEvent(BackEvent event) {
    backEvents.push_back(std::move(event));
}

void VNBackButton::RemoveEvent(const BackEvent& event) {
    // Compared by pointer. An entry below the top stays and runs later, once it has become the top
    // one.
    if (!backEvents.empty() && backEvents.back() == event) backEvents.pop_back();
}

void VNBackButton::ClearBottomEvent(const BackEvent& event) {
    if (bottomEvent_ == event) bottomEvent_.reset();
}

void VNBackButton::ClearList() {
    backEvents.clear();
    bottomEvent_.reset();
    buttonBlocked = false;
}

bool VNBackButton::CanReturn() const {
    return timeToClose > kRepeatDelay && (!backEvents.empty() || bottomEvent_) && !buttonBlocked;
}

void VNBackButton::Update() {
    timeToClose += world().clock().deltaTime();
    if (world().Service<platform::ui::InputService>().backKeyHeld() && CanReturn()) ClickReturn();
}

void VNBackButton::ClickReturn() {
    if (!CanReturn()) return;
    RunTop();
    // Only an accepted press restarts the delay.
    timeToClose = 0;
}

void VNBackButton::RunTop() {
    if (backEvents.empty()) {
        // Kept: the bottom action stays for the scene's life.
        if (auto bottom = bottomEvent_) bottom->Invoke();
        return;
    }
    auto size = backEvents.size();
    // The copied pointer keeps the event alive while its own handler pops it from the vector.
    if (auto top = backEvents.back()) top->Invoke();
    if (backEvents.size() == size) backEvents.pop_back();
}

void VNBackButton::ReturnHome() {
    StartRoutine(ReturnHomeRoutine());
}

Routine VNBackButton::ReturnHomeRoutine() {
    buttonBlocked = true;
    // Counted once at the start, so panels opened meanwhile cannot prolong the run.
    auto budget = backEvents.size();
    while (budget > 0 && !backEvents.empty()) {
        --budget;
        RunTop();
        closingAll = true;
        // The wait also follows the last panel: three panels close at 0, 0.1 and 0.2 s, and the
        // flags clear at about 0.3 s.
        co_await WaitForSeconds{kHomeStep};
    }
    closingAll = false;
    buttonBlocked = false;
}

void VNBackButton::OnApplicationFocus(bool) {
    timeToClose = 0;
}

void VNBackButton::OnApplicationPause(bool paused) {
    buttonBlocked = paused;
}
