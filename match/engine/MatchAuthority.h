#pragma once
#include "match/net/NetRoom.h"

namespace Varnel::Games {

// Who may send what: calls to all from the match's authority come only from the current master.
class MatchAuthority {
  public:
    MatchAuthority() = delete;

    static bool IsFromMaster(const Varnel::BaseNetworking::NetMessageInfo& info) {
        using Varnel::BaseNetworking::NetRoom;
        if (info.SenderIsLocal) return NetRoom::IsMasterClient();
        return info.SenderActor != 0 && info.SenderActor == NetRoom::MasterActor();
    }
    // The sender is `actor` (0: the master).
    static bool IsFrom(const Varnel::BaseNetworking::NetMessageInfo& info, int actor) {
        using Varnel::BaseNetworking::NetRoom;
        if (actor == 0) return IsFromMaster(info);
        if (info.SenderIsLocal) return actor == NetRoom::LocalActor();
        return info.SenderActor == actor;
    }
};

}  // namespace Varnel::Games
