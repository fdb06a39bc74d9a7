#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "match/net/PlayerExternalData.h"
#include "match/rules/MatchEnums.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/rooms/RoomOptions.h"
#include "platform/ui/RecyclableScrollRect.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
namespace Varnel::Games {
class PlayersSlotManager;
}

// What one row of the room browser shows, read from the room's listed properties. Another
// player's room name is escaped and cut; a missing or unreadable seat table leaves every seat free.
struct RoomRowView {
    std::string id;
    std::string variant;
    bool staked = false;
    std::string bet;
    // The seats as PlayersSlotManager takes them.
    bool gameRunning = false;
    Varnel::Games::SeatTable seats;
    std::int32_t teamSize = 1;
    bool joinable = false;
};
RoomRowView MakeRoomRowView(const platform::rooms::RoomInfo& room);

// The room's summary as its row's texts: game mode, variant, "SOZINHO" or "DUPLA", table; each
// name from the catalogue when it holds one.
struct RoomSummaryView {
    std::string gameMode;
    std::string trucoMode;
    std::string versus;
    std::string map;
    std::string gameModeSprite;
    std::string trucoModeSprite;
    std::string mapIcon;
};
RoomSummaryView MakeRoomSummary(const platform::rooms::RoomInfo& room);

// A room's summary: its game mode, variant, team size and table, with their pictures.
class GameModeLayout : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Image> _flagImage;
    platform::engine::Ref<platform::ui::Image> _iconLevelImage;
    platform::engine::Ref<platform::ui::Image> _trucoModeImage;
    platform::engine::Ref<platform::ui::Label> _nameMode;
    platform::engine::Ref<platform::ui::Label> _modeMode;
    platform::engine::Ref<platform::ui::Label> _versusMode;
    platform::engine::Ref<platform::ui::Label> _mapName;
    // The summary's pictures, read once for the row's life rather than at each scrolled item.
    platform::assets::SpriteLoader sprites;

    void UpdateVisual(const platform::rooms::RoomInfo& room);
};

// One row of the room browser's recycled list: the room's id, variant, stake and seats, its summary
// and the join button, which asks for the row's current item.
class RoomListItem : public platform::engine::Component, public platform::ui::ICell {
  public:
    platform::engine::Ref<platform::ui::Label> _roomID;
    platform::engine::Ref<platform::ui::Label> _roomName;
    platform::engine::Ref<platform::engine::GameObject> BetMainPanel;
    platform::engine::Ref<platform::ui::Label> _betText;
    platform::engine::Ref<platform::ui::Button> _joinButton;
    platform::engine::Ref<Varnel::Games::PlayersSlotManager> _playerSlots;
    platform::engine::Ref<GameModeLayout> summary;

    // The item the row shows now; -1 before its first set-up.
    int index = -1;
    // Raised with the row's item when its join button is pressed.
    std::function<void(int)> _onJoinClick;

    void Setup(const platform::rooms::RoomInfo& room, int item);

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token joinToken_ = 0;
};
