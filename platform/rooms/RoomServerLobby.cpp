#include "platform/rooms/RoomServer.h"
#include "platform/rooms/RoomServerState.h"

// The lobby: room entries published to the shared directory and lists sent a piece at a time.
namespace platform::rooms {

using proto::Op;
using namespace room_state;

LobbyDirectory::Key RoomServer::KeyOf(const Partition& part) {
    return {part.appId, part.appVersion};
}

void RoomServer::PublishChanges() {
    // The directory is always current, so a full list on any core shows every room at once; lobby
    // members still get the changes gathered per interval.
    for (auto& [key, part] : partitions_) PublishDirty(*part);
}

RoomInfo RoomServer::InfoOf(const Room& room) const {
    RoomInfo info;
    info.name = room.name;
    info.playerCount = static_cast<std::int32_t>(room.members.size());
    info.maxPlayers = room.options.maxPlayers;
    info.isOpen = room.options.isOpen;
    info.isVisible = room.options.isVisible;
    info.isPrivate = !room.options.password.empty();
    for (auto& key : room.options.lobbyKeys) {
        auto it = room.props.find(key);
        if (it != room.props.end()) info.customProperties.emplace(key, it->second);
    }
    return info;
}

void RoomServer::SendListPiece(Conn& c, bool full, const LobbyDirectory::Page& page) {
    ByteWriter w;
    w.bytes().reserve(kFrameHeaderSize + 16 + page.items.size());
    proto::BeginFrame(w, Op::RoomList);
    w.Bool(full);
    w.ArrayHeader(page.count);
    w.Raw(page.items);
    w.Int32(lobby_.Online(KeyOf(*c.part)));
    Send(c.id, proto::EndFrame(w));
}

void RoomServer::StartList(Conn& c) {
    auto& cursor = cursors_[c.id];
    cursor = ListCursor{};
    cursor.seen = lobby_.Version(KeyOf(*c.part));
}

void RoomServer::Pump(ConnectionId id) {
    // One piece at a time while the receiver keeps up: a long list never sits whole in its queue.
    for (;;) {
        auto cit = cursors_.find(id);
        auto it = conns_.find(id);
        if (cit == cursors_.end() || it == conns_.end()) return;
        if (sink_.Backlog(id) >= settings_.listChunkBytes) return;
        auto& c = *it->second;
        auto& cursor = cit->second;
        auto key = KeyOf(*c.part);
        if (cursor.full) {
            auto page = lobby_.Listed(key, cursor.after, settings_.listChunkBytes);
            bool first = !cursor.started;
            cursor.started = true;
            cursor.after = page.last;
            cursor.full = page.more;
            if (page.count > 0 || first) SendListPiece(c, first, page);
            continue;
        }
        auto page = lobby_.Changes(key, cursor.seen, settings_.listChunkBytes);
        if (!page) {
            // Behind past what the directory remembers: start over with a full list.
            StartList(c);
            continue;
        }
        if (page->count == 0) return;
        cursor.seen = page->version;
        SendListPiece(c, false, *page);
    }
}

void RoomServer::OnDrained(ConnectionId id) {
    if (cursors_.count(id)) Pump(id);
}

void RoomServer::OnJoinLobby(Conn& c) {
    if (c.room) return;  // a member gets no list; the client leaves the room first
    c.inLobby = true;
    c.part->lobby.insert(c.id);
    Send(c.id, proto::MakeEmptyMessage(Op::LobbyJoined));
    StartList(c);
    Pump(c.id);
}

void RoomServer::MarkDirty(Room& room) {
    room.part->dirty.insert(room.name);
}

void RoomServer::PublishDirty(Partition& part) {
    if (part.dirty.empty()) return;
    std::vector<RoomInfo> entries;
    for (auto& name : part.dirty) {
        auto it = part.rooms.find(name);
        if (it != part.rooms.end() && it->second->options.isVisible) {
            entries.push_back(InfoOf(*it->second));
        } else {
            RoomInfo gone;
            gone.name = name;
            gone.removedFromList = true;
            entries.push_back(std::move(gone));
        }
    }
    part.dirty.clear();
    lobby_.Publish(KeyOf(part), entries);
}

void RoomServer::FlushLobby() {
    for (auto& [key, part] : partitions_) {
        PublishDirty(*part);
        // Changes of other cores arrive through the directory too.
        std::vector<ConnectionId> members(part->lobby.begin(), part->lobby.end());
        for (auto id : members) Pump(id);
    }
}

}  // namespace platform::rooms
