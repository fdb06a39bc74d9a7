/*
 * Switches a panel between shown and hidden by driving its canvas group, its extra objects and its
 * back-stack entry together. Init has to come first: it makes the event that SetCanvas pushes and
 * pops, and that event leads through BackHide to Hide, so the back key and the close buttons take
 * the same path. Sounds and subclass hooks sit in Open and Hide, so SetCanvas called alone runs
 * neither.
 */
#include "framework/panels/BaseView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using platform::engine::Ref;

void BaseView::Init() {
    if (initialised_) return;
    initialised_ = true;
    // The handlers hold a Ref instead of this, so a click that comes after the panel is destroyed
    // finds nothing and does nothing.
    Ref<BaseView> self(this);
    for (auto& ref : _CloseButtons)
        if (auto* b = ref.Get())
            wired_.emplace_back(ref, b->onClick.Add([self] {
                if (auto* v = self.Get()) v->BackHide();
            }));
    for (auto& ref : _OpenButtons)
        if (auto* b = ref.Get())
            wired_.emplace_back(ref, b->onClick.Add([self] {
                if (auto* v = self.Get()) v->Show();
            }));
    for (auto& ref : _disableObjects)
        if (auto* o = ref.Get()) o->SetActive(false);
    m_MyEvent = std::make_shared<platform::engine::Event<>>();
    m_MyEvent->Add([self] {
        if (auto* v = self.Get()) v->BackHide();
    });
}

void BaseView::Show() {
    Open(true);
}

void BaseView::ShowWithoutSound() {
    Open(false);
}

void BaseView::Open(bool withSound) {
    if (auto* sound = VNTools::Sound(); sound && withSound) sound->Play(Sound::Button_click_in);
    SetCanvas(true);
    CheckOpenPanel();
}

void BaseView::Hide(bool playCloseSound) {
    CheckClosePanel();
    auto* back = VNTools::BackButton();
    // closingAll is set only after ReturnHome's first close, so that one clicks and the later ones
    // are silent.
    if (auto* sound = VNTools::Sound(); sound && playCloseSound && !(back && back->closingAll))
        sound->Play(Sound::Button_click_out);
    SetCanvas(false);
}

void BaseView::JustHideCanvas() {
    if (auto* c = Canvas()) {
        c->alpha = 0;
        c->interactable = false;
        c->blocksRaycasts = false;
    }
    shown_ = false;
}

void BaseView::SetObjects(bool active) {
    for (auto& ref : _disableObjects)
        if (auto* o = ref.Get()) o->SetActive(active);
}

void BaseView::SetCanvas(bool active) {
    SetObjects(active);
    if (auto* c = Canvas()) {
        c->alpha = active ? 1.0f : 0.0f;
        c->interactable = active;
        c->blocksRaycasts = active;
    }
    shown_ = active;
    // A call with true pushes another entry even when the panel is already shown, so two Shows
    // need two closes.
    if (auto* back = VNTools::BackButton()) {
        if (active)
            back->AddEvent(m_MyEvent);
        else
            back->RemoveEvent(m_MyEvent);
    }
}

platform::ui::CanvasGroup* BaseView::Canvas() {
    if (!_canvas) _canvas = gameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    return _canvas.Get();
}

void BaseView::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    wired_.clear();
}
