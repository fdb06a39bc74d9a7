#pragma once
#include "match/engine/EngineEnums.h"
#include "match/net/NetConnection.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/rooms/RoomOptions.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/menu/IMenuController.h"
#include "progression/worldmap/WorldMapSeams.h"

namespace platform::engine {
class World;
class GameObject;
}  // namespace platform::engine
#include "progression/menu/MenuChain.h"

// The world map's part of the menu: the offline play of a map level, the objective panel and, after a
// map match, the chain's objective step, which opens that panel when the level's objective is reached.
namespace menu_worldmap {

// The offline room of a map level: trophy mode, the player's variant and team size, the level's table,
// automatic (so bots fill the free seats).
platform::rooms::RoomOptions MapRoomOptions(Varnel::Games::TrucoMode truco, Varnel::Games::TeamMode team,
                                            LevelSelected level);

// Plays a map level: the level selected, "PlayGamePuzzle", the playing-map flag, then the offline
// room, or the quick match on the level's table. Once per scene life (a second press does nothing);
// false when refused. Registered as the hub's IMapPlay while it lives.
class MapPlay : public platform::engine::Component, public worldmap::IMapPlay {
  public:
    // How long the offline entry waits for the room client to disconnect.
    static constexpr float kDisconnectSeconds = Varnel::BaseNetworking::NetConnection::kOfflineEntryLimit;

    bool Play(LevelSelected level, bool online = false) override;
    // Disconnects the room client, waits frame by frame until it is, then opens the offline room
    // "Offline". After kDisconnectSeconds it gives up with a toast, and the play can be pressed again.
    void ConnectAndPlayOffline(LevelSelected level);
    bool played() const { return played_; }
    bool connecting() const { return connecting_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    // The offline entry failed: the toast, and the play armed again.
    void GiveUp(LevelSelected level);

    bool played_ = false;
    bool connecting_ = false;
};

// The chain's map step: the level last selected, after a map match, reaching its objective or won
// again; true when the objective panel opened for it.
class MapObjectiveStep : public platform::engine::Component, public IPopupChainStep {
  public:
    bool StartIfDue(IMenuController& chain) override;
    void OnDestroy() override;
    // The chain it was added to; the step leaves it when destroyed first.
    platform::engine::Ref<MenuChain> menuChain;
    bool checkedOnce = false;
};

// Builds the map's menu part under `parent` and adds its step to the chain.
void BuildMenuWorldMap(platform::engine::World& world, platform::engine::GameObject& parent,
                       MenuChain& chain);

}  // namespace menu_worldmap
