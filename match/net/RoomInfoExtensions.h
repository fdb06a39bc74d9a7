#pragma once
#include <optional>
#include <string>

#include "platform/rooms/RoomOptions.h"

namespace Varnel::BaseNetworking {

class RoomInfoExtensions {
public:
    // The raw custom property of a lobby entry, or none.
    static const platform::rooms::Value* GetProperty(const platform::rooms::RoomInfo& info, const std::string& key) {
        auto it = info.customProperties.find(key);
        return it == info.customProperties.end() ? nullptr : &it->second;
    }
    // The property as T, or none when absent or of another type.
    template <class T>
    static std::optional<T> GetProperty(const platform::rooms::RoomInfo& info, const std::string& key) {
        auto* v = GetProperty(info, key);
        auto* t = v ? v->get<T>() : nullptr;
        return t ? std::optional<T>(*t) : std::nullopt;
    }
};

}  // namespace Varnel::BaseNetworking
