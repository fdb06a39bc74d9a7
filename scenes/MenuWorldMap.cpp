#include "scenes/MenuWorldMap.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/VNRewards.h"
#include "progression/worldmap/ObjectiveReachedView.h"
#include "progression/worldmap/WorldMapProgress.h"
#include "progression/worldmap/WorldMapSeams.h"
#include "scenes/TrucoApp.h"
#include "table/results/ResultsTexts.h"

using platform::engine::Log;
using namespace Varnel::Games;

namespace menu_worldmap {

platform::rooms::RoomOptions MapRoomOptions(TrucoMode truco, TeamMode team, LevelSelected level) {
    const auto table = static_cast<GameLevel>(static_cast<int>(worldmap::MapEntry(level).gameLevel));
    return TrucoRoom::CreateOptions(truco, GameMode::TROFEU, team, table, false, 0, 0, true, "");
}

LevelSelected DeveloperMapLevel() {
    auto* profile = VNTools::Profile();
    if (!profile || !profile->User()) return LevelSelected::level1;
    const LevelSelected selected = profile->User()->MainConfig.LevelSelected;
    if (worldmap::MapEntry(selected).objectiveAmount <= 0) return LevelSelected::level1;
    const LevelStatus s = worldmap::SafeStatus(profile->GetWorldLevel(selected).LevelStatusEnum);
    const bool playable =
        s == LevelStatus::available || s == LevelStatus::completed || s == LevelStatus::allCompleted;
    return playable ? selected : LevelSelected::level1;
}

bool MapPlay::Play(LevelSelected level) {
    if (played_) return false;
    auto* profile = VNTools::Profile();
    auto* app = world().FindObjectOfType<TrucoApp>(true);
    if (!profile || !profile->User() || !app || !app->Connection || !app->MatchMaker) {
        Log::Warning("world map: no records or no connection to play level {}", static_cast<int>(level));
        return false;
    }
    played_ = true;
    auto& config = profile->User()->MainConfig;
    const LevelStatus status = worldmap::SafeStatus(profile->GetWorldLevel(level).LevelStatusEnum);
    config.SetLevelSelected(level);
    world().prefs().SetInt(Varnel::Games::ResultsTexts::kPlayGamePuzzle,
                           worldmap::PlayGamePuzzleValue(level, status));
    world().prefs().Save();
    if (auto* game = VNTools::GameController()) game->SetPlayingMap(true);
    // The modes are the player's choice in memory; the offline room needs no server.
    app->Connection->SetIsOffline(true);
    NetPlayerExtensions::SetPlayerData(world().Service<platform::rooms::Client>().localPlayer(),
                                       UserData::Local());
    app->MatchMaker->CreateRoom("Offline", MapRoomOptions(config.TrucoMode, config.TeamMode, level));
    return true;
}

bool MapObjectiveStep::StartIfDue(IMenuController&) {
    if (checkedOnce) return false;
    checkedOnce = true;
    auto* profile = VNTools::Profile();
    if (!profile || !profile->User()) return false;
    const LevelSelected level = profile->User()->MainConfig.LevelSelected;
    if (worldmap::MapEntry(level).objectiveAmount <= 0) return false;
    // The panel goes on with the chain when it closes.
    if (auto* panel = VNTools::Get<worldmap::IObjectivePanel>())
        return panel->GetWorldMapProgress(level, false);
    // Without the panel the objective is still taken, and the chain goes on at once.
    auto* rewards = VNRewards::Service();
    if (!rewards) return false;
    worldmap::WorldMapProgress map(*rewards);
    const auto check =
        worldmap::GetWorldMapProgress(level, map.Status(level), map.Points(level), worldmap::MapEntry(level),
                                      false, false, map.TableComplete(level), map.CharacterKnown(level));
    if (check.outcome == worldmap::ObjectiveCheck::Outcome::completedNow && map.CompleteObjective(level)) {
        map.CheckWorldMap();
        Log::Info("world map: level {} completed", static_cast<int>(level));
    }
    return false;
}

void MapObjectiveStep::OnDestroy() {
    if (auto* chain = menuChain.Get()) chain->Remove(*this);
}

void BuildMenuWorldMap(platform::engine::World& world, platform::engine::GameObject& parent,
                       MenuChain& chain) {
    auto* root = platform::engine::GameObject::Create("WorldMap", &parent);
    root->AddComponent<MapPlay>();
    auto* step = root->AddComponent<MapObjectiveStep>();
    step->menuChain = &chain;
    chain.Add(*step);
    // The objective panel is opened from the chain and from the level panel: it draws over both.
    ObjectiveReachedView::Build(world, parent);
}

}  // namespace menu_worldmap
