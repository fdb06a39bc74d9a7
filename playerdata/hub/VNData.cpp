/*
 * Registers the gate with the hub for its lifetime and asks the profile's writer on each call,
 * answering false without a profile.
 */
#include "playerdata/hub/VNData.h"

#include "framework/hub/VNTools.h"
#include "playerdata/records/VNProfileController.h"

bool VNData::CanWrite() const {
    auto* profile = VNTools::Get<VNProfileController>();
    return profile && profile->writer().CanWrite();
}

void VNData::Awake() {
    VNTools::Register<VNData>(this);
}

void VNData::OnDestroy() {
    VNTools::Unregister<VNData>(this);
}
