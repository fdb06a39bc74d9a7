/*
 * Keeps the component registered with the hub from waking until destruction.
 */
#include "framework/settings/VNActionEvents.h"

#include "framework/hub/VNTools.h"

void VNActionEvents::Awake() {
    VNTools::Register<VNActionEvents>(this);
}

void VNActionEvents::OnDestroy() {
    VNTools::Unregister<VNActionEvents>(this);
}
