#include "match/net/PlayerExternalData.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace Varnel::Games {
namespace {
using Json = nlohmann::ordered_json;
using platform::engine::EnumFromInt;

Json SeatToJson(const PlayerExternalData& s) {
    Json j = Json::object();
    j["FacebookID"] = s.FacebookID;
    j["AvatarImage"] = s.AvatarImage;
    j["Name"] = s.Name;
    j["Team"] = static_cast<std::int16_t>(s.Team);
    j["SlotIndex"] = s.SlotIndex;
    j["Status"] = static_cast<std::int16_t>(s.Status);
    j["PlayerId"] = s.PlayerId;
    j["TruqueiroEquiped"] = s.TruqueiroEquiped;
    j["RadivurirIkin"] = s.RadivurirIkin;
    j["TruqueiroLevel"] = s.TruqueiroLevel;
    j["PremiumTier"] = s.PremiumTier;
    j["NickColorID"] = s.NickColorID;
    j["IsMaster"] = s.IsMaster;
    j["FakeUser"] = s.FakeUser;
    j["SelectedBot"] = s.SelectedBot;
    return j;
}

template <class T>
bool ReadInt(const Json& o, const char* name, T& out) {
    auto it = o.find(name);
    if (it == o.end()) return true;
    if (!it->is_number_integer()) return false;
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    return true;
}
bool ReadText(const Json& o, const char* name, std::string& out) {
    auto it = o.find(name);
    if (it == o.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}
bool ReadFlag(const Json& o, const char* name, bool& out) {
    auto it = o.find(name);
    if (it == o.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}
template <class E>
bool ReadEnum(const Json& o, const char* name, E& out) {
    std::int64_t raw = static_cast<std::int64_t>(out);
    if (!ReadInt(o, name, raw)) return false;
    auto v = EnumFromInt<E>(raw);
    if (!v) return false;
    out = *v;
    return true;
}

bool SeatFromJson(const Json& o, PlayerExternalData& s) {
    return o.is_object() && ReadText(o, "FacebookID", s.FacebookID) && ReadInt(o, "AvatarImage", s.AvatarImage) &&
           ReadText(o, "Name", s.Name) && ReadEnum(o, "Team", s.Team) && ReadInt(o, "SlotIndex", s.SlotIndex) &&
           ReadEnum(o, "Status", s.Status) && ReadInt(o, "PlayerId", s.PlayerId) &&
           ReadInt(o, "TruqueiroEquiped", s.TruqueiroEquiped) && ReadInt(o, "RadivurirIkin", s.RadivurirIkin) &&
           ReadInt(o, "TruqueiroLevel", s.TruqueiroLevel) && ReadInt(o, "PremiumTier", s.PremiumTier) &&
           ReadInt(o, "NickColorID", s.NickColorID) && ReadFlag(o, "IsMaster", s.IsMaster) &&
           ReadFlag(o, "FakeUser", s.FakeUser) && ReadInt(o, "SelectedBot", s.SelectedBot);
}
}  // namespace

platform::rooms::Player* PlayerExternalData::GetPlayer() const {
    if (PlayerId == -1) return nullptr;
    auto* world = platform::engine::World::Current();
    auto* client = world ? world->FindService<platform::rooms::Client>() : nullptr;
    auto* room = client ? client->currentRoom() : nullptr;
    return room ? room->player(PlayerId) : nullptr;
}

std::string SeatTableJson::ToJson(const SeatTable& table) {
    Json out = Json::object();
    for (auto& [key, seat] : table) out[std::to_string(key)] = SeatToJson(seat);
    return out.dump();
}

DecodeResult<SeatTable> SeatTableJson::FromJson(const std::string& text) {
    auto doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return DecodeResult<SeatTable>::Fail("ExternalData: not a JSON object");
    SeatTable table;
    for (auto& [name, value] : doc.items()) {
        std::int32_t key = 0;
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), key);
        if (ec != std::errc() || ptr != name.data() + name.size())
            return DecodeResult<SeatTable>::Fail("ExternalData: key \"" + name + "\" is not a number");
        PlayerExternalData seat;
        if (!SeatFromJson(value, seat))
            return DecodeResult<SeatTable>::Fail("ExternalData: seat " + name + " cannot be read");
        table[key] = seat;
    }
    return DecodeResult<SeatTable>::Ok(std::move(table));
}

}  // namespace Varnel::Games
