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
//         PlayerNodeRules (keys, leaf types and ranges, trophy points), whose User/NumberID once
//         written stays; the own ranking entry Ranking/{period}/{uid} of one of the game's periods,
//         which is absent or exactly the seven leaves the game writes, its AccountUid the uid; a
//         new PlayersID/{number} entry that did not exist before the update, is exactly
//         {AccountUid: uid, NumberID: number}, and is the number the player's User/NumberID names
//         after the update, so an account holds one number at most.
class AccessRules {
  public:
    static constexpr const char* kDenied = "Permission denied";

    // What the checks of one update's guarded nodes learn from one another: the player number
    // the account's record names after the update (GuardedNodes puts that node first).
    struct GuardContext {
        std::optional<Json> numberAfter;
    };

    static bool CanRead(const Identity& who, const DbPath& path);

    // Checks the paths of an update; nullopt when each may be written as far as its path tells.
    static std::optional<std::string> CheckWritePaths(const Identity& who,
                                                      const std::vector<DbWrite>& writes);
    // The nodes whose contents the rules judge before and after the update (PlayersID and ranking
    // entries, a player's trophy node).
    static std::vector<DbPath> GuardedNodes(const Identity& who, const std::vector<DbWrite>& writes);
    // The content check of one guarded node, run inside the update's transaction.
    static std::optional<std::string> CheckGuarded(const Identity& who, const DbPath& node,
                                                   const Json& before, const Json& after,
                                                   GuardContext& context);

    // Every node an account may write (its player node and its ranking entries), which one quota
    // of leaves covers.
    static std::vector<DbPath> AccountNodes(const std::string& uid);
    static bool IsRankingPeriod(const std::string& key);

    // An eight-digit player number without a leading zero.
    static bool IsPlayerNumber(const std::string& key);
};

}  // namespace platform::backend
