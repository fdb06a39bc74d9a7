/*
 * Swaps a sprite once at start if the event service reports Christmas; without the service, image
 * or replacement, the existing sprite stays.
 */
#include "framework/sceneflow/BackgroundManager.h"

#include "framework/hub/IGameEvents.h"
#include "framework/hub/VNTools.h"
#include "platform/ui/Image.h"

void BackgroundManager::Start() {
    auto* events = VNTools::Get<IGameEvents>();
    if (!events || !events->GetGameEvent(GameEvents::Christmas)) return;
    auto* image = imgPattern.Get();
    if (image && texturePatternChristmas) image->sprite = texturePatternChristmas;
}
