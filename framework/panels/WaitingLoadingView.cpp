/*
 * Turns a flag into one of two animator triggers, and does nothing without an animator.
 */
#include "framework/panels/WaitingLoadingView.h"

#include "platform/anim/Animator.h"

void WaitingLoadingView::SetAnimator(bool active) {
    if (auto* anim = loadingAnim.Get()) anim->SetTrigger(active ? "Show" : "Hide");
}
