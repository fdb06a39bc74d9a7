/*
 * Ties the quit dialog's buttons and the back key to a single switch. Start hooks up the clicks
 * and gives the back stack a bottom event that opens the dialog. OpenPanel and OnClose both go
 * through SetCanvas, which changes the canvas group, moves the banner and adds or removes the
 * closing event. OnDestroy takes the hooks off again.
 */
#include "menus/extras/ExitGameView.h"

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using platform::engine::Ref;

void ExitGameView::Start() {
    Ref<ExitGameView> self(this);
    auto wire = [&](const Ref<platform::ui::Button>& ref, void (ExitGameView::*action)()) {
        // The callback holds a Ref, so a click after the view is gone does nothing. The token is
        // kept for OnDestroy.
        if (auto* button = ref.Get())
            wired_.emplace_back(ref, button->onClick.Add([self, action] {
                if (auto* view = self.Get()) (view->*action)();
            }));
    };
    for (auto& ref : _CloseButton) wire(ref, &ExitGameView::OnClose);
    wire(_ReturnButton, &ExitGameView::OnExit);

    openEvent_ = std::make_shared<platform::engine::Event<>>();
    openEvent_->Add([self] {
        if (auto* view = self.Get()) view->OpenPanel();
    });
    closeEvent_ = std::make_shared<platform::engine::Event<>>();
    closeEvent_->Add([self] {
        if (auto* view = self.Get()) view->OnClose();
    });
    if (auto* back = VNTools::BackButton()) back->SetBottomEvent(openEvent_);
    // Hidden directly, because SetCanvas(false) would also show the banner.
    if (auto* group = _exitGameGroup.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void ExitGameView::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    wired_.clear();
    if (auto* back = VNTools::BackButton()) {
        back->ClearBottomEvent(openEvent_);
        // The closing event is on the stack only while the dialog is open.
        if (open_) back->RemoveEvent(closeEvent_);
    }
}

void ExitGameView::OpenPanel() {
    if (open_) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    SetCanvas(true);
}

void ExitGameView::OnClose() {
    if (!open_) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_out);
    SetCanvas(false);
}

void ExitGameView::OnExit() {
    world().Quit();
}

void ExitGameView::SetCanvas(bool b) {
    if (auto* group = _exitGameGroup.Get()) {
        group->alpha = b ? 1.0f : 0.0f;
        group->interactable = b;
        group->blocksRaycasts = b;
    }
    if (auto* banner = VNTools::Get<IBannerAds>())
        banner->Show(b ? platform::ads::AdPosition::Center : platform::ads::AdPosition::Bottom);
    // The old state decides whether the stack changes: a second SetCanvas(true) adds no second
    // closing event.
    const bool was = open_;
    open_ = b;
    // While it shows, the back key closes it, as any panel on the stack.
    if (auto* back = VNTools::BackButton()) {
        if (b && !was) back->AddEvent(closeEvent_);
        if (!b && was) back->RemoveEvent(closeEvent_);
    }
}
