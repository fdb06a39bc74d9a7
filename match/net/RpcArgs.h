#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Enum.h"
#include "platform/rooms/TypeRegistry.h"
#include "platform/rooms/Value.h"

namespace Varnel::BaseNetworking {

// How one parameter type of a remote-call handler travels: booleans and 32-bit integers as such,
// enums as their underlying integer (and only their own values are accepted back), the match
// payloads as their custom wire type.
template <class T>
struct RpcArg;

template <>
struct RpcArg<bool> {
    static platform::rooms::Value To(bool v) { return platform::rooms::Value(v); }
    static std::optional<bool> From(const platform::rooms::Value& v) {
        auto* p = v.get<bool>();
        return p ? std::optional<bool>(*p) : std::nullopt;
    }
};

template <>
struct RpcArg<std::int32_t> {
    static platform::rooms::Value To(std::int32_t v) { return platform::rooms::Value(v); }
    static std::optional<std::int32_t> From(const platform::rooms::Value& v) {
        auto* p = v.get<std::int32_t>();
        return p ? std::optional<std::int32_t>(*p) : std::nullopt;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct RpcArg<E> {
    using U = std::underlying_type_t<E>;
    static platform::rooms::Value To(E v) { return platform::rooms::Value(static_cast<U>(v)); }
    static std::optional<E> From(const platform::rooms::Value& v) {
        auto* p = v.get<U>();
        if (!p) return std::nullopt;
        if constexpr (platform::engine::ReflectedEnum<E>) {
            return platform::engine::EnumFromInt<E>(*p);
        } else {
            return static_cast<E>(*p);
        }
    }
};

// Any other type is a custom wire type of the room service's TypeRegistry (the match payloads are
// registered by Varnel::Games::RegisterMatchWireTypes() in match/engine/MatchWireTypes.h, which the
// match engines call before their first call).
template <class T>
struct RpcArg {
    static platform::rooms::Value To(const T& v) {
        auto encoded = platform::rooms::TypeRegistry::Global().Encode(v);
        if (!encoded) {
            platform::engine::Log::Error("remote-call argument of type {} is not a registered wire type", typeid(T).name());
            return platform::rooms::Value();
        }
        return *encoded;
    }
    static std::optional<T> From(const platform::rooms::Value& v) {
        return platform::rooms::TypeRegistry::Global().Decode<T>(v);
    }
};

template <class... A>
std::vector<platform::rooms::Value> ToRpcArgs(const A&... args) {
    return {RpcArg<std::decay_t<A>>::To(args)...};
}

}  // namespace Varnel::BaseNetworking
