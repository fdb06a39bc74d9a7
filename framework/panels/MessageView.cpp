/*
 * Fills and opens the shared dialog, reusing it when it is already open, and passes a pressed
 * button's index to the current message's callback. The callback belongs to one message:
 * ShowMessage and CloseMessage drop it, and an answer uses it up.
 */
#include "framework/panels/MessageView.h"

#include "framework/hub/VNTools.h"
#include "framework/services/VNErrorNetworkView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void MessageView::ShowResult(const std::string& header, const std::string& text) {
    ShowMessage(header, text, false);
}

void MessageView::ShowResult(const std::string& header, const std::string& text, Answer onAnswer) {
    ShowMessage(header, text, false);
    // Stored after ShowMessage, which clears onAnswer_; the other way round the callback would be
    // lost.
    onAnswer_ = std::move(onAnswer);
}

void MessageView::ShowMessage(const std::string& header, const std::string& text, bool loading) {
    onAnswer_ = nullptr;
    if (!answersWired_) {
        answersWired_ = true;
        platform::engine::Ref<MessageView> self(this);
        for (size_t i = 0; i < buttons.size(); ++i)
            if (auto* b = buttons[i].Get())
                b->onClick.Add([self, i] {
                    if (auto* view = self.Get()) view->Answered(static_cast<int>(i));
                });
    }
    if (auto* network = VNTools::Get<VNErrorNetworkView>(); network && network->Showing())
        network->SetCanvas(false);
    // A message that is already open only changes its content, with no second click sound or
    // back-stack entry.
    if (!active) Show();
    active = true;
    if (auto* h = _HeaderText.Get()) h->setText(header);
    if (auto* d = _DescText.Get()) d->setText(text);
    SetLoading(loading);
}

void MessageView::CloseMessage(bool playCloseSound) {
    onAnswer_ = nullptr;
    active = false;
    Hide(playCloseSound);
}

void MessageView::Answered(int button) {
    // Taken out before the call, so a callback that opens another message with its own answer does
    // not have that answer cleared.
    auto answer = std::move(onAnswer_);
    onAnswer_ = nullptr;
    if (answer) answer(button);
}

void MessageView::SetLoading(bool loading) {
    for (auto& ref : buttons)
        if (auto* b = ref.Get()) b->gameObject().SetActive(!loading);
    if (auto* anim = loadingAnim.Get()) anim->SetActive(loading);
}
