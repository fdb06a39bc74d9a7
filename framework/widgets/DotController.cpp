/*
 * Adds up frame time and, at each cooldown, writes the next number of dots to the label.
 */
#include "framework/widgets/DotController.h"

#include <string>

#include "platform/engine/World.h"

void DotController::Update() {
    timer += world().clock().deltaTime();
    if (timer < cooldown) return;
    // Time beyond the cooldown is dropped, not carried over.
    timer = 0;
    if (++dotsAmount >= 4) dotsAmount = 1;
    if (auto* label = _dotText.Get()) label->setText(std::string(dotsAmount, '.'));
}
