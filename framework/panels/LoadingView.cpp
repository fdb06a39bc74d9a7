/*
 * Sets the overlay's canvas group and the back stack's buttonBlocked flag from one bool, skipping
 * whichever of the two is absent.
 */
#include "framework/panels/LoadingView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "platform/ui/CanvasGroup.h"

void LoadingView::Set(bool shown) {
    shown_ = shown;
    if (auto* c = _canvas.Get()) {
        c->alpha = shown ? 1.0f : 0.0f;
        c->interactable = shown;
        c->blocksRaycasts = shown;
    }
    if (auto* back = VNTools::BackButton()) back->buttonBlocked = shown;
}
