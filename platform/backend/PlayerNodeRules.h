#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/JsonTree.h"

namespace platform::backend {

// The content rules of a player's own node Players/{uid}: which keys exist, the JSON type and
// range of every leaf, and the few cross-leaf rules of the trophy points. Part of AccessRules, so
// the device and the server check the same.
class PlayerNodeRules {
  public:
    // A write of `value` at `below` (the segments under Players/{uid}); a text saying why it is
    // refused, or nullopt. A null value removes and is allowed wherever the tree may hold a node.
    static std::optional<std::string> CheckWrite(const std::string& uid,
                                                 const std::vector<std::string>& below, const Json& value);

    // The trophy node User/TrophyRoadData before and after an update.
    static std::optional<std::string> CheckTrophyRoad(const Json& before, const Json& after);

    // An enum name (an identifier of up to 64 characters) or a canonical 32-bit decimal.
    static bool IsChildKey(const std::string& key);

    static constexpr long long kMaxPoints = 15500;
    static constexpr size_t kMaxText = 128;
    static constexpr size_t kMaxNickName = 64;
};

}  // namespace platform::backend
