/*
 * Drives the trophy stepper through real button presses in a small test world. The fixture builds
 * the canvas, view, arrows and label and runs one frame; the tests then press the arrows and
 * compare both the label and GetRequiredTrophies with the expected value.
 */
#include "menus/ClubeTrophiesView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace {

struct Picker : ::testing::Test {
    Picker() : scope(world) {
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        auto* object = world.CreateGameObject("ClubTrophies", canvas);
        view = object->AddComponent<ClubeTrophiesView>();
        left = world.CreateGameObject("Left", object)->AddComponent<platform::ui::Button>();
        right = world.CreateGameObject("Right", object)->AddComponent<platform::ui::Button>();
        text = world.CreateGameObject("Value", object)->AddComponent<platform::ui::Label>();
        // The refs have to be set before the frame runs, because Start subscribes only to the
        // buttons it finds at that moment.
        view->_LeftButton = left;
        view->_RightButton = right;
        view->_DescText = text;
        world.RunFrames(1);
    }
    // Steps to `index` with the right arrow from wherever the picker is.
    void StepTo(int index) {
        while (view->indexSelected != index) right->Press();
    }

    // Must stay declared ahead of scope: members are constructed in this order and scope is built
    // from world, and on destruction scope goes first.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    ClubeTrophiesView* view = nullptr;
    platform::ui::Button* left = nullptr;
    platform::ui::Button* right = nullptr;
    platform::ui::Label* text = nullptr;
};

TEST_F(Picker, OffersTheThirtyFiveValuesInOrderStartingAtZero) {
    // Rebuilt from the band limits instead of taken from Values(): 1 + 15 + 14 + 5 = 35 entries.
    std::vector<std::int32_t> expected = {0};
    for (int v = 200; v <= 3000; v += 200) expected.push_back(v);
    for (int v = 3500; v <= 10000; v += 500) expected.push_back(v);
    for (int v = 11000; v <= 15000; v += 1000) expected.push_back(v);
    ASSERT_EQ(expected.size(), 35u);
    EXPECT_EQ(std::vector<std::int32_t>(view->values.begin(), view->values.end()), expected);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(view->GetRequiredTrophies(), 0);
    // A whole lap to the right shows every value once and comes back to the first.
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        right->Press();
        // At i = 35 the modulo gives 0, so the last press has to bring back the first value.
        EXPECT_EQ(text->text(), std::to_string(expected[i % expected.size()]));
        EXPECT_EQ(view->GetRequiredTrophies(), expected[i % expected.size()]);
    }
}

TEST_F(Picker, ArrowsStepAcrossTheBandsAndWrapAtBothEnds) {
    struct Case {
        int from;  // index
        bool toRight;
        const char* shown;
    };
    // The starting indices lie at the edges of the bands: 15 is the last step of 200, 29 the last
    // of 500 and 34 the end of the list.
    const Case cases[] = {
        {15, true, "3500"},    // 3000 → 3500
        {29, true, "11000"},   // 10000 → 11000
        {34, true, "0"},       // 15000 wraps to 0
        {0, false, "15000"},   // 0 wraps to 15000
        {16, false, "3000"},   // 3500 → 3000
        {30, false, "10000"},  // 11000 → 10000
    };
    for (const auto& c : cases) {
        // StepTo moves only to the right and wraps when the target lies behind, so the cases may
        // come in any order. An index outside 0 to 34 would never be reached and the loop would
        // not end.
        StepTo(c.from);
        (c.toRight ? right : left)->Press();
        EXPECT_EQ(text->text(), c.shown) << "from index " << c.from;
        EXPECT_EQ(std::to_string(view->GetRequiredTrophies()), c.shown);
    }
}

}  // namespace
