/*
 * Turns typed text and room data into the lobby's decisions and wording, with no widgets or
 * network calls of its own. The free functions keep no state. RoomList does: Setup stores the
 * filters, UpdateRoomList takes in a batch of room changes, OrderRooms arranges the result and
 * Rows hands it out. Its rows live in items_, while insertion_ and order_ hold the same names in
 * arrival and screen order, so the three must change together.
 */
#include "menus/LobbyRules.h"

#include <algorithm>
#include <cctype>

#include "match/net/TrucoRoom.h"
#include "menus/LobbyTexts.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Format.h"
#include "table/seats/NickText.h"

namespace LobbyRules {

namespace T = LobbyTexts;
using platform::rooms::RoomInfo;
using Varnel::Games::PlayerLobbyStatus;
using Varnel::Games::TrucoRoom;

std::string FilterStakeText(std::string_view typed) {
    std::string out;
    for (char c : typed)
        if (c >= '0' && c <= '9' && out.size() < kStakeDigits) out.push_back(c);
    return out;
}

// The length check comes first and limits the result to 9999, so the sum can't overflow. One bad
// character voids the whole text: "12a" gives 0, not 12. Leading zeros are harmless: "0250" gives
// 250.
std::int32_t StakeAmount(std::string_view text) {
    if (text.empty() || text.size() > kStakeDigits) return 0;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Balance is tested before the cap. With 600 beans, "700" disables creation and is not cut to 500;
// with 800 beans the same text stays enabled and is replaced by "500". Without a stake currency
// the text is ignored.
StakeCheck CheckStake(std::string_view text, std::int32_t currency, std::int32_t balance) {
    StakeCheck check;
    if (currency != kCoins && currency != kBeans) return check;
    const auto amount = StakeAmount(text);
    if (balance < amount) {
        check.createEnabled = false;
        return check;
    }
    const auto cap = currency == kCoins ? kCoinsCap : kBeansCap;
    if (amount > cap) check.replaceWith = std::to_string(cap);
    return check;
}

// The caller must pass the balance of the currency in betType. A balance equal to the bet is
// enough, and other bet types are never refused.
std::optional<std::string_view> StakeRefusal(std::int32_t betType, std::int32_t betValue,
                                             std::int32_t balance) {
    if (betType == kBeans && balance < betValue) return T::kNoBeans;
    if (betType == kCoins && balance < betValue) return T::kNoCoins;
    return std::nullopt;
}

std::string_view TrucoModeText(TrucoMode mode) {
    switch (mode) {
        case TrucoMode::PAULISTA_SUJO:
            return T::kPaulistaSujo;
        case TrucoMode::PAULISTA_LIMPO:
            return T::kPaulistaLimpo;
        case TrucoMode::MINEIRO:
            return T::kMineiro;
        default:
            return {};
    }
}

std::string_view GameModeText(GameMode mode) {
    switch (mode) {
        case GameMode::TUTORIAL:
            return T::kModeTutorial;
        case GameMode::TROFEU:
            return T::kModeTrophy;
        case GameMode::BLACKOUT:
            return T::kModeBlackout;
        case GameMode::CLUBGAME:
            return T::kModeClub;
        default:
            return {};
    }
}

std::string HeaderModeGame(GameMode mode, TrucoMode variant) {
    std::string text(T::kHeaderStart);
    text += TrucoModeText(variant);
    text += T::kHeaderMode;
    text += GameModeText(mode);
    return text;
}

std::string ModeTitle(TrucoMode mode) {
    return platform::engine::Format(T::kModeFormat, std::string(platform::engine::EnumName(mode)));
}

std::string OnlineText(std::int32_t players) {
    return platform::engine::Format(T::kOnlineFormat, players);
}

std::int32_t OnlineCount(const RoomCache& cache, TrucoMode mode) {
    std::int32_t sum = 0;
    for (const auto& room : TrucoRoom::Filter(&cache, {[mode](const RoomInfo& r) {
             return TrucoRoom::GetTrucoMode(r.customProperties) == mode;
         }}))
        sum += room.playerCount;
    return sum;
}

std::string ShownText(std::string_view text) {
    return Varnel::Games::NickText::Shown(std::string(text));
}

// SecureLinkFailed would fall into the last case, but LobbyManager::OnDisconnect handles it and
// returns before asking here.
DisconnectReaction OnDisconnect(platform::rooms::DisconnectCause cause) {
    using platform::rooms::DisconnectCause;
    if (cause == DisconnectCause::ClientRequest) return DisconnectReaction::Nothing;
    if (cause == DisconnectCause::ExceptionOnConnect) return DisconnectReaction::Reconnect;
    return DisconnectReaction::ReconnectAndCloseMessage;
}

std::optional<std::string> UniqueRoomName(
    const RoomCache& cache, const std::function<std::int32_t(std::int32_t, std::int32_t)>& draw) {
    for (int i = 0; i < kRoomNameDraws; ++i) {
        // The clamp keeps a draw outside its promised range to seven digits. The end is exclusive,
        // so names run from 1000000 to 9999998.
        auto name =
            std::to_string(std::clamp(draw(kRoomNameFirst, kRoomNameEnd), kRoomNameFirst, kRoomNameEnd - 1));
        if (!cache.contains(name)) return name;
    }
    return std::nullopt;
}

namespace {
std::string Lower(std::string_view text) {
    std::string out(text);
    // Going through unsigned char matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

// Returns a pointer into the cache, valid only while that entry stays. Names differing only in
// case can both match, so the search goes on past a room whose password check fails.
const RoomInfo* FindPrivateRoom(const RoomCache& cache, std::string_view name, const std::string& password) {
    const auto wanted = Lower(name);
    if (wanted.empty()) return nullptr;
    for (const auto& [key, room] : cache)
        if (Lower(room.name) == wanted && TrucoRoom::CheckPassword(room, password)) return &room;
    return nullptr;
}

std::string_view PrivateJoinErrorText(std::int16_t code) {
    using platform::rooms::ErrorCode;
    if (code == static_cast<std::int16_t>(ErrorCode::WrongPassword)) return T::kPrivateNotFound;
    if (code == static_cast<std::int16_t>(ErrorCode::RateLimited)) return T::kPrivateRateLimited;
    return T::kPrivateJoinError;
}

bool IsFull(const RoomInfo& room) {
    return room.playerCount >= room.maxPlayers;
}

// Relies on the order of the status enum: whatever comes before COUTNDOWN still accepts players.
bool IsJoinable(const RoomInfo& room) {
    return TrucoRoom::GetGameStatus(room.customProperties) < PlayerLobbyStatus::COUTNDOWN;
}

// Existing rows stay. Call Clear as well when the filters change, because UpdateRoomList adds to
// availableRooms_ only those rooms that have no row yet.
void RoomList::Setup(const Filters& filters) {
    filters_ = filters;
    availableRooms_.clear();
}

// Turning the filter off drops the variant, team size and best-of tests, but the game mode must
// still match.
bool RoomList::CheckCategory(const RoomInfo& room) const {
    const auto& p = room.customProperties;
    if (TrucoRoom::GetGameMode(p) != filters_.gameMode) return false;
    if (filters_.filterOff) return true;
    return TrucoRoom::GetTrucoMode(p) == filters_.trucoMode &&
           TrucoRoom::GetTeamSize(p) == static_cast<std::int16_t>(filters_.teamMode) &&
           filters_.bestOf == (TrucoRoom::IsBestOfThree(p) ? 3 : 1);
}

// The batch holds changes, not the full list: a room it doesn't mention keeps its row.
void RoomList::UpdateRoomList(const std::vector<RoomInfo>& rooms) {
    for (const auto& room : rooms) {
        if (room.removedFromList) {
            Remove(room.name);
            continue;
        }
        allRooms_.push_back(room);
        if (TrucoRoom::IsPrivate(room) || !CheckCategory(room)) continue;
        if (IsJoinable(room)) {
            auto it = items_.find(room.name);
            if (it == items_.end()) {
                availableRooms_.push_back(room);
                items_.emplace(room.name, room);
                insertion_.push_back(room.name);
                order_.push_back(room.name);
            } else {
                it->second = room;
            }
        } else {
            Remove(room.name);
        }
    }
    OrderRooms();
}

// The name must not refer to a string inside these lists, as it is still read after the first
// erasures. Rooms without a row leave early; for the others all three row containers drop the
// name, since OrderRooms and Rows look it up with at(), which throws if it is missing.
void RoomList::Remove(const std::string& name) {
    std::erase_if(availableRooms_, [&](const RoomInfo& r) { return r.name == name; });
    std::erase_if(allRooms_, [&](const RoomInfo& r) { return r.name == name; });
    if (items_.erase(name) == 0) return;
    std::erase(insertion_, name);
    std::erase(order_, name);
}

void RoomList::Clear() {
    items_.clear();
    insertion_.clear();
    order_.clear();
}

void RoomList::OrderRooms() {
    auto toFront = [this](const std::string& name) {
        std::erase(order_, name);
        order_.insert(order_.begin(), name);
    };
    auto toBack = [this](const std::string& name) {
        std::erase(order_, name);
        order_.push_back(name);
    };
    for (const auto& name : insertion_) {
        const auto& room = items_.at(name);
        if (!IsJoinable(room) &&
            TrucoRoom::GetGameStatus(room.customProperties) >= PlayerLobbyStatus::PLAYING && !IsFull(room))
            toFront(name);
    }
    // Moving each joinable room to the front puts the newest first, and full rooms then go to the
    // back. If r1, r2 and r3 arrive in that order and r2 is full, the rows become r3, r1, r2.
    for (const auto& name : insertion_) {
        const auto& room = items_.at(name);
        if (IsJoinable(room)) toFront(name);
        if (IsFull(room)) toBack(name);
    }
}

// With the filter on, the candidates all have the filters' variant, so asking for another one
// gives null. The pointer is good only until the list next changes.
const RoomInfo* RoomList::GetAvailableRoom(TrucoMode mode) const {
    for (const auto& room : availableRooms_)
        if (IsJoinable(room) && TrucoRoom::GetTrucoMode(room.customProperties) == mode &&
            TrucoRoom::GetTeamSize(room.customProperties) == static_cast<std::int16_t>(filters_.teamMode))
            return &room;
    return nullptr;
}

// Also finds private rooms and rooms of other categories, which are recorded here without getting
// a row.
const RoomInfo* RoomList::SearchRoom(const std::string& name) const {
    for (const auto& room : allRooms_)
        if (room.name == name) return &room;
    return nullptr;
}

// The pointers lead into items_, where an update overwrites the room in place; they stay valid
// until that row is removed or Clear is called.
std::vector<const RoomInfo*> RoomList::Rows() const {
    std::vector<const RoomInfo*> rows;
    rows.reserve(order_.size());
    for (const auto& name : order_) rows.push_back(&items_.at(name));
    return rows;
}

}  // namespace LobbyRules
