#pragma once
#include <functional>
#include <memory>

#include "match/engine/MatchRandom.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"
#include "table/presentation/TableScene.h"

namespace Varnel::Games::testing {

// The offline room's own choices: its scenery, its game mode and whether it searches on its own.
struct OfflineRoomChoice {
    GameLevel level = GameLevel::BAR;
    GameMode mode = GameMode::TROFEU;
    bool automatic = false;
};

// A visible table in the offline room of one headless world: the local seat is the touch
// controls, every other seat a bot.
struct OfflineTable {
    // `prepare` runs before the table is built (services the table finds when it wakes).
    explicit OfflineTable(const TableConfig& config, std::uint64_t seed = 7,
                          platform::engine::testing::TestWorldSettings settings = {},
                          OfflineRoomChoice room = {},
                          const std::function<void(platform::engine::testing::TestWorld&)>& prepare = {})
        : world(WithSeed(settings, seed)), scope(world) {
        if (prepare) prepare(world);
        world.Service<MatchRandom>().Seed(seed);
        auto& client = world.Service<platform::rooms::Client>();
        client.setOffline(true);
        client.CreateRoom(
            "Offline", TrucoRoom::CreateOptions(config.mode, room.mode,
                                                config.teamSize > 1 ? TeamMode::X2 : TeamMode::X1, room.level,
                                                false, 0, 0, room.automatic, ""));
        scene = std::make_unique<TableScene>(world, config);
        // The scene starts: the room manager seats the master.
        world.RunFrames(1);
    }
    static platform::engine::testing::TestWorldSettings WithSeed(
        platform::engine::testing::TestWorldSettings s, std::uint64_t seed) {
        s.seed = seed;
        return s;
    }

    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    std::unique_ptr<TableScene> scene;
};

}  // namespace Varnel::Games::testing
