#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "menus/LobbyRules.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "progression/menu/HeaderAlign.h"

namespace platform::ui {
class Button;
class InputField;
class Label;
}  // namespace platform::ui
namespace Varnel::BaseNetworking {
class NetMatchMaker;
}
class LobbyManager;
class RoomListItem;
class ToastView;
class SelectTrucoModeButton;
class SelectPlayersAmountButton;
class GameModeButtonNew;

// The notice a lobby panel shows instead of its content while the room service is out of reach.
struct NoConnectionParts {
    platform::engine::Ref<platform::engine::GameObject> notice;
    platform::engine::Ref<platform::engine::GameObject> content;
    platform::engine::Ref<platform::ui::Button> back;
};

// A lobby panel: knows the matchmaker and the lobby, and swaps its content for the no-connection
// notice whenever the connection changes while it is shown.
class LobbyPanel : public BaseView {
  public:
    Varnel::BaseNetworking::NetMatchMaker* _matchMaker = nullptr;
    platform::engine::Ref<LobbyManager> _lobbyManager;
    NoConnectionParts noConnection;
    platform::engine::Ref<ToastView> toastView;
    // The balance of a currency (1 coins, 2 beans); the player's records when unset.
    std::function<std::int32_t(std::int32_t)> balanceOf;

    bool Connected() const;
    std::int32_t Balance(std::int32_t currency) const;
    void Toast(std::string_view text);

    void Awake() override;
    void OnDestroy() override;

  protected:
    // Writes what the panel shows; runs on opening and on every connection change.
    virtual void Refresh();
    void ShowNotice();

  private:
    platform::engine::Event<>::Token connection_ = 0;
    platform::engine::Event<>::Token back_ = 0;
};

class CreateRoomView;
class PrivateRoomsPanel;

// The room browser: the open public rooms that match the player's choices, each with its stake and
// seats, a join button, and the ways to the create and private-room panels.
class JoinRoomView : public LobbyPanel, public platform::ui::IRecyclableScrollRectDataSource {
  public:
    // The rows: one recycled cell (a RoomListItem) per listed room in view.
    platform::engine::Ref<platform::ui::RecyclableScrollRect> _roomList;
    platform::engine::Ref<platform::ui::Label> _headerText;
    // "Truco {0}" and "{0} Online": the players in the variant's listed rooms, whatever their mode.
    platform::engine::Ref<platform::ui::Label> _modeText;
    platform::engine::Ref<platform::ui::Label> _onlineText;
    platform::engine::Ref<platform::ui::Label> _emptyText;
    platform::engine::Ref<platform::ui::Button> _filterOffToogle;
    platform::engine::Ref<platform::ui::Label> _filterOffText;
    platform::engine::Ref<platform::ui::Button> btnCreateRoom;
    platform::engine::Ref<platform::ui::Button> btnPrivateRoom;
    platform::engine::Ref<CreateRoomView> createRoomView;
    platform::engine::Ref<PrivateRoomsPanel> privateRoomsPanel;
    // The filters the player sets on the panel (in memory only), and the game-mode entries.
    std::vector<platform::engine::Ref<SelectTrucoModeButton>> selectTrucoModeButton;
    std::vector<platform::engine::Ref<SelectPlayersAmountButton>> selectPlayersAmountButton;
    std::vector<platform::engine::Ref<GameModeButtonNew>> buttonsMode;
    platform::engine::Ref<GameModeButtonNew> _TrophyRoadButton;
    // The top bar's title while the panel is open.
    bool showCurrencies = true;
    HeaderAlign headerAlign = HeaderAlign::Left;

    bool _filterOff = false;
    LobbyRules::Filters filters;

    // Rebuilds the list for these choices from the whole room cache and follows its updates.
    void Setup(LobbyRules::TrucoMode trucoMode, LobbyRules::GameMode gameMode, LobbyRules::TeamMode teamMode,
               int games);
    // Setup with the player's saved choices.
    void JoinRoomSetup();
    void OnToogleChanged(bool on);
    void ChangeTrucoMode(LobbyRules::TrucoMode mode);
    void ChangeTeamMode(LobbyRules::TeamMode mode);
    void ChangeGameRounds(Varnel::Games::GameRounds rounds);
    void CheckTrucoModeButtons();
    void CheckTeamModeButtons();
    void CheckSelectedMode();
    void JoinRow(std::size_t index);
    void JoinRoom(const platform::rooms::RoomInfo& room);
    void OnJoinRoomError(std::int16_t code, const std::string& message, const std::string& room);
    const LobbyRules::RoomList& GetRoomListView() const { return list_; }
    // The rooms the rows show, first to last, as of the last refresh.
    const std::vector<platform::rooms::RoomInfo>& shownRooms() const { return shown_; }
    // The rows in view, first to last.
    std::vector<RoomListItem*> VisibleRows() const;

    int GetItemCount() override { return static_cast<int>(shown_.size()); }
    int GetCurrentLevelIndex() override { return 0; }
    void SetCell(platform::ui::ICell& cell, int index) override;

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;
    void Refresh() override;

  private:
    void RefreshList();
    void ShowList();
    void OnUpdateRoomList(const std::vector<platform::rooms::RoomInfo>& rooms);

    LobbyRules::RoomList list_;
    std::vector<platform::rooms::RoomInfo> shown_;
    bool listStarted_ = false;
    bool listenerOn_ = false;
    bool titlePushed_ = false;
    platform::engine::Event<const std::vector<platform::rooms::RoomInfo>&>::Token listToken_ = 0;
    // Each click handler with its button, so each leaves the button it was added to.
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        tokens_;
};

// Joins a private room (hidden from the list) by its name and password.
class PrivateRoomsPanel : public LobbyPanel {
  public:
    platform::engine::Ref<platform::ui::InputField> _nameInput;
    platform::engine::Ref<platform::ui::InputField> _passInput;
    platform::engine::Ref<platform::ui::Button> _joinButton;

    void TryJoinRoom();
    void JoinFriendRoom(const std::string& name);

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override { Refresh(); }
    void CheckClosePanel() override {}

  private:
    platform::engine::Event<>::Token join_ = 0;
};
