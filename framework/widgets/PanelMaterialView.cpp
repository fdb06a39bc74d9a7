/*
 * Applies or clears the grey look on the panel's images one by one, ending at the first marked
 * image.
 */
#include "framework/widgets/PanelMaterialView.h"

#include "framework/widgets/IgnoreMaterialController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

void PanelMaterialView::SetGrayscaleAmount(bool active) {
    for (auto* image : gameObject().GetComponentsInChildren<platform::ui::Image>(true)) {
        // Tested before any change, so the marked image itself stays untouched.
        if (image->GetComponent<IgnoreMaterialController>()) return;
        if (active)
            image->ClearMaterial();
        else
            image->SetFloat(kGrayscaleProperty, 1);
    }
}
