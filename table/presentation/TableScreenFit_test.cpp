/*
 * Checks the arithmetic that fits the table's screen and its camera into part of the display. The
 * scale is compared with ratios worked out by hand. The camera is checked by its effect: a real
 * camera takes the computed size and position, then projects known world points to pixels. Fit
 * itself, with its parent rectangle, is not run here.
 */
#include "table/presentation/TableScreenFit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace Varnel::Games {
namespace {

using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::render::Rect;

TEST(TableScreenFit, ScalesTheScreenIntoWhatIsLeftNeverAbove1) {
    struct Case {
        Vector2 area, screen;
        float scale;
    };
    // The tighter side decides: 1758 of 1920 in height gives about 0.916, 1000 of 1080 in width
    // about 0.926. A larger area stays at 1, and so does an area or screen with a zero side.
    for (auto c : {Case{{1080, 1920}, {1080, 1920}, 1}, Case{{1080, 1758}, {1080, 1920}, 1758.0f / 1920},
                   Case{{1000, 1920}, {1080, 1920}, 1000.0f / 1080}, Case{{2000, 4000}, {1080, 1920}, 1},
                   Case{{0, 1920}, {1080, 1920}, 1}, Case{{1080, 1920}, {0, 0}, 1}}) {
        SCOPED_TRACE(std::to_string(c.area.x) + " x " + std::to_string(c.area.y));
        EXPECT_FLOAT_EQ(TableScreenFit::FitScale(c.area, c.screen), c.scale);
    }
}

// The world's view (the camera's size and place without a banner) lands on the shown part of the
// screen: its top and bottom on the part's, its middle on the part's middle.
TEST(TableScreenFit, DrawsTheWorldsViewIntoTheShownPart) {
    struct Case {
        const char* name;
        Rect shown;
    };
    // A centre away from the origin makes the test notice if FitCamera drops the camera's own
    // offset.
    const Vector3 centre{0.4f, -0.2f, -10};
    const float size = 9.6f;
    // The banner case is a screen scaled by 0.9156: 0.0844 of the height is left below it, and
    // half of that, 0.0422, on each side. The last case has its middle at 0.45 and 0.35, so both
    // axes must shift.
    for (auto c : {Case{"the whole screen", {0, 0, 1, 1}},
                   Case{"above a banner", {0.0422f, 0.0844f, 0.9156f, 0.9156f}},
                   Case{"between a notch and a banner", {0.05f, 0.06f, 0.9f, 0.9f}},
                   Case{"off the middle", {0.2f, 0.1f, 0.5f, 0.5f}}}) {
        SCOPED_TRACE(c.name);
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        platform::render::Screen screen;
        auto* camera = world.CreateGameObject("Camera")->AddComponent<platform::render::Camera>();
        const auto view = TableScreenFit::FitCamera(size, centre, c.shown,
                                                    static_cast<float>(screen.width()) / screen.height());
        camera->orthographicSize = view.size;
        camera->transform().setLocalPosition(view.position);
        const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
        // These points are the top and bottom edges of the view before fitting, on its vertical
        // middle line, so their pixels show where that view ends up.
        auto top = camera->WorldToScreen({centre.x, centre.y + size, 0}, screen);
        auto bottom = camera->WorldToScreen({centre.x, centre.y - size, 0}, screen);
        EXPECT_NEAR(top.y, c.shown.yMax() * h, 0.01f);
        EXPECT_NEAR(bottom.y, c.shown.y * h, 0.01f);
        EXPECT_NEAR(top.x, c.shown.center().x * w, 0.01f);
        // Fitting moves the camera only across the view; its depth must stay.
        EXPECT_FLOAT_EQ(view.position.z, centre.z);
    }
    // A part too small to draw into leaves the camera as it is.
    const auto kept = TableScreenFit::FitCamera(size, centre, {0, 0, 1, 0}, 0.5625f);
    // The height of 0 would otherwise be a divisor.
    EXPECT_FLOAT_EQ(kept.size, size);
    EXPECT_EQ(kept.position, centre);
}

}  // namespace
}  // namespace Varnel::Games
