#include "RoomIdentity.h"

#include <stdexcept>

void ProveRoomIdentities(platform::rooms::ServerSettings& rooms,
                         const platform::backend::BackendTcpServer& backend) {
    auto tokens = backend.idTokens();
    if (!tokens) throw std::logic_error("room identities need a started backend");
    // A hash and a lookup under the registry's short lock: the room threads never wait on a store.
    rooms.proveIdentity = [tokens](const std::string& idToken) { return tokens->UidOf(idToken); };
    rooms.revokedAccounts = [tokens](std::uint64_t& cursor) { return tokens->RevokedSince(cursor); };
}
