#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/backend/JsonTree.h"
#include "platform/engine/Enum.h"

using platform::backend::Json;

// Key texts of keyed children: an enum value's name (its decimal outside the enum) or a number.
template <platform::engine::ReflectedEnum E>
std::string EnumKey(E value) {
    return platform::engine::EnumToString(value);
}
inline std::string DecimalKey(long long value) {
    return std::to_string(value);
}

// The longest prefix of at most maxBytes that ends on a UTF-8 character boundary.
std::string CutUtf8(std::string_view text, size_t maxBytes);

// Reads one stored record node, which is untrusted: it never throws, a missing member reads as
// zero, and a member of the wrong type or out of its field's range reads as zero and marks the
// whole record damaged.
class RecordReader {
  public:
    static constexpr size_t kMaxChildren = 1024;
    static constexpr size_t kMaxText = 128;
    static constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999

    RecordReader(const Json& node, bool& damaged);

    std::int32_t Int(const char* key) const;
    std::int64_t Int64(const char* key) const;
    std::int64_t Time(const char* key) const;
    bool Bool(const char* key) const;
    std::string Text(const char* key, size_t maxBytes = kMaxText) const;

    template <class E>
    E Enum(const char* key) const {
        using U = std::underlying_type_t<E>;
        auto v = Ranged(key, std::numeric_limits<U>::min(), std::numeric_limits<U>::max());
        return static_cast<E>(static_cast<U>(v));
    }

    // A sub-record's node (null when missing; null and damaged when not an object).
    const Json& Object(const char* key) const;
    // The children of a keyed node in stored order, the first kMaxChildren of them.
    void Children(const char* key, const std::function<void(const std::string&, const Json&)>& fn) const;

    bool& damaged() const { return damaged_; }

  private:
    const Json* Member(const char* key) const;
    std::int64_t Ranged(const char* key, std::int64_t lo, std::int64_t hi) const;

    const Json& node_;
    bool& damaged_;
};
