// The results screen as drawn headless: its parts land where the layout puts them, with their art.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/settings/VNGameController.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "table/results/EndGameView.h"
#include "table/results/ResultsTestWorld.h"

namespace Varnel::Games {
namespace {

using platform::render::Pixel;
using testing::ResultsTable;

// The order of the members matters: the scope is opened on the world and has to close before the
// world goes. `frame` must be read from the renderer before Share is called.
struct Drawn {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope{world};
    std::shared_ptr<platform::render::Texture> frame;

    // The share of pixels inside an object's rectangle (less a margin) that pass `test`.
    double Share(platform::engine::GameObject& object, bool (*test)(Pixel)) {
        platform::engine::Vector2 c[4];
        object.GetComponent<platform::ui::RectTransform>()->GetWorldCorners(c);
        // Corners 1 and 3 are the top left and the bottom right, so the loops run down and to the
        // right in pixels.
        auto a = world.ToPixels(c[1]), b = world.ToPixels(c[3]);
        int n = 0, pass = 0;
        for (int y = static_cast<int>(a.y) + 2; y < static_cast<int>(b.y) - 2; ++y)
            for (int x = static_cast<int>(a.x) + 2; x < static_cast<int>(b.x) - 2; ++x) {
                // Pixels off the frame are left out of the count, so the share covers just the
                // visible part.
                if (x < 0 || y < 0 || x >= frame->width() || y >= frame->height()) continue;
                ++n;
                pass += test(frame->GetPixel(x, y));
            }
        // An empty rectangle gives 0 and not a division by zero, so a part without size fails its
        // check.
        return n ? static_cast<double>(pass) / n : 0;
    }
};

bool Gold(Pixel p) {
    return p.r > 200 && p.g > 150 && p.b < 90;
}
bool Blue(Pixel p) {
    return p.b > 130 && p.r < 80;
}
bool Red(Pixel p) {
    return p.r > 130 && p.g < 80 && p.b < 80;
}
// Both ends of the victory gradient pass, about (255, 242, 128) and (255, 166, 26), while plain
// white fails on its blue of 255.
bool Warm(Pixel p) {
    return p.r > 200 && p.b < 160;
}

TEST(EndGameViewPixels, AWinShowsTheHeaderTrophiesSlotsAndTheMvpMark) {
    Drawn d;
    d.world.CreateGameObject("Camera")->AddComponent<platform::render::Camera>();
    auto* hub = d.world.CreateGameObject("Hub");
    hub->AddComponent<VNTools>();
    hub->AddComponent<VNGameController>();
    testing::OpenRoom(d.world, GameMode::TROFEU);
    ResultsTable table(d.world);
    auto* panel = PointsExpPanel::Build(d.world.canvas->gameObject());
    panel->Constructor(*table.room, *table.players, *table.match);
    table.Seat(2, 0,
               {ResultsTable::Person("me", "Eu", 120), ResultsTable::Bot("B1"), ResultsTable::Bot("B2"),
                ResultsTable::Bot("B3")});
    panel->InitializedPoints();
    // Three kills for seat 0 and none for the others make the local player the most valuable, so
    // the mark must appear in slot 0.
    for (int k = 0; k < 3; ++k) panel->SetKillCard(ExpStatus::kill, 0);
    auto* view = EndGameView::Build(d.world.canvas->gameObject());
    view->Constructor(*table.players, *table.room);
    view->pointsExpPanel = panel;
    view->StartEndGame(true);
    // Continue appears after two reveal steps of one second each, so 3.5 seconds leave room to
    // spare before the frame is read.
    d.world.RunFor(3.5f);
    d.world.RunFrames(1);
    d.frame = d.world.renderer().ReadFrame();
    ASSERT_TRUE(d.frame);

    auto& local = view->teamsSlots[0]->gameObject();
    auto& rival = view->teamsSlots[2]->gameObject();
    EXPECT_GT(d.Share(local, Blue), 0.3);
    EXPECT_GT(d.Share(rival, Red), 0.3);
    EXPECT_GT(d.Share(*view->teamsSlots[0]->mvpObject, Gold), 0.3);
    EXPECT_GT(
        d.Share(view->trophyImage->GetComponentInChildren<platform::ui::RectTransform>()->gameObject(), Gold),
        0.2);
    // The header word is drawn in the victory's warm gradient.
    EXPECT_GT(d.Share(view->_HeaderText->gameObject(), Warm), 0.05);
    // Setting the variable to a path keeps the frame for a look by eye; without it nothing is
    // written.
    if (const char* keep = std::getenv("TRUCO_RESULTS_FRAME")) d.world.renderer().SaveFrame(keep);
    EXPECT_GT(d.Share(view->_ContinueButton->gameObject(), [](Pixel p) { return p.g > 140 && p.r < 100; }),
              0.3);
}

}  // namespace
}  // namespace Varnel::Games
