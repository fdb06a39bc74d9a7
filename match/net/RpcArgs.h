#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "match/engine/CustomSerialization.h"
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

template <class T>
concept WirePayload = requires { Varnel::Games::WireType<T>::Code; };

template <WirePayload T>
struct RpcArg<T> {
    static platform::rooms::Value To(const T& v) {
        return platform::rooms::Value(
            platform::rooms::CustomValue{Varnel::Games::WireType<T>::Code, Varnel::Games::CustomSerialization::Encode(v)});
    }
    static std::optional<T> From(const platform::rooms::Value& v) {
        auto* custom = v.get<platform::rooms::CustomValue>();
        if (!custom || custom->code != Varnel::Games::WireType<T>::Code) return std::nullopt;
        return Varnel::Games::CustomSerialization::TryDecode<T>(std::span<const std::uint8_t>(custom->data));
    }
};

template <class... A>
std::vector<platform::rooms::Value> ToRpcArgs(const A&... args) {
    return {RpcArg<std::decay_t<A>>::To(args)...};
}

}  // namespace Varnel::BaseNetworking
