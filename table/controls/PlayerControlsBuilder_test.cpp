/*
 * Checks where the built controls land on the 1080 x 1920 canvas and when the two force buttons
 * are active. The first test measures the world rectangles of a dealt hand, its buttons and the
 * panel. The second builds the controls directly, once for each value of the developer flag.
 */
#include "table/controls/PlayerControlsBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/controls/testing/ControlsTestWorld.h"

namespace Varnel::Games {
namespace {

using platform::render::Rect;
using testing::ControlsTestWorld;

Rect RectOf(platform::engine::GameObject& object) {
    return platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
}

// Strict comparisons let pieces share an edge: one that ends at x = 300 and one that starts at 300
// do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(PlayerControlsBuilder, HandAtTheBottomButtonsBesideItPanelCentred) {
    ControlsTestWorld w;
    w.Deal();
    auto* c = w.controller;
    std::vector<std::pair<std::string, Rect>> pieces;
    for (int i = 0; i < 3; ++i)
        pieces.emplace_back("card " + std::to_string(i), RectOf(w.Card(i).gameObject()));
    pieces.emplace_back("truco", RectOf(c->_trucoButton.Get()->gameObject()));
    pieces.emplace_back("give up", RectOf(c->_giveUpButton.Get()->gameObject()));
    pieces.emplace_back("force win", RectOf(c->_forceWinButton.Get()->gameObject()));
    pieces.emplace_back("force loss", RectOf(c->_forceLossButton.Get()->gameObject()));
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto& [name, r] = pieces[i];
        SCOPED_TRACE(name);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, 1080);
        EXPECT_GE(r.y, 0);
        // y grows upwards from the bottom edge, so the top of each piece must stay under 1920 / 3
        // = 640.
        EXPECT_LT(r.y + r.height, 1920 / 3.0f) << "in the bottom third";
        // Starting at i + 1 compares each pair once: 21 pairs for the seven pieces.
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(r, pieces[j].second)) << "overlaps " << pieces[j].first;
    }
    auto panel = RectOf(w.panel->gameObject());
    EXPECT_NEAR(panel.x + panel.width / 2, 540, 1);
    EXPECT_GT(panel.y, pieces[0].second.y + pieces[0].second.height) << "the panel leaves the hand visible";
}

TEST(PlayerControlsBuilder, DeveloperButtonsOnlyWhenAsked) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        platform::ui::testing::UiTestWorld w;
        platform::engine::World::Scope scope(w);
        // The flag is passed outright, so the result does not depend on NDEBUG.
        auto controls = PlayerControlsBuilder::Build(w, w.canvas->gameObject(), developer);
        EXPECT_EQ(controls.controller->_forceWinButton.Get()->gameObject().activeInHierarchy(), developer);
        EXPECT_EQ(controls.controller->_forceLossButton.Get()->gameObject().activeInHierarchy(), developer);
    }
}

}  // namespace
}  // namespace Varnel::Games
