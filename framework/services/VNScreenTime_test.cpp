#include "framework/services/VNScreenTime.h"

#include <gtest/gtest.h>

#include "framework/hub/IAppAnalytics.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

class CountingAnalytics : public HubService<IAppAnalytics> {
  public:
    int starts = 0, ends = 0;
    void InitializeAnalytics() override {}
    void StartCurrentScene() override { ++starts; }
    void EndCurrentScene() override { ++ends; }
};

TEST(VNScreenTime, ReportsItsSceneStartAndEnd) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("VNTools");
    hub->AddComponent<VNTools>();
    auto* analytics = hub->AddComponent<CountingAnalytics>();
    auto* scene = world.CreateGameObject("Scene");
    scene->AddComponent<VNScreenTime>();
    world.RunFrames(2);
    EXPECT_EQ(analytics->starts, 1);
    EXPECT_EQ(analytics->ends, 0);
    world.Destroy(scene);
    world.RunFrames(1);
    EXPECT_EQ(analytics->ends, 1);
}

}  // namespace
