#include "framework/panels/VNMessages.h"

#include "framework/hub/VNTools.h"

void VNMessages::Awake() {
    VNTools::Register(this);
}

void VNMessages::OnDestroy() {
    VNTools::Unregister(this);
}
