#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Rect.h"

namespace platform::render {
class Camera;
}

namespace Varnel::Games {

// The table's screen, its canvas part and its world alike, fitted into the part of the screen
// that the safe area and a bottom banner leave: the parent rectangle (the canvas's fitted second
// child). The screen keeps its shape and shrinks as one, so the hand, the buttons, the seats and
// the HUD keep their places to each other and nothing lies under the banner.
class TableScreenFit : public platform::engine::Component {
  public:
    // The world camera drawn into the same rectangle; its size and place without a banner.
    platform::engine::Ref<platform::render::Camera> camera;
    float cameraSize = 0;
    platform::engine::Vector3 cameraPosition{};

    // The uniform scale that fits a screen of `screen` size into `area` (never above 1).
    static float FitScale(platform::engine::Vector2 area, platform::engine::Vector2 screen);
    // The camera's half height and centre that draw the world's view (`size`, `centre`) into the
    // part `shown` of the screen, given as fractions of the screen (origin bottom-left).
    struct CameraView {
        float size;
        platform::engine::Vector3 position;
    };
    static CameraView FitCamera(float size, platform::engine::Vector3 centre, platform::render::Rect shown,
                                float screenAspect);

    // Brings the screen and the camera in line with the parent's rectangle now.
    void Fit();

    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }
};

}  // namespace Varnel::Games
