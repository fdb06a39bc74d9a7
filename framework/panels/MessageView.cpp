#include "framework/panels/MessageView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void MessageView::ShowResult(const std::string& header, const std::string& text) {
    ShowMessage(header, text, false);
}

void MessageView::ShowMessage(const std::string& header, const std::string& text, bool loading) {
    if (!active) Show();
    active = true;
    if (auto* h = _HeaderText.Get()) h->setText(header);
    if (auto* d = _DescText.Get()) d->setText(text);
    SetLoading(loading);
}

void MessageView::CloseMessage(bool playCloseSound) {
    active = false;
    Hide(playCloseSound);
}

void MessageView::SetLoading(bool loading) {
    for (auto& ref : buttons)
        if (auto* b = ref.Get()) b->gameObject().SetActive(!loading);
    if (auto* anim = loadingAnim.Get()) anim->SetActive(loading);
}
