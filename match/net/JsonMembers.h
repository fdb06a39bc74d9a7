#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/engine/Enum.h"

namespace Varnel::Games {

// Reads one optional member of a record that came from another player: an absent member keeps
// `out` as it is; a member of the wrong type, out of the field's range or (for an enum) not one of
// its values makes the read fail, so the caller can reject the record.
template <class T>
bool ReadMember(const nlohmann::ordered_json& object, const char* name, T& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->template get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
        out = it->template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadMember(object, name, raw)) return false;
        auto value = platform::engine::EnumFromInt<T>(raw);
        if (!value) return false;
        out = *value;
    } else {
        static_assert(std::is_integral_v<T>);
        if (!it->is_number_integer()) return false;
        auto v = it->template get<std::int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
    }
    return true;
}

}  // namespace Varnel::Games
