#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::rooms {

// Which core (one per thread) holds each room of the process. A room stays on the core that
// created it while it exists; a new name goes to a core with the fewest rooms, so the rooms, and
// the calls they relay, spread evenly over the threads (a hash of the name alone leaves one thread
// a fifth more rooms than another at a few hundred rooms). Every call locks; cores call it on
// creates, joins and closing rooms, never per relayed call.
class RoomHomes {
  public:
    explicit RoomHomes(std::size_t cores);

    static std::string Key(const std::string& appId, const std::string& appVersion, const std::string& room);
    // The core of the room of that key, or, while no core holds one, the core a new room of it goes
    // to: the first with the fewest rooms, counted from a place the key picks, so creates that come
    // at once do not all land on one core.
    std::size_t HomeOf(const std::string& key) const;
    // `core` creates the room: false when another core holds a room of that key.
    bool Claim(const std::string& key, std::size_t core);
    // The room's core lets it go (its last player left, or the core stops).
    void Release(const std::string& key, std::size_t core);
    std::size_t RoomsOn(std::size_t core) const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> homes_;
    std::vector<std::size_t> counts_;
};

}  // namespace platform::rooms
