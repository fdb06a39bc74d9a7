#include "framework/reminders/ScreenShot.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"

void ScreenShot::LateUpdate() {
    if (!grab) return;
    grab = false;
    // The capture is answered after this frame's drawing; the hub may be gone by then.
    world().Service<platform::render::Renderer>().RequestCapture(
        [](std::shared_ptr<platform::render::Texture> image) {
            if (auto* settings = VNTools::GameController()) settings->gameScreenshoot = std::move(image);
        });
}
