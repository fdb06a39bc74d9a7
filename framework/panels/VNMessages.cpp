/*
 * Registers the component with the hub from waking to destruction; a toast request looks it up
 * afresh and is dropped without one.
 */
#include "framework/panels/VNMessages.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"

void VNMessages::Awake() {
    VNTools::Register(this);
}

void VNMessages::OnDestroy() {
    VNTools::Unregister(this);
}

void VNMessages::ShowToast(const std::string& text) {
    auto* messages = VNTools::Messages();
    if (auto* toast = messages ? messages->toast.Get() : nullptr) toast->ShowMessage(text);
}
