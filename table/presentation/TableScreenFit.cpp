/*
 * Shrinks the table's canvas rectangle into its parent and aims the world camera so that the world
 * is drawn into the same place. Fit sets the rectangle's size and scale first, then reads back its
 * corners and hands them to FitCamera as fractions of the screen. FitScale and FitCamera work on
 * their arguments alone, so they need no canvas or camera.
 */
#include "table/presentation/TableScreenFit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games {

using platform::engine::Vector2;
using platform::engine::Vector3;

float TableScreenFit::FitScale(Vector2 area, Vector2 screen) {
    // An empty area or screen gives 1, which also avoids dividing by zero.
    if (screen.x <= 0 || screen.y <= 0 || area.x <= 0 || area.y <= 0) return 1;
    return std::min({1.0f, area.x / screen.x, area.y / screen.y});
}

TableScreenFit::CameraView TableScreenFit::FitCamera(float size, Vector3 centre, platform::render::Rect shown,
                                                     float screenAspect) {
    // A sliver of a screen is no place to draw the table: leave the camera as it is.
    if (shown.height <= 0.01f || shown.width <= 0.01f || size <= 0) return {size, centre};
    // Only the height sets the zoom; the width matches too when the shown part has the screen's
    // shape, as Fit's uniform scale gives it. With size 9.6 and height 0.5 this is 19.2: the
    // view's 19.2 units then fill half of the 38.4 on screen.
    const float fitted = size / shown.height;
    Vector3 position = centre;
    // The view's top and bottom land on the shown part's top and bottom.
    position.y = centre.y + size + fitted - 2 * fitted * shown.yMax();
    // Its middle lands on the shown part's middle.
    position.x = centre.x - (shown.center().x - 0.5f) * 2 * fitted * screenAspect;
    return {fitted, position};
}

void TableScreenFit::Fit() {
    auto* rect = GetComponent<platform::ui::RectTransform>();
    auto* parent = gameObject().parent();
    auto* area = parent ? parent->GetComponent<platform::ui::RectTransform>() : nullptr;
    if (!rect || !area) return;
    const auto& screen = world().Service<platform::render::Renderer>().screen();
    const Vector2 size = screen.canvasSize();
    const auto inside = area->rect();
    const float scale = FitScale({inside.width, inside.height}, size);
    if (rect->sizeDelta() != size) rect->setSizeDelta(size);
    const Vector3 wanted{scale, scale, 1};
    if (transform().localScale() != wanted) transform().setLocalScale(wanted);

    auto* cam = camera.Get();
    if (!cam || size.x <= 0 || size.y <= 0) return;
    Vector2 c[4];
    rect->GetWorldCorners(c);
    const platform::render::Rect shown{c[0].x / size.x, c[0].y / size.y, (c[2].x - c[0].x) / size.x,
                                       (c[2].y - c[0].y) / size.y};
    // Starts from the stored size and place, not the camera's current ones, since Fit runs again
    // each LateUpdate and the zoom would otherwise add up.
    const auto view = FitCamera(cameraSize, cameraPosition, shown, size.x / size.y);
    cam->orthographicSize = view.size;
    if (cam->transform().localPosition() != view.position) cam->transform().setLocalPosition(view.position);
}

}  // namespace Varnel::Games
