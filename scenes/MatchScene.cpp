#include "scenes/MatchScene.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "scenes/MatchStarter.h"
#include "scenes/QuickMatch.h"
#include "scenes/TableCatalogue.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScene.h"

using namespace Varnel::Games;

MatchScene::~MatchScene() = default;

void MatchScene::InstallBindings(platform::engine::World& world, platform::di::Container& container) {
    auto* scene = world.FindObjectOfType<MatchScene>();
    if (!scene || !scene->table) return;
    container.Bind<PlayerManager>().FromInstance(*scene->table->players);
    container.Bind<MatchManager>().FromInstance(*scene->table->match);
}

MatchScene& MatchScene::Build(platform::engine::World& world) {
    auto* root = world.CreateGameObject("MatchScene");
    auto* scene = root->AddComponent<MatchScene>();
    const auto& props = Varnel::BaseNetworking::NetRoom::RoomProperties();
    auto* quick = world.FindService<QuickMatch>();
    TableConfig config;
    config.mode = TrucoRoom::GetTrucoMode(props);
    config.teamSize = TrucoRoom::GetTeamSize(props);
    if (quick) {
        config.tutorial = quick->options.tutorial;
        config.autoplay = quick->options.autoplay || quick->options.headless;
    }
    // The seats are set up as the table is built: the catalogue goes in first.
    TableCatalogue::Install(world);
    scene->table = std::make_unique<TableScene>(world, config);
    auto& t = *scene->table;
    t.room->SetServices(nullptr, &scene->screens);
    if (quick)
        t.match->OnMatchComplete.Add([quick, table = t.table](GameTeam winner) {
            quick->winner = winner;
            // The score as the table last showed it.
            quick->team1 = table->lastPoint01();
            quick->team2 = table->lastPoint02();
        });
    auto* starter = root->AddComponent<MatchStarter>();
    starter->room = t.room;
    starter->quickMatch = quick;
    return *scene;
}
