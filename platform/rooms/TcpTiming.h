/*
 * Reads a monotonic clock in seconds, turns seconds into timer durations, sets the keep-alive
 * polling pace and supplies a shared ping frame.
 */
#pragma once
// The time and framing helpers both TCP ends of the room service share.
#include <algorithm>
#include <chrono>

#include "platform/rooms/Frame.h"
#include "platform/rooms/Protocol.h"

namespace platform::rooms::tcp_detail {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// A quarter of the shorter time, held between 5 ms and 250 ms: 1 and 12 give 0.25.
inline double TickOf(double interval, double timeout) {
    return std::clamp(std::min(interval, timeout) / 4, 0.005, 0.25);
}

inline SharedFrame PingFrame() {
    static const SharedFrame ping = proto::MakeMessage(proto::Op::Ping, proto::Ping{0});
    return ping;
}

}  // namespace platform::rooms::tcp_detail
