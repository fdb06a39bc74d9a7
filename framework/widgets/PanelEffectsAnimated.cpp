/*
 * Switches the component's own game object on or off.
 */
#include "framework/widgets/PanelEffectsAnimated.h"

#include "platform/engine/GameObject.h"

void PanelEffectsAnimated::Show() {
    gameObject().SetActive(true);
}

void PanelEffectsAnimated::Hide() {
    gameObject().SetActive(false);
}
