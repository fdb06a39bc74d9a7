#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/backend/Auth.h"
#include "platform/backend/Database.h"
#include "platform/backend/Snapshot.h"
#include "platform/backend/Task.h"
#include "platform/rooms/Frame.h"

namespace platform::backend::wire {

// The backend's messages travel as length-prefixed frames; the opcode says what a frame is and
// its body is one JSON object (64-bit integers stay exact in its text).
inline constexpr int kProtocolVersion = 1;
inline constexpr std::size_t kMaxFrame = 1024 * 1024;
inline constexpr int kMaxNesting = 64;
// The failure code of a write the store could not take (nothing committed): it is worth sending again.
inline constexpr std::int32_t kStoreUnavailable = 503;

enum Opcode : std::uint8_t {
    kHello = 1,    // client: {protocol, appId, appVersion}
    kWelcome = 2,  // server: {protocol}
    kRefuse = 3,   // server: {message}; the connection closes
    kRequest = 4,  // client: {id, op, ...}
    kOk = 5,       // server: {id, value}
    kFail = 6,     // server: {id, message, errors: [{code, message}]}
    kEvent = 7,    // server: {handle, snapshot} or {handle, error}
    kPing = 8,
    kPong = 9,
};

// The body as a JSON object; nullopt when it is not one (bad text, bad UTF-8, nesting too deep).
std::optional<Json> ParseBody(std::span<const std::uint8_t> body);
rooms::SharedFrame MakeFrame(Opcode opcode, const Json& body);

// A query as a request names it; an invalid one keeps its error in pathError.
QuerySpec DecodeQuery(const Json& query);

// A query as a request names it (the client's side of DecodeQuery).
Json EncodeQuery(const QuerySpec& query);

// A snapshot's key, value and (for a query result) the order of its children.
Json EncodeSnapshot(const Snapshot& snapshot);
// The client's side; nullopt when the answer is not a snapshot.
std::optional<Snapshot> DecodeSnapshot(const Json& encoded);

// An account's public details; nullopt when the answer has no account id.
Json EncodeUserInfo(const UserInfo& info);
std::optional<UserInfo> DecodeUserInfo(const Json& json);

Json EncodeFailure(const TaskFailure& failure);
TaskFailure DecodeFailure(const Json& fail);

}  // namespace platform::backend::wire
