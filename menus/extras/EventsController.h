#pragma once
#include <cstdint>
#include <string>

#include "framework/time/DateTime.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Label;
}
class SelectGameModeButton;

// The weekend event window at one instant of the server's clock: open from Friday 00:00 to Monday
// 00:00. `end` is the instant the countdown counts to (the opening while closed, the close while
// open); an open window whose end already passed shows no countdown.
struct EventWindow {
    bool open = false;
    DateTime end;

    static EventWindow At(DateTime now);
};

// The menu's weekend event window, which opens the blackout mode. The window is reckoned when the
// component starts and keeps its state while the menu stays loaded; the countdown is the window's
// end minus the server clock, read each frame.
class EventsController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::engine::GameObject> eventLocked;
    Varnel::Games::GameMode _gameMode = Varnel::Games::GameMode::BLACKOUT;
    platform::engine::Ref<platform::ui::Label> auxDescTime;
    platform::engine::Ref<platform::ui::Label> _timeLeft;
    // Whole seconds left of the countdown, as last shown.
    float timerLeft = 0;
    bool eventOn = false;
    bool timerChecked = false;

    void CheckTime();
    void SetTextTimer(const std::string& text);
    // The lock shows exactly while the player's events are not open.
    void CheckEventUnlocked();
    void CheckEventMode() {}
    // The blackout selector asks this window whether the mode may be chosen now.
    void Inform(SelectGameModeButton& selector);

    void Start() override;
    void LateUpdate() override;

  private:
    // Whole seconds from the server clock's now to `end_`.
    float SecondsLeft() const;
    void ShowCountdown();

    DateTime end_;
};
