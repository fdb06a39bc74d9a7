#pragma once
#include "platform/engine/Component.h"

// Greys a panel's images out, or gives them their colours back.
class PanelMaterialView : public platform::engine::Component {
  public:
    static constexpr const char* kGrayscaleProperty = "_GrayscaleAmount";

    // True: normal colours; false: grey. Images are taken in hierarchy order up to the first one
    // marked with IgnoreMaterialController.
    void SetGrayscaleAmount(bool active);
};
