/*
 * Converts the seat table between its map form and the JSON text a room property holds, and looks
 * up the live player behind a seat. Writing turns the map into one object of seats and dumps it as
 * text; reading walks the same shape backwards, using the same member names. Reading is all or
 * nothing: the first bad key or seat ends it with an error and no partial table.
 */
#include "match/net/PlayerExternalData.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "match/net/JsonMembers.h"

#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace Varnel::Games {
namespace {
using Json = nlohmann::ordered_json;

Json SeatToJson(const PlayerExternalData& s) {
    Json j = Json::object();
    j["FacebookID"] = s.FacebookID;
    j["AvatarImage"] = s.AvatarImage;
    j["Name"] = s.Name;
    // Enums travel as plain numbers, so renumbering an enumerator changes what existing text
    // means.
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

bool SeatFromJson(const Json& o, PlayerExternalData& s) {
    // The chain stops at the first member that fails, which can leave s half filled; the caller
    // must then discard it.
    return o.is_object() && ReadMember(o, "FacebookID", s.FacebookID) && ReadMember(o, "AvatarImage", s.AvatarImage) &&
           ReadMember(o, "Name", s.Name) && ReadMember(o, "Team", s.Team) && ReadMember(o, "SlotIndex", s.SlotIndex) &&
           ReadMember(o, "Status", s.Status) && ReadMember(o, "PlayerId", s.PlayerId) &&
           ReadMember(o, "TruqueiroEquiped", s.TruqueiroEquiped) && ReadMember(o, "RadivurirIkin", s.RadivurirIkin) &&
           ReadMember(o, "TruqueiroLevel", s.TruqueiroLevel) && ReadMember(o, "PremiumTier", s.PremiumTier) &&
           ReadMember(o, "NickColorID", s.NickColorID) && ReadMember(o, "IsMaster", s.IsMaster) &&
           ReadMember(o, "FakeUser", s.FakeUser) && ReadMember(o, "SelectedBot", s.SelectedBot);
}
}  // namespace

platform::rooms::Player* PlayerExternalData::GetPlayer() const {
    if (PlayerId == -1) return nullptr;
    auto* world = platform::engine::World::Current();
    // World, client service and room can each be missing, and a missing one carries null on to the
    // result.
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
    // The false turns parse exceptions off; broken text comes back as a discarded value instead.
    auto doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return DecodeResult<SeatTable>::Fail("ExternalData: not a JSON object");
    SeatTable table;
    for (auto& [name, value] : doc.items()) {
        std::int32_t key = 0;
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), key);
        // The whole name must be consumed: "12" gives 12, "12a" stops at the a, and "2147483648"
        // fails as out of range.
        if (ec != std::errc() || ptr != name.data() + name.size())
            return DecodeResult<SeatTable>::Fail("ExternalData: key \"" + name + "\" is not a number");
        PlayerExternalData seat;
        if (!SeatFromJson(value, seat))
            return DecodeResult<SeatTable>::Fail("ExternalData: seat " + name + " cannot be read");
        // "1" and "01" give the same key, and the later seat wins.
        table[key] = seat;
    }
    return DecodeResult<SeatTable>::Ok(std::move(table));
}

}  // namespace Varnel::Games
