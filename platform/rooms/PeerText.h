#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::rooms {

// Text that came from a peer, made safe for one log line: control bytes, escape sequences, quotes
// and bytes outside printable ASCII are written as \xNN, and anything past `limit` bytes is cut
// and counted, so a peer can neither forge lines nor flood the log with one field.
std::string PeerText(std::string_view text, std::size_t limit = 64);

}  // namespace platform::rooms
