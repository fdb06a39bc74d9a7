#include "scenes/MatchScene.h"

#include <tuple>

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/MatchClient.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "scenes/MatchStarter.h"
#include "scenes/QuickMatch.h"

using namespace Varnel::Games;

MatchScene::~MatchScene() = default;

void MatchScene::InstallBindings(platform::engine::World& world, platform::di::Container& container) {
    auto* scene = world.FindObjectOfType<MatchScene>();
    if (!scene || !scene->match) return;
    container.Bind<PlayerManager>().FromInstance(*scene->match->players);
    container.Bind<MatchManager>().FromInstance(*scene->match->match);
}

MatchScene& MatchScene::Build(platform::engine::World& world) {
    auto* root = world.CreateGameObject("MatchScene");
    auto* scene = root->AddComponent<MatchScene>();
    const auto& props = Varnel::BaseNetworking::NetRoom::RoomProperties();
    auto* quick = world.FindService<QuickMatch>();
    harness::MatchConfig config;
    config.mode = TrucoRoom::GetTrucoMode(props);
    config.teamSize = TrucoRoom::GetTeamSize(props);
    config.bestOfThree = TrucoRoom::IsBestOfThree(props);
    if (quick) config.tutorial = quick->options.tutorial;
    scene->match = std::make_unique<harness::MatchClient>(world, config);
    auto& m = *scene->match;
    m.room->SetServices(nullptr, &scene->screens);
    if (quick)
        m.match->OnMatchComplete.Add([quick, table = m.table](GameTeam winner) {
            quick->winner = winner;
            // The score as the table last showed it.
            const auto& scores = table->Log().scores;
            if (!scores.empty()) std::tie(quick->team1, quick->team2) = scores.back();
        });
    auto* starter = root->AddComponent<MatchStarter>();
    starter->room = m.room;
    starter->quickMatch = quick;
    return *scene;
}
