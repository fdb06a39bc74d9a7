/*
 * Keeps the rooms of each key in two indexes that must change together: entries by name, which
 * Listed pages through, and byVersion by change number, which Changes reads. Publish gives each
 * upsert or removal the next number, so a room sits in byVersion once, at its latest change.
 * Removed rooms stay as marks until Prune drops the oldest. The methods here lock mutex_, except
 * Prune, which relies on Publish holding it.
 */
#include "platform/rooms/LobbyDirectory.h"

#include "platform/rooms/Protocol.h"

namespace platform::rooms {

void LocalLobbyDirectory::Publish(const Key& key, const std::vector<RoomInfo>& entries) {
    std::vector<std::pair<std::string, Bytes>> encoded;
    encoded.reserve(entries.size());
    for (auto& info : entries) {
        ByteWriter w;
        proto::WriteRoomInfo(w, info);
        encoded.emplace_back(info.name, w.Take());
    }
    // Encoding is finished before locking, so other cores wait only for the map updates.
    std::lock_guard lock(mutex_);
    auto& p = partitions_[key];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& [name, bytes] = encoded[i];
        auto [it, added] = p.entries.try_emplace(name);
        auto& e = it->second;
        if (!added) {
            // The old change number must go; left behind, it would make Changes send the room
            // twice.
            p.byVersion.erase(e.version);
            if (e.removed) --p.removals;
        }
        e.encoded = std::move(bytes);
        e.removed = entries[i].removedFromList;
        e.version = ++p.version;
        if (e.removed) ++p.removals;
        p.byVersion.emplace(e.version, name);
    }
    Prune(p);
}

void LocalLobbyDirectory::Prune(Partition& p) {
    if (p.removals <= maxRemovals_) return;
    // Forget the oldest half of the removals; readers behind them start over.
    auto target = maxRemovals_ / 2;
    // With a cap of 4, the fifth removal brings the count down to 2. Live rooms are stepped over,
    // and forgotten ends at the newest mark dropped, so a reader exactly at that number can still
    // continue.
    for (auto it = p.byVersion.begin(); it != p.byVersion.end() && p.removals > target;) {
        auto entry = p.entries.find(it->second);
        if (!entry->second.removed) {
            ++it;
            continue;
        }
        p.forgotten = it->first;
        p.entries.erase(entry);
        it = p.byVersion.erase(it);
        --p.removals;
    }
}

void LocalLobbyDirectory::AddOnline(const Key& key, std::int32_t delta) {
    std::lock_guard lock(mutex_);
    partitions_[key].online += delta;
}

std::int32_t LocalLobbyDirectory::Online(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = partitions_.find(key);
    return it == partitions_.end() ? 0 : it->second.online;
}

std::uint64_t LocalLobbyDirectory::Version(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = partitions_.find(key);
    return it == partitions_.end() ? 0 : it->second.version;
}

LobbyDirectory::Page LocalLobbyDirectory::Listed(const Key& key, const std::string& after,
                                                 std::size_t budget) const {
    Page page;
    std::lock_guard lock(mutex_);
    auto pit = partitions_.find(key);
    if (pit == partitions_.end()) return page;
    auto& entries = pit->second.entries;
    // The cursor is a name, not a position, so paging carries on even if that room has since gone.
    auto it = after.empty() ? entries.begin() : entries.upper_bound(after);
    for (; it != entries.end(); ++it) {
        if (it->second.removed) continue;
        // Tested before adding, so the last entry may overrun the budget. Removed rooms are
        // skipped first, so more means that a listed room really follows.
        if (page.count > 0 && page.items.size() >= budget) {
            page.more = true;
            break;
        }
        page.items.insert(page.items.end(), it->second.encoded.begin(), it->second.encoded.end());
        page.last = it->first;
        ++page.count;
    }
    return page;
}

std::optional<LobbyDirectory::Page> LocalLobbyDirectory::Changes(const Key& key, std::uint64_t since,
                                                                 std::size_t budget) const {
    Page page;
    // With nothing new, the reader gets its own number back and can pass it in again.
    page.version = since;
    std::lock_guard lock(mutex_);
    auto pit = partitions_.find(key);
    if (pit == partitions_.end()) return page;
    auto& p = pit->second;
    if (since < p.forgotten) return std::nullopt;
    for (auto it = p.byVersion.upper_bound(since); it != p.byVersion.end(); ++it) {
        if (page.count > 0 && page.items.size() >= budget) {
            page.more = true;
            break;
        }
        auto& e = p.entries.find(it->second)->second;
        page.items.insert(page.items.end(), e.encoded.begin(), e.encoded.end());
        page.version = it->first;
        ++page.count;
    }
    return page;
}

}  // namespace platform::rooms
