#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/rooms/TypeRegistry.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

class Player;

// Filled in by the client for a handler that takes it as its last parameter.
struct MessageInfo {
    Player* sender = nullptr;  // the local player for calls run locally
    std::int32_t senderActor = 0;
    std::int32_t viewId = 0;
};

// A type-erased handler: false when the arguments do not match its parameters (count or types).
using RpcHandler = std::function<bool(const Array& args, const MessageInfo& info)>;

namespace detail {

template <class... A>
struct LastIsInfo : std::false_type {};
template <class A>
struct LastIsInfo<A> : std::is_same<std::decay_t<A>, MessageInfo> {};
template <class A, class B, class... Rest>
struct LastIsInfo<A, B, Rest...> : LastIsInfo<B, Rest...> {};

template <bool WithInfo, class... A, std::size_t... I>
bool CallWith(const std::function<void(A...)>& fn, const Array& args, const MessageInfo& info,
              std::index_sequence<I...>) {
    using Params = std::tuple<std::decay_t<A>...>;
    auto converted = std::make_tuple(ValueTraits<std::tuple_element_t<I, Params>>::From(args[I])...);
    if (!(std::get<I>(converted).has_value() && ...)) return false;
    if constexpr (WithInfo)
        fn(std::move(*std::get<I>(converted))..., info);
    else
        fn(std::move(*std::get<I>(converted))...);
    return true;
}

}  // namespace detail

// Binds a typed function: the arguments are checked (count, then each exact type) before the call.
template <class... A>
RpcHandler MakeRpcHandler(std::function<void(A...)> fn) {
    constexpr bool withInfo = detail::LastIsInfo<A...>::value;
    constexpr std::size_t count = withInfo ? sizeof...(A) - 1 : sizeof...(A);
    return [fn = std::move(fn)](const Array& args, const MessageInfo& info) {
        if (args.size() != count) return false;
        return detail::CallWith<withInfo>(fn, args, info, std::make_index_sequence<count>{});
    };
}

// Call arguments from C++ values; nothing when one of them has no wire form (an unregistered type).
template <class... A>
std::optional<Array> MakeRpcArgs(const A&... args) {
    Array out;
    out.reserve(sizeof...(A));
    bool ok = true;
    auto add = [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        std::optional<Value> v;
        if constexpr (std::is_same_v<T, Value>)
            v = a;
        else if constexpr (std::is_convertible_v<T, const char*>)
            v = Value(std::string(a));
        else
            v = ValueTraits<T>::To(a);
        if (v)
            out.push_back(std::move(*v));
        else
            ok = false;
    };
    (add(args), ...);
    (void)add;
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace platform::rooms
