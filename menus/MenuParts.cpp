/*
 * Shared helpers for the menu screens: they build a toast from a layout, reach the hub's sound and
 * profile, and write to widgets. The setters resolve their Ref on the spot, so callers need no
 * null check of their own. Bind() in the header fills a Clicks list and Unbind() here empties it.
 */
#include "menus/MenuParts.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/UiLayout.h"
#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Ref;

namespace MenuParts {

ToastView* AddToast(const Varnel::Games::UiLayout& layout, const char* box, const char* text,
                    const char* controller) {
    auto* toast = layout.At(box).AddComponent<ToastView>();
    toast->_DescText = layout.Get<platform::ui::Label>(text);
    // The same `box` holds the toast, its image and its animator, so one layout name serves for
    // all three.
    layout.Get<platform::ui::Image>(box)->raycastTarget = false;
    toast->_toastAnim = Varnel::Games::UiParts::Animated(layout.At(box), controller);
    return toast;
}

const Catalogue* Definitions() {
    return TrophyRoadView::Definitions();
}

void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

User* CurrentUser() {
    auto* profile = VNTools::Profile();
    return profile ? profile->User() : nullptr;
}

void SetText(const Ref<platform::ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) l->setText(text);
}

void SetText(const Ref<platform::ui::InputField>& field, const std::string& text) {
    if (auto* f = field.Get()) f->setText(text);
}

void SetActive(const Ref<platform::engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void SetInteractable(const Ref<platform::ui::Button>& button, bool on) {
    if (auto* b = button.Get()) b->setInteractable(on);
}

// Clearing the list leaves a second call nothing to remove; a token whose button is gone is
// dropped with it.
void Unbind(Clicks& clicks) {
    for (auto& [ref, token] : clicks)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks.clear();
}

}  // namespace MenuParts
