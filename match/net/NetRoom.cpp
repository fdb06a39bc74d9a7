/*
 * Answers questions about the room of the current world's client and passes changes on to it. The
 * client is looked up again on each call and nothing is cached here, so results follow a change of
 * world or room at once. Where there is no world or room, queries fall back to false, 0 or an
 * empty result, and setters do nothing, with SetRoomProperties alone logging an error.
 */
#include "match/net/NetRoom.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace Varnel::BaseNetworking {
namespace {
// Null only when no world is current, so that is the one case callers of this helper have to test.
platform::rooms::Client* ClientOrNull() {
    auto* world = platform::engine::World::Current();
    return world ? &world->Service<platform::rooms::Client>() : nullptr;
}
// Null in two cases: no current world, or a client that has no current room.
platform::rooms::Room* CurrentRoom() {
    auto* c = ClientOrNull();
    return c ? c->currentRoom() : nullptr;
}
}  // namespace

bool NetRoom::InRoom() {
    auto* c = ClientOrNull();
    return c && c->inRoom();
}
bool NetRoom::IsOffline() {
    auto* c = ClientOrNull();
    return c && c->offline();
}
bool NetRoom::IsMasterClient() {
    auto* c = ClientOrNull();
    return c && c->isMasterClient();
}
// Asks the client rather than the room, so 0 here means that no world is current, not that the
// client is outside a room.
std::int32_t NetRoom::LocalActor() {
    auto* c = ClientOrNull();
    return c ? c->localPlayer().actorNumber() : 0;
}
std::int32_t NetRoom::MasterActor() {
    auto* room = CurrentRoom();
    return room ? room->masterClientActor() : 0;
}
std::vector<std::int32_t> NetRoom::PlayerActors() {
    std::vector<std::int32_t> out;
    if (auto* room = CurrentRoom())
        for (auto& [actor, player] : room->players()) out.push_back(actor);
    return out;
}
bool NetRoom::HasPlayer(std::int32_t actor) {
    auto* room = CurrentRoom();
    return room && room->player(actor) != nullptr;
}
std::string NetRoom::RoomName() {
    auto* room = CurrentRoom();
    return room ? room->name() : std::string();
}
std::int32_t NetRoom::MaxPlayers() {
    auto* room = CurrentRoom();
    return room ? room->maxPlayers() : 0;
}
const platform::rooms::Table& NetRoom::RoomProperties() {
    // The function returns a reference, so the fallback table has to outlive the call; a plain
    // local would leave the caller with a dangling reference.
    static const platform::rooms::Table empty;
    auto* room = CurrentRoom();
    return room ? room->customProperties() : empty;
}
void NetRoom::SetRoomProperties(const platform::rooms::Table& changes) {
    if (auto* room = CurrentRoom())
        room->SetCustomProperties(changes);
    else
        platform::engine::Log::Error("room properties written outside a room");
}
void NetRoom::SetOpen(bool open) {
    if (auto* room = CurrentRoom()) room->setOpen(open);
}
void NetRoom::SetVisible(bool visible) {
    if (auto* room = CurrentRoom()) room->setVisible(visible);
}
std::optional<Varnel::Games::UserData> NetRoom::PlayerData(std::int32_t actor) {
    auto* room = CurrentRoom();
    auto* player = room ? room->player(actor) : nullptr;
    if (!player) return std::nullopt;
    auto it = player->customProperties().find("UserData");
    // A player who has not published a profile is an ordinary case and returns without a log
    // entry; only a value that is present but unusable warns below.
    if (it == player->customProperties().end()) return std::nullopt;
    auto* text = it->second.get<std::string>();
    if (!text) {
        platform::engine::Log::Warning("player {} has a \"UserData\" that is not text", actor);
        return std::nullopt;
    }
    auto data = Varnel::Games::UserData::FromJson(*text);
    if (!data) {
        platform::engine::Log::Warning("player {}: {}", actor, data.error());
        return std::nullopt;
    }
    return *data;
}
void NetRoom::SetLocalPlayerProperties(const platform::rooms::Table& changes) {
    if (auto* c = ClientOrNull()) c->localPlayer().SetCustomProperties(changes);
}
void NetRoom::Flush() {
    if (auto* c = ClientOrNull()) c->Flush();
}
bool NetRoom::MessageQueueRunning() {
    auto* c = ClientOrNull();
    return c && c->messageQueueRunning();
}
void NetRoom::SetMessageQueueRunning(bool running) {
    if (auto* c = ClientOrNull()) c->setMessageQueueRunning(running);
}

}  // namespace Varnel::BaseNetworking
