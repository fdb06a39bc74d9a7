/*
 * Drives a badge's label and its object's active state; the two bare switches leave the label's
 * text as it was.
 */
#include "framework/popup/AlarmView.h"

#include <string>

#include "platform/engine/GameObject.h"

void AlarmView::SetAlarm(int amount) {
    if (auto* label = _amount.Get()) label->setText(std::to_string(amount));
    gameObject().SetActive(amount > 0);
}

void AlarmView::SetAlarmActive() {
    gameObject().SetActive(true);
}

void AlarmView::SetAlarmDisabled() {
    gameObject().SetActive(false);
}
