/*
 * Keeps a registry of properties grouped by owning class and moves their values to and from the
 * room's property table. Classes register first; sending then serializes the chosen properties
 * into one table, and reading finds each by its network name and hands the value to Deserialize.
 * Both look the class up before anything else, so an unregistered class throws even when no room
 * is joined.
 */
#include "match/net/RoomProps.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "match/net/NetRoom.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {
namespace {
// Per world, so each client of a multi-client test has its own engines' registrations.
struct Registry {
    Registry() = default;
    explicit Registry(platform::engine::World&) {}
    std::map<std::string, std::vector<std::unique_ptr<IRoomProp>>, std::less<>> props;
};

Registry& TheRegistry() {
    // Serves calls made while no world is current; its entries are not seen once a world is.
    static Registry detached;
    auto* world = platform::engine::World::Current();
    return world ? world->Service<Registry>() : detached;
}

[[noreturn]] void ProgrammingError(const std::string& what) {
    platform::engine::Log::Error("{}", what);
    throw std::logic_error(what);
}

std::vector<std::unique_ptr<IRoomProp>>& ListOf(const std::string& type) {
    auto& reg = TheRegistry();
    // Uses find rather than indexing, which would add an empty list and make HasRegistrations true
    // for an unknown class.
    auto it = reg.props.find(type);
    if (it == reg.props.end()) ProgrammingError("no synced properties registered for " + type);
    return it->second;
}

bool Named(const IRoomProp& prop, const std::vector<std::string_view>& names) {
    return std::find(names.begin(), names.end(), prop.Name()) != names.end();
}
}  // namespace

void RoomProps::RegisterProp(std::unique_ptr<IRoomProp> prop) {
    auto& list = TheRegistry().props[prop->Type()];
    for (auto& existing : list)
        if (existing->Name() == prop->Name()) {
            // Replacing in place keeps the list free of duplicate names and destroys the earlier
            // property object.
            existing = std::move(prop);
            return;
        }
    list.push_back(std::move(prop));
}

std::string RoomProps::GetNetworkName(const IRoomProp& prop) { return prop.Type() + "." + prop.Name(); }

bool RoomProps::HasRegistrations(const std::string& type) {
    auto& reg = TheRegistry();
    return reg.props.find(type) != reg.props.end();
}

void RoomProps::SendProps(const std::string& type, const std::vector<std::string_view>& names) {
    auto& list = ListOf(type);
    if (!Varnel::BaseNetworking::NetRoom::InRoom()) {
        // A connection can drop under a running step; that is logged, not fatal.
        platform::engine::Log::Error("synced properties of {} sent outside a room", type);
        return;
    }
    platform::rooms::Table table;
    // An empty names list selects nothing here, whereas ReadProps takes it to mean everything.
    for (auto& prop : list)
        if (Named(*prop, names)) table[GetNetworkName(*prop)] = prop->Serialize();
    Varnel::BaseNetworking::NetRoom::SetRoomProperties(table);
}

void RoomProps::ReadProps(const std::string& type, const std::vector<std::string_view>& names) {
    auto& list = ListOf(type);
    const auto& room = Varnel::BaseNetworking::NetRoom::RoomProperties();
    for (auto& prop : list) {
        if (!names.empty() && !Named(*prop, names)) continue;
        auto it = room.find(GetNetworkName(*prop));
        if (it == room.end()) continue;
        // A failed read affects this property alone; the loop goes on with the rest.
        if (!prop->Deserialize(it->second))
            platform::engine::Log::Warning("room property {} cannot be read; kept the old value",
                                           GetNetworkName(*prop));
    }
}

}  // namespace Varnel::Games
