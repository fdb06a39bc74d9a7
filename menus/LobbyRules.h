#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/rules/MatchEnums.h"
#include "platform/rooms/Errors.h"
#include "platform/rooms/RoomOptions.h"

// The lobby's rules over plain values: the stake field, the texts built from room data, the room
// list's filter and order, the private join's lookup and the reaction to a lost connection.
namespace LobbyRules {

using Varnel::Games::GameMode;
using Varnel::Games::TeamMode;
using Varnel::Games::TrucoMode;
using RoomCache = std::map<std::string, platform::rooms::RoomInfo>;

// Currencies of a stake, as the room's "BetType" holds them.
inline constexpr std::int32_t kNoStake = 0, kCoins = 1, kBeans = 2;
inline constexpr std::size_t kStakeDigits = 4;
inline constexpr std::int32_t kCoinsCap = 1000, kBeansCap = 500;
// Room names and passwords typed by a player.
inline constexpr int kFieldLimit = 16;
// Room names are seven digits; a full cache must not spin for ever.
inline constexpr int kRoomNameFirst = 1000000, kRoomNameEnd = 9999999, kRoomNameDraws = 100;

// What the stake field keeps of a typed text: its first four digits, nothing else.
std::string FilterStakeText(std::string_view typed);
// The amount of a stake text; empty (or anything but digits) counts 0.
std::int32_t StakeAmount(std::string_view text);

struct StakeCheck {
    bool createEnabled = true;
    // The text the field is set to (the cap of an affordable stake), when it changes.
    std::optional<std::string> replaceWith;
};
StakeCheck CheckStake(std::string_view text, std::int32_t currency, std::int32_t balance);
// A bet button is offered only with something to bet.
inline bool BetButtonEnabled(std::int32_t balance) {
    return balance > 0;
}

// A balance refusal of a staked room's join, or nothing when the player can pay.
std::optional<std::string_view> StakeRefusal(std::int32_t betType, std::int32_t betValue,
                                             std::int32_t balance);

std::string_view TrucoModeText(TrucoMode mode);
std::string_view GameModeText(GameMode mode);
std::string HeaderModeGame(GameMode mode, TrucoMode variant);
std::string ModeTitle(TrucoMode mode);
std::string OnlineText(std::int32_t players);
// Players in the variant's visible, open rooms, whatever their mode.
std::int32_t OnlineCount(const RoomCache& cache, TrucoMode mode);
// Another player's text as the lobby shows it: rich-text tags escaped, cut to 20 characters.
std::string ShownText(std::string_view text);

enum class DisconnectReaction {
    // The client asked for it: final.
    Nothing,
    // The client's own reconnection runs; the shared message stays as it is.
    Reconnect,
    // As Reconnect, and the shared message is closed.
    ReconnectAndCloseMessage,
};
DisconnectReaction OnDisconnect(platform::rooms::DisconnectCause cause);

// A seven-digit name no room of the cache has, or nothing after 100 draws. `draw(lo, hi)` returns
// an integer in [lo, hi).
std::optional<std::string> UniqueRoomName(
    const RoomCache& cache, const std::function<std::int32_t(std::int32_t, std::int32_t)>& draw);

// The private join's room: the first of the cache whose name equals `name` ignoring case and whose
// password rule lets `password` try.
const platform::rooms::RoomInfo* FindPrivateRoom(const RoomCache& cache, std::string_view name,
                                                 const std::string& password);
// The private join's failure text for a refused join.
std::string_view PrivateJoinErrorText(std::int16_t code);

struct Filters {
    TrucoMode trucoMode = TrucoMode::PAULISTA_SUJO;
    GameMode gameMode = GameMode::TROFEU;
    TeamMode teamMode = TeamMode::X1;
    int bestOf = 1;
    bool filterOff = false;
};

// The room browser's list: one row per listed room, in the order the screen shows them.
class RoomList {
  public:
    void Setup(const Filters& filters);
    void UpdateRoomList(const std::vector<platform::rooms::RoomInfo>& rooms);
    bool CheckCategory(const platform::rooms::RoomInfo& room) const;
    void Remove(const std::string& name);
    // Drops the rows; the room lists stay.
    void Clear();
    void OrderRooms();
    // Quick match's candidate: a joinable listed room of the variant and of the list's team size.
    const platform::rooms::RoomInfo* GetAvailableRoom(TrucoMode mode) const;
    const platform::rooms::RoomInfo* SearchRoom(const std::string& name) const;

    // The rows, first to last.
    std::vector<const platform::rooms::RoomInfo*> Rows() const;
    const Filters& filters() const { return filters_; }
    std::size_t allRoomsCount() const { return allRooms_.size(); }
    std::size_t availableCount() const { return availableRooms_.size(); }

  private:
    Filters filters_;
    // Name -> room of every row, and the rows' order.
    std::map<std::string, platform::rooms::RoomInfo> items_;
    std::vector<std::string> insertion_;
    std::vector<std::string> order_;
    std::vector<platform::rooms::RoomInfo> availableRooms_;
    std::vector<platform::rooms::RoomInfo> allRooms_;
};

bool IsFull(const platform::rooms::RoomInfo& room);
bool IsJoinable(const platform::rooms::RoomInfo& room);

}  // namespace LobbyRules
