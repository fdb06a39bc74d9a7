#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/DbPath.h"
#include "platform/backend/JsonStore.h"

namespace platform::backend {

// Who asks: a signed-in account (uid), nobody (empty uid), or the operators' own tools.
struct Identity {
    std::string uid;
    bool operatorAccess = false;

    static Identity Account(std::string uid) { return {std::move(uid), false}; }
    static Identity Nobody() { return {}; }
    static Identity Operator() { return {"", true}; }
};

// The tree's access rules; everything not allowed here is denied. Shared by the on-device store
// and the server.
//  read:  the own node Players/{uid}/..., any player's public Players/{x}/User/...,
//         PlayersID/{number}/..., Ranking/{period}/...
//  write: the own node below Players/{uid}/{child} except Violations, with the content rules of
//         PlayerNodeRules (keys, leaf types and ranges, trophy points); the own ranking entry
//         Ranking/{period}/{uid}/..., whose AccountUid (when present) is the uid; a new
//         PlayersID/{number} entry that did not exist before the update and is exactly
//         {AccountUid: uid, NumberID: number}.
class AccessRules {
  public:
    static constexpr const char* kDenied = "Permission denied";

    static bool CanRead(const Identity& who, const DbPath& path);

    // Checks the paths of an update; nullopt when each may be written as far as its path tells.
    static std::optional<std::string> CheckWritePaths(const Identity& who,
                                                      const std::vector<DbWrite>& writes);
    // The nodes whose contents the rules judge before and after the update (PlayersID and ranking
    // entries, a player's trophy node).
    static std::vector<DbPath> GuardedNodes(const Identity& who, const std::vector<DbWrite>& writes);
    // The content check of one guarded node, run inside the update's transaction.
    static std::optional<std::string> CheckGuarded(const Identity& who, const DbPath& node,
                                                   const Json& before, const Json& after);

    // An eight-digit player number without a leading zero.
    static bool IsPlayerNumber(const std::string& key);
};

}  // namespace platform::backend
