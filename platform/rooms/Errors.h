#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

namespace platform::rooms {

// Why a connection ended. ExceptionOnConnect and ClientRequest have fixed values the callers test.
VN_ENUM(DisconnectCause, std::int32_t, None = 0, ExceptionOnConnect = 1, Exception = 2, ServerTimeout = 3,
        ClientTimeout = 4, DisconnectByServer = 5, InvalidAppId = 6, VersionMismatch = 7, ServerFull = 8,
        ProtocolError = 9, InvalidAuthentication = 10, ClientRequest = 13, SecureLinkFailed = 14)

// Codes of refused room operations. 32758 and 32765 are fixed; the others are this service's own.
VN_ENUM(ErrorCode, std::int16_t, Ok = 0, RoomClosed = 32700, RoomNameTaken = 32701, InvalidRoomName = 32702,
        InvalidOptions = 32703, NotReady = 32704, AlreadyInRoom = 32705, ServerLimit = 32706,
        WrongPassword = 32707, NotAllowed = 32708, PropertiesTooLarge = 32709, RateLimited = 32710,
        RoomElsewhere = 32711, RoomDoesNotExist = 32758, RoomFull = 32765)

}  // namespace platform::rooms
