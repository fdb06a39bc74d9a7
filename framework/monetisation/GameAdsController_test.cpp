#include "framework/monetisation/GameAdsController.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IRemoteValues.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

// Answers for the banner key alone, so reading a different key would show up as a missing value.
class FakeRemote : public HubService<IRemoteValues> {
  public:
    std::optional<std::string> value;
    std::optional<std::string> GetSingleEvent(RemoteConfigEnum key) const override {
        return key == RemoteConfigEnum::Banner_Game ? value : std::nullopt;
    }
};

TEST(GameAdsController, ShowsABottomBannerOnlyWhenBannerGameReadsTrue) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {"true", 1}, {"TRUE", 1}, {"false", 0}, {"1", 0}, {"", 0}, {std::nullopt, 0},
    };
    // Each case builds its own world, so no service or count carries over.
    for (auto& [value, shows] : cases) {
        SCOPED_TRACE(value.value_or("(missing)"));
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        // The value is set before the game object exists, so Start already finds it.
        hub->AddComponent<FakeRemote>()->value = value;
        auto* banner = hub->AddComponent<BannerAdsStandIn>();
        world.CreateGameObject("Game")->AddComponent<GameAdsController>();
        world.RunFrames(2);
        EXPECT_EQ(banner->shows, shows);
    }
}

}  // namespace
