/*
 * Starts and destroys a scene object in a test world, then reads the analytics log from disk to
 * see which level events were written. The hub and its analytics are set up before the scene's
 * first frame, because VNScreenTime looks analytics up when it starts. The log is read from its
 * beginning each time, so later checks also list the earlier events.
 */
#include "framework/services/VNScreenTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/services/VNAnalytics.h"
#include "platform/backend/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

// The names of the level events in the analytics log, in order.
std::vector<std::string> LevelEvents(platform::engine::testing::TestWorld& world) {
    std::vector<std::string> out;
    std::ifstream in(world.persistentDataPath() / platform::backend::LocalAnalytics::kFileName);
    std::string line;
    while (std::getline(in, line)) {
        // Exceptions are turned off, so a malformed line gives a value that is not an object and
        // is skipped below.
        auto event = nlohmann::json::parse(line, nullptr, false);
        // Searching backwards from position 0 can only match at the start, so this keeps names
        // that begin with "level_" and ignores other events.
        if (event.is_object() && event.value("type", "") == "event" &&
            event.value("name", "").rfind("level_", 0) == 0)
            out.push_back(event["name"]);
    }
    return out;
}

TEST(VNScreenTime, ReportsItsSceneStartAndEndToTheHubsAnalytics) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("VNTools");
    hub->AddComponent<VNTools>();
    hub->AddComponent<VNAnalytics>();
    auto* scene = world.CreateGameObject("Scene");
    scene->AddComponent<VNScreenTime>();
    world.RunFrames(2);
    EXPECT_EQ(LevelEvents(world), std::vector<std::string>{"level_start"});
    world.Destroy(scene);
    // Gives the world a frame to carry out the destruction before the log is read.
    world.RunFrames(1);
    EXPECT_EQ(LevelEvents(world), (std::vector<std::string>{"level_start", "level_end"}));
}

TEST(VNScreenTime, WithoutAnalyticsOnTheHubNothingIsWritten) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    // The hub exists but has no analytics component, so both reports are skipped. If no log file
    // was created, the stream fails to open and the list is empty.
    world.CreateGameObject("VNTools")->AddComponent<VNTools>();
    auto* scene = world.CreateGameObject("Scene");
    scene->AddComponent<VNScreenTime>();
    world.RunFrames(2);
    world.Destroy(scene);
    world.RunFrames(1);
    EXPECT_TRUE(LevelEvents(world).empty());
}

}  // namespace
