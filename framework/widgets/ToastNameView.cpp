/*
 * Shows a toast by setting its text and opening its canvas group, then schedules Hide to shut the
 * group; an unset label or group is skipped.
 */
#include "framework/widgets/ToastNameView.h"

void ToastNameView::ToastMessage(const std::string& text) {
    if (auto* label = _ToastText.Get()) label->setText(text);
    if (auto* group = canvasGroup.Get()) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    Invoke([this] { Hide(); }, kShowSeconds);
}

// A hidden toast must not keep catching touches.
void ToastNameView::Hide() {
    if (auto* group = canvasGroup.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}
