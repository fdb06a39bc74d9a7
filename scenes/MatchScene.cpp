/*
 * Assembles the match scene and supplies its dependency bindings. Build turns the room's
 * properties and the optional QuickMatch service into a TableConfig, creates the table from it,
 * then connects the records, the result reporting and a MatchStarter. InstallBindings finds the
 * scene in the world and hands the table's parts to the two installers. Both work on the table
 * held by the MatchScene component, so nothing is bound until Build has stored it.
 */
#include "scenes/MatchScene.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/di/Container.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "playerdata/hub/MatchRecords.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "scenes/MatchInstallers.h"
#include "scenes/MatchStarter.h"
#include "table/seats/BalloonAnswers.h"
#include "scenes/QuickMatch.h"
#include "scenes/TableCatalogue.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScene.h"
#include "table/results/EndGameView.h"

using namespace Varnel::Games;

// Defaulted here, where TableScene and MatchRecords are complete types and can be deleted through
// the members that own them.
MatchScene::~MatchScene() = default;

void MatchScene::InstallBindings(platform::engine::World& world, platform::di::Container& container) {
    auto* scene = world.FindObjectOfType<MatchScene>();
    if (!scene || !scene->table) return;
    auto& t = *scene->table;
    ResourcesInstaller resources;
    resources._customization = t.customization;
    resources._answers = std::make_shared<BalloonAnswers>(BalloonAnswers::LoadDefault(world));
    // Without a catalogue the characters and avatars stay unbound, and the other bindings are
    // still made.
    if (auto* catalogue = DefinitionsController::Instance()) {
        resources._playerDefs = &catalogue->players;
        resources._avatarImagesDefs = &catalogue->avatarImages;
    }
    resources.InstallBindings(container);
    GameInstaller game;
    game._playerManager = t.players;
    game._gameRoomManager = t.room;
    game._matchManager = t.match;
    game._uiController = t.controls.controller;
    game._voices = t.voices;
    game.InstallBindings(container);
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
        // Headless implies autoplay: with autoplay off and headless on, the result is still true.
        config.autoplay = quick->options.autoplay || quick->options.headless;
    }
    // The seats are set up as the table is built: the catalogue goes in first.
    TableCatalogue::Install(world);
    scene->table = std::make_unique<TableScene>(world, config);
    auto& t = *scene->table;
    // The stake, the match against bots and the presence go to the signed-in player's records.
    if (auto* profile = VNTools::Profile()) scene->records = std::make_unique<MatchRecords>(*profile);
    t.room->SetServices(scene->records.get(), &scene->screens);
    if (quick) {
        t.match->OnMatchComplete.Add([quick, table = t.table](GameTeam winner) {
            // The winner and both scores are copied out when the match completes; settled follows
            // on its own, when the end view reports it.
            quick->winner = winner;
            // The score as the table last showed it.
            quick->team1 = table->lastPoint01();
            quick->team2 = table->lastPoint02();
        });
        if (t.endGameView) t.endGameView->OnSettled.Add([quick] { quick->settled = true; });
    }
    auto* starter = root->AddComponent<MatchStarter>();
    starter->room = t.room;
    // Null when the world has no QuickMatch service; the starter receives it as it is.
    starter->quickMatch = quick;
    return *scene;
}
