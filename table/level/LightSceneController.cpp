/*
 * Changes the room's lamp on a repeating timer by firing the animator trigger that a draw picks.
 * The first delay and the period are drawn once in Start, so the period then stays the same.
 */
#include "table/level/LightSceneController.h"

#include <string>

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

// Of the hundred draws from 0 to 99, 90 give On, 6 give Blink and 4 give Off.
LightAnim LightSceneController::LightFor(int draw) {
    if (draw < 90) return LightAnim::On;
    if (draw <= 95) return LightAnim::Blink;
    return LightAnim::Off;
}

void LightSceneController::Start() {
    float first = static_cast<float>(ambience::WholeNumber(*this, 5, 34));
    float every = static_cast<float>(ambience::WholeNumber(*this, 15, 44));
    InvokeRepeating([this] { ChangeLight(); }, first, every);
}

void LightSceneController::ChangeLight() {
    LightAnim light = LightFor(ambience::WholeNumber(*this, 0, 99));
    if (lightAnimator) lightAnimator->SetTrigger(std::string(platform::engine::EnumName(light)));
}

}  // namespace Varnel::Games
