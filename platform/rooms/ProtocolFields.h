/*
 * Pairs a writer with a reader under one name for an optional bool, sent as a bool or a null, and
 * for a list of strings, sent as a count and its items.
 */
#pragma once
// Field encodings shared by the protocol's message codecs.
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/Codec.h"

namespace platform::rooms::proto {

inline void OptBool(ByteWriter& w, const std::optional<bool>& b) {
    if (b)
        w.Bool(*b);
    else
        w.Null();
}

inline std::optional<bool> OptBool(ByteReader& r) {
    if (r.PeekType() == ValueType::Null) {
        // PeekType only looked at the null; unless its byte is consumed here, the next field would
        // start on it.
        r.U8();
        return std::nullopt;
    }
    return r.Bool();
}

inline void Strings(ByteWriter& w, const std::vector<std::string>& list) {
    w.ArrayHeader(static_cast<std::uint32_t>(list.size()));
    for (auto& s : list) w.String(s);
}

inline std::vector<std::string> Strings(ByteReader& r) {
    std::vector<std::string> out;
    auto n = r.ArrayHeader();
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(r.String());
    return out;
}

}  // namespace platform::rooms::proto
