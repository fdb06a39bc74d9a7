#pragma once
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace Varnel::Games {

// The match clock: minutes and seconds of play, with a cue on the odd minutes up to the ninth.
class GameTimerController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _gameTimer;
    platform::engine::Ref<platform::anim::Animator> anim;
    bool isTimerStart = false;
    float timerGame = 0;
    bool clockOn = false;

    void SetStartGame(bool active) { isTimerStart = active; }
    float GetGameTimer() const { return timerGame; }
    // Adds a span of play time and refreshes the clock (the frame's time, once per frame).
    void Advance(float seconds);

    void LateUpdate() override;
};

}  // namespace Varnel::Games
