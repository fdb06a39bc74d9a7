/*
 * Sets the toast's text, then activates the animator's object before firing its "Show" trigger;
 * either reference may be unset.
 */
#include "framework/panels/ToastView.h"

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

void ToastView::ShowMessage(const std::string& text) {
    if (auto* label = _DescText.Get()) label->setText(text);
    if (auto* anim = _toastAnim.Get()) {
        anim->gameObject().SetActive(true);
        anim->SetTrigger("Show");
    }
}
