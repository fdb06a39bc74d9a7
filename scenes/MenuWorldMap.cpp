/*
 * Starts a map level's match from the menu and shows its objective once the player is back. Play
 * stores the level in the profile, the prefs and the game controller, then hands over to the
 * online quick match or to the offline entry, which creates the room after the client has
 * disconnected. In the next menu MapObjectiveStep reads that stored level when the chain reaches
 * it. The builder creates both components, then the screens, then moves the castle's pieces onto
 * the finished map.
 */
#include "scenes/MenuWorldMap.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "menus/SetupSelectors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/castle/CastleEventView.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/VNRewards.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/ObjectiveReachedView.h"
#include "progression/worldmap/WorldMapProgress.h"
#include "progression/worldmap/WorldMapScreens.h"
#include "progression/worldmap/WorldMapSeams.h"
#include "progression/worldmap/WorldMapTexts.h"
#include "scenes/TrucoApp.h"
#include "table/results/ResultsTexts.h"

using platform::engine::Log;
using namespace Varnel::Games;

namespace menu_worldmap {

platform::rooms::RoomOptions MapRoomOptions(TrucoMode truco, TeamMode team, LevelSelected level) {
    // The table crosses over by its number, so the map entry's gameLevel values must stay in step
    // with GameLevel.
    const auto table = static_cast<GameLevel>(static_cast<int>(worldmap::MapEntry(level).gameLevel));
    // The fixed arguments mean no best of three, no bet, an automatic room and an empty password.
    return TrucoRoom::CreateOptions(truco, GameMode::TROFEU, team, table, false, 0, 0, true, "");
}

void MapPlay::Awake() {
    VNTools::Register<worldmap::IMapPlay>(this);
}

void MapPlay::OnDestroy() {
    VNTools::Unregister<worldmap::IMapPlay>(this);
}

// All checks come before the first write, so a refused play leaves the profile, the prefs and the
// flags as they were.
bool MapPlay::Play(LevelSelected level, bool online) {
    if (played_) return false;
    auto* profile = VNTools::Profile();
    auto* app = world().FindObjectOfType<TrucoApp>(true);
    // An online play with no room controller registered leaves this null and goes offline instead,
    // which is why the connection is checked in that case too.
    auto* room = online ? VNTools::Get<IPlayerRoomController>() : nullptr;
    if (!profile || !profile->User() || (!room && (!app || !app->Connection || !app->MatchMaker))) {
        Log::Warning("world map: no records or no connection to play level {}", static_cast<int>(level));
        return false;
    }
    // Set before the disconnect starts, so a second press during the wait is refused. Only GiveUp
    // clears it, so an online play keeps it for the rest of the scene.
    played_ = true;
    auto& config = profile->User()->MainConfig;
    // Read before the match can change it: the pref records the level together with its status at
    // the moment of play.
    const LevelStatus status = worldmap::SafeStatus(profile->GetWorldLevel(level).LevelStatusEnum);
    config.SetLevelSelected(level);
    world().prefs().SetInt(Varnel::Games::ResultsTexts::kPlayGamePuzzle,
                           worldmap::PlayGamePuzzleValue(level, status));
    world().prefs().Save();
    auto* game = VNTools::GameController();
    if (game) game->SetPlayingMap(true);
    if (room) {
        // The online table shows this level's scenery.
        if (game) game->forceMyMap = true;
        room->PlayButton();
        return true;
    }
    // Play returns true once the entry has begun; the disconnect can still run out of time later,
    // and GiveUp then undoes it.
    ConnectAndPlayOffline(level);
    return true;
}

void MapPlay::ConnectAndPlayOffline(LevelSelected level) {
    auto* app = world().FindObjectOfType<TrucoApp>(true);
    auto* connection = app ? app->Connection : nullptr;
    auto* matchMaker = app ? app->MatchMaker : nullptr;
    if (!connection || !matchMaker) {
        GiveUp(level);
        return;
    }
    connecting_ = true;
    // Both callbacks may run after the scene has destroyed this component; the Ref is then empty
    // and they do nothing.
    platform::engine::Ref<MapPlay> self(this);
    connection->ConnectOffline(
        [self, connection, matchMaker, level] {
            auto* play = self.Get();
            if (!play) return;
            // Only the waiting ends here. played_ stays true, so no second room can be asked for
            // while the match loads.
            play->connecting_ = false;
            // The modes are the player's choice in memory; the offline room needs no server.
            auto* profile = VNTools::Profile();
            // The profile is fetched again because frames may have passed since Play; without a
            // user the room is PAULISTA_SUJO with one player a side.
            auto* user = profile ? profile->User() : nullptr;
            const auto truco = user ? user->MainConfig.TrucoMode : TrucoMode::PAULISTA_SUJO;
            const auto team = user ? user->MainConfig.TeamMode : TeamMode::X1;
            // Set before CreateRoom, so the local player enters the room with the data already in
            // place.
            NetPlayerExtensions::SetPlayerData(connection->client().localPlayer(), UserData::Local());
            matchMaker->CreateRoom("Offline", MapRoomOptions(truco, team, level));
        },
        kDisconnectSeconds,
        [self, level] {
            if (auto* play = self.Get()) play->GiveUp(level);
        });
}

// Takes back played_ and the playing-map flag only; the stored level and the pref stay until the
// next Play overwrites them.
void MapPlay::GiveUp(LevelSelected level) {
    connecting_ = false;
    // The room client never let go: the player may try again.
    Log::Warning("world map: the room client did not disconnect; level {} not started",
                 static_cast<int>(level));
    played_ = false;
    if (auto* game = VNTools::GameController()) game->SetPlayingMap(false);
    VNMessages::ShowToast(WorldMapTexts::kConnectionFailed);
}

// True makes the chain wait for the panel, false lets it go on. The check counts as done even when
// the profile is missing, so it runs once per step.
bool MapObjectiveStep::StartIfDue(IMenuController&) {
    if (checkedOnce) return false;
    checkedOnce = true;
    auto* profile = VNTools::Profile();
    if (!profile || !profile->User()) return false;
    const LevelSelected level = profile->User()->MainConfig.LevelSelected;
    // A level with an objective of zero or less has nothing to reach, so the panel is not asked.
    if (worldmap::MapEntry(level).objectiveAmount <= 0) return false;
    // The panel goes on with the chain when it closes.
    auto* panel = VNTools::Get<worldmap::IObjectivePanel>();
    return panel && panel->GetWorldMapProgress(level, false);
}

// The chain must not keep a step that is gone; if the chain went first, the Ref is empty and there
// is nothing to leave.
void MapObjectiveStep::OnDestroy() {
    if (auto* chain = menuChain.Get()) chain->Remove(*this);
}

namespace {

// The castle's map pieces (the castle, its clouds and its open button) go onto the map's path, and
// its overlay over the level panel, which its open buttons also show for the boss match.
void TakeCastle(platform::engine::World& world, const WorldMapScreens::Built& built) {
    // The castle view has to exist before the map is built; otherwise the map simply has no
    // castle.
    auto* castle = world.FindObjectOfType<CastleEventView>(true);
    if (!castle) return;
    auto* pieces = castle->castleMapObject.Get();
    // The parent is moved rather than the castle alone, so the clouds and the button come along.
    auto* group = pieces ? pieces->parent() : nullptr;
    if (group && built.content) {
        group->SetParent(built.content);
        // Below the path, between the second and third levels.
        const platform::engine::Vector2 at{WorldMapScreens::TrophyPosition(1).x + 150, -320};
        if (auto* rt = group->GetComponent<platform::ui::RectTransform>())
            rt->Configure({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, at, {260, 200});
        // The button is stretched over the group's 260 width; its bottom edge at -80 and its
        // height of 80 put it right under the 200-high spot.
        for (int i = 0; i < group->childCount(); ++i) {
            auto* rt = group->GetChild(i)->GetComponent<platform::ui::RectTransform>();
            if (!rt) continue;
            // The castle or its clouds fill the spot; the open button sits along its foot.
            if (group->GetChild(i)->GetComponent<platform::ui::Button>())
                rt->Configure({0, 0}, {1, 0}, {0.5f, 0}, {0, -80}, {0, 80});
            else
                rt->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        }
    }
    // Last among its siblings means drawn on top, so this has to follow the building of the level
    // panel.
    castle->gameObject().SetAsLastSibling();
    platform::engine::Ref<LevelSettings> panel = built.panel;
    for (auto& ref : castle->openButton)
        if (auto* b = ref.Get())
            b->onClick.Add([panel] {
                if (auto* p = panel.Get()) p->OpenCastleEvent();
            });
}

}  // namespace

void BuildMenuWorldMap(platform::engine::World& world, platform::engine::GameObject& parent,
                       MenuChain& chain) {
    auto* root = platform::engine::GameObject::Create("WorldMap", &parent);
    root->AddComponent<MapPlay>();
    auto* step = root->AddComponent<MapObjectiveStep>();
    step->menuChain = &chain;
    chain.Add(*step);
    // Must come before TakeCastle, which needs the map's content as the new parent and the level
    // panel for the castle's buttons.
    const auto built = WorldMapScreens::Build(world, parent);
    if (auto* prefs = built.panel ? built.panel->gamePreferencesController.Get() : nullptr)
        ForwardThroughSelectors(*prefs);
    TakeCastle(world, built);
    // The objective panel is opened from the chain and from the level panel: it draws over both.
    ObjectiveReachedView::Build(world, parent);
}

}  // namespace menu_worldmap
