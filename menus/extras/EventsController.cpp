/*
 * Works out the weekend window from the server clock and shows its countdown. Start reckons the
 * window once and stores its state and end; LateUpdate then rewrites the remaining time until it
 * reaches zero. The profile's own lock is read separately, also at the start. A mode selector
 * handed to Inform gets a callback that reads the stored state whenever it is asked.
 */
#include "menus/extras/EventsController.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/time/DateTimeExtensions.h"
#include "framework/time/TimersController.h"
#include "menus/SetupSelectors.h"
#include "menus/extras/ExtrasTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"

namespace {

constexpr int kMonday = 1;
constexpr int kFriday = 5;

// The division drops the fraction towards zero, so 0.9 seconds either way counts as 0.
std::int64_t WholeSeconds(DateTime from, DateTime to) {
    return (to.Ticks() - from.Ticks()) / DateTime::kTicksPerSecond;
}

}  // namespace

EventWindow EventWindow::At(DateTime now) {
    // On a Wednesday this Friday is two days ahead and the window is shut. On a Sunday the week's
    // Monday is six days back, so Friday is two days past and the window is open.
    const auto friday = DateTimeExtensions::StartOfWeek(now, kMonday).AddDays(4);
    // Less than a whole second before Friday already counts as open.
    if (WholeSeconds(now, friday) > 0) return {false, friday};
    // The Monday after the Friday on or before now: in the past when now is just before Friday.
    return {true, DateTimeExtensions::StartOfWeek(now, kFriday).AddDays(3)};
}

void EventsController::Start() {
    CheckTime();
    CheckEventUnlocked();
}

void EventsController::CheckTime() {
    const auto window = EventWindow::At(IOnlineTime::Now());
    eventOn = window.open;
    end_ = window.end;
    if (auto* label = auxDescTime.Get())
        label->setText(std::string(window.open ? ExtrasTexts::kEndsIn : ExtrasTexts::kStartsIn));
    timerChecked = true;
    ShowCountdown();
}

float EventsController::SecondsLeft() const {
    return static_cast<float>(WholeSeconds(IOnlineTime::Now(), end_));
}

void EventsController::ShowCountdown() {
    timerLeft = SecondsLeft();
    if (timerLeft <= 0) {
        // Stops the refresh in LateUpdate; eventOn keeps the value it had.
        timerChecked = false;
        SetTextTimer(std::string(ExtrasTexts::kOver));
        return;
    }
    SetTextTimer(TimersController::ConvertTime(timerLeft));
}

void EventsController::LateUpdate() {
    if (timerChecked) ShowCountdown();
}

void EventsController::SetTextTimer(const std::string& text) {
    if (auto* label = _timeLeft.Get()) label->setText(text);
}

void EventsController::CheckEventUnlocked() {
    auto* profile = VNTools::Profile();
    auto* utils = profile ? profile->GameUtils() : nullptr;
    // Without a profile or its utils the events count as locked.
    const bool open = utils && utils->GetUtilsBool(GameUtilsBool::EventModes).Value;
    if (auto* lock = eventLocked.Get()) lock->SetActive(!open);
}

void EventsController::Inform(SelectGameModeButton& selector) {
    if (selector._GameMode != _gameMode) return;
    // A weak handle, since the selector may outlive this component.
    platform::engine::Ref<EventsController> self(this);
    // Once the menu's window is gone, only the player's own lock applies.
    selector.eventsController = [self] {
        auto* events = self.Get();
        return !events || events->eventOn;
    };
}
