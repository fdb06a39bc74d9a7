/*
 * Switches on the Christmas objects if the game controller reports that event; without a
 * controller or the event it does nothing.
 */
#include "menus/extras/EventsInterfaceController.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/GameObject.h"

void EventsInterfaceController::CheckEvents() {
    auto* rules = VNTools::GameController();
    if (!rules || !rules->GetGameEvent(GameEvents::Christmas)) return;
    for (auto& ref : objChristmas)
        if (auto* object = ref.Get()) object->SetActive(true);
}
