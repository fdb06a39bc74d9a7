/*
 * Checks the level's switching on objects created in a test world. The fixture builds two lights
 * and four turn markers under one root before each test. Turns() reads back the state of the whole
 * marker row, so an expectation catches a marker wrongly left on as well as one missing.
 */
#include "table/score/LevelController.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

struct Scenery : ::testing::Test {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope{world};
    LevelController* level = nullptr;

    void SetUp() override {
        auto* root = world.CreateGameObject("Level");
        level = root->AddComponent<LevelController>();
        for (int i = 0; i < 2; ++i) level->_lightProbe.emplace_back(world.CreateGameObject("Light", root));
        for (int i = 0; i < 4; ++i) level->tableTurns.emplace_back(world.CreateGameObject("Turn", root));
    }
    std::vector<bool> Turns() const {
        std::vector<bool> out;
        // A destroyed marker is listed as false, which keeps one entry per position.
        for (auto& t : level->tableTurns) out.push_back(t && t->activeSelf());
        return out;
    }
};

TEST_F(Scenery, OneTurnMarkerAtATime) {
    const std::pair<int, std::vector<bool>> cases[] = {
        {0, {true, false, false, false}},   {2, {false, false, true, false}},
        {3, {false, false, false, true}},   {4, {false, false, false, false}},
        {-1, {false, false, false, false}},
    };
    for (const auto& [pos, shown] : cases) {
        SCOPED_TRACE(pos);
        // Marker 1 is lit first, so each case also proves that the previous marker goes out.
        level->ShowTurn(1);
        level->ShowTurn(pos);
        EXPECT_EQ(Turns(), shown);
    }
    level->ShowTurn(1);
    level->HideTurns();
    EXPECT_EQ(Turns(), std::vector<bool>(4, false));
}

TEST_F(Scenery, LightsSwitchTogetherAndAGoneObjectIsSkipped) {
    world.DestroyImmediate(level->_lightProbe[0].Get());
    world.DestroyImmediate(level->tableTurns[1].Get());
    level->SetLighting(false);
    EXPECT_FALSE(level->_lightProbe[1]->activeSelf());
    level->SetLighting(true);
    EXPECT_TRUE(level->_lightProbe[1]->activeSelf());
    // Marker 1 no longer exists, so asking for it leaves the other three hidden.
    level->ShowTurn(1);
    EXPECT_EQ(Turns(), std::vector<bool>(4, false));
}

}  // namespace
}  // namespace Varnel::Games
