/*
 * Keeps a map from room key to core and a room count per core, changed together under one mutex.
 * HomeOf only suggests a core and reserves nothing, so the result of the Claim that follows is
 * what decides. Release undoes a claim, and only for the core that holds it.
 */
#include "platform/rooms/RoomHomes.h"

#include <algorithm>
#include <functional>

namespace platform::rooms {

RoomHomes::RoomHomes(std::size_t cores) : counts_(std::max<std::size_t>(cores, 1)) {}

std::string RoomHomes::Key(const std::string& appId, const std::string& appVersion, const std::string& room) {
    std::string key;
    key.reserve(appId.size() + appVersion.size() + room.size() + 2);
    // The zero bytes keep the parts apart: without them "a" + "bc" and "ab" + "c" would give the
    // same key.
    key.append(appId).append(1, '\0').append(appVersion).append(1, '\0').append(room);
    return key;
}

std::size_t RoomHomes::HomeOf(const std::string& key) const {
    // Read before the lock because the vector's size is fixed at construction; only its elements
    // change.
    auto n = counts_.size();
    if (n == 1) return 0;
    std::lock_guard lock(mutex_);
    if (auto it = homes_.find(key); it != homes_.end()) return it->second;
    auto start = std::hash<std::string>{}(key) % n;
    auto best = start;
    for (std::size_t i = 1; i < n; ++i) {
        auto core = (start + i) % n;
        // Strictly less, so a tie keeps the core met first: with counts {2, 1, 1} and start 2,
        // core 2 wins over core 1.
        if (counts_[core] < counts_[best]) best = core;
    }
    return best;
}

bool RoomHomes::Claim(const std::string& key, std::size_t core) {
    std::lock_guard lock(mutex_);
    auto [it, added] = homes_.try_emplace(key, core);
    // A repeated claim by the holder succeeds without being counted again, so one Release still
    // balances it.
    if (!added) return it->second == core;
    ++counts_.at(core);
    return true;
}

void RoomHomes::Release(const std::string& key, std::size_t core) {
    std::lock_guard lock(mutex_);
    auto it = homes_.find(key);
    if (it == homes_.end() || it->second != core) return;
    homes_.erase(it);
    --counts_[core];
}

std::size_t RoomHomes::RoomsOn(std::size_t core) const {
    std::lock_guard lock(mutex_);
    return core < counts_.size() ? counts_[core] : 0;
}

}  // namespace platform::rooms
