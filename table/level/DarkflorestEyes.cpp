/*
 * Blinks one sprite on a repeating timer: Start schedules SetEye, and each call starts a routine
 * that shows the eyes, hides them and shows them again.
 */
#include "table/level/DarkflorestEyes.h"

#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void DarkflorestEyes::Start() {
    // Both times are drawn once, so the interval stays fixed after Start.
    InvokeRepeating([this] { SetEye(); }, ambience::Between(*this, 1, 10), ambience::Between(*this, 5, 10));
}

void DarkflorestEyes::SetEye() {
    StartRoutine(SetEyeRoutine());
}

platform::engine::Routine DarkflorestEyes::SetEyeRoutine() {
    if (eyes) eyes->setEnabled(true);
    co_await platform::engine::WaitForSeconds{ambience::Between(*this, 5, 10)};
    if (eyes) eyes->setEnabled(false);
    co_await platform::engine::WaitForSeconds{ambience::Between(*this, 5, 10)};
    if (eyes) eyes->setEnabled(true);
}

}  // namespace Varnel::Games
