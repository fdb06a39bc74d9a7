#pragma once
#include "platform/backend/BackendTcpServer.h"
#include "platform/rooms/RoomServer.h"

// With the backend in the same process, a room Hello must carry an ID token of the backend's and
// the player is the account it names, its "AccountUid" player property written by the server; an
// account whose tokens the backend revokes loses its room connections. Without one, user ids stay
// the clients' own word. `backend` has started; the check holds its tokens, so it stays valid
// whatever stops first.
void ProveRoomIdentities(platform::rooms::ServerSettings& rooms,
                         const platform::backend::BackendTcpServer& backend);
