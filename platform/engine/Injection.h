#pragma once
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform::engine {

// A readable name of a type, for error messages ("Foo", "game::Bar").
template <class T>
constexpr std::string_view TypeName() {
    std::string_view p = __PRETTY_FUNCTION__;
    auto start = p.find("T = ");
    if (start == std::string_view::npos) return p;
    start += 4;
    auto end = p.find_first_of(";]", start);
    return p.substr(start, end - start);
}

// One argument of an object's `Constructor(...)` member, as the injector must supply it.
// `T&` is required; `T*` is optional (null when nothing is bound); a parameter type that exposes
// `InjectedType` and `kInjectId` (di::Id<"Name", T>) asks for the binding with that id.
struct InjectedParameter {
    std::type_index type;
    std::string_view typeName;
    std::string_view id;
    bool optional;
};

// What an injector needs to call `Constructor(...)` on an object of a type it does not know.
struct ConstructorInfo {
    std::string_view typeName;
    std::vector<InjectedParameter> parameters;
    // `self` points to the object (of the type the info was made for); `arguments` holds one
    // pointer per parameter, to an object of the parameter's type (null only for optional ones).
    void (*invoke)(void* self, void* const* arguments);
};

template <class T>
concept HasInjectedConstructor = requires {
    &T::Constructor;
};

namespace detail {
template <class P>
concept IdParameter = requires {
    typename std::remove_cvref_t<P>::InjectedType;
    { std::remove_cvref_t<P>::kInjectId } -> std::convertible_to<std::string_view>;
};

template <class P>
struct ParameterOf {
    static_assert(std::is_reference_v<P> || std::is_pointer_v<P> || IdParameter<P>,
                  "a Constructor parameter is T& (required), T* (optional) or di::Id<\"name\", T>");
};
template <class U>
struct ParameterOf<U&> {
    using Type = std::remove_cv_t<U>;
    static constexpr bool kOptional = false;
    static constexpr std::string_view kId{};
    static U& From(void* p) { return *static_cast<U*>(p); }
};
template <class U>
struct ParameterOf<U*> {
    using Type = std::remove_cv_t<U>;
    static constexpr bool kOptional = true;
    static constexpr std::string_view kId{};
    static U* From(void* p) { return static_cast<U*>(p); }
};
template <IdParameter P>
struct ParameterOf<P> {
    using Type = std::remove_cv_t<typename P::InjectedType>;
    static constexpr bool kOptional = false;
    static constexpr std::string_view kId = P::kInjectId;
    static P From(void* p) { return P(static_cast<typename P::InjectedType*>(p)); }
};

template <class M>
struct MemberSignature;
template <class C, class R, class... A>
struct MemberSignature<R (C::*)(A...)> {
    using Arguments = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MemberSignature<R (C::*)(A...) noexcept> {
    using Arguments = std::tuple<A...>;
};

template <class T, class... A>
void Invoke(void* self, void* const* arguments) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_cast<T*>(self)->Constructor(ParameterOf<A>::From(arguments[I])...);
    }
    (std::index_sequence_for<A...>{});
}

template <class T, class... A>
ConstructorInfo MakeConstructorInfo(std::tuple<A...>*) {
    return ConstructorInfo{TypeName<T>(),
                           {InjectedParameter{std::type_index(typeid(typename ParameterOf<A>::Type)),
                                              TypeName<typename ParameterOf<A>::Type>(), ParameterOf<A>::kId,
                                              ParameterOf<A>::kOptional}...},
                           &Invoke<T, A...>};
}
}  // namespace detail

// The Constructor member of T, described once per type; null when T declares none.
template <class T>
const ConstructorInfo* ConstructorOf() {
    if constexpr (HasInjectedConstructor<T>) {
        using Arguments = typename detail::MemberSignature<decltype(&T::Constructor)>::Arguments;
        static const ConstructorInfo info = detail::MakeConstructorInfo<T>(static_cast<Arguments*>(nullptr));
        return &info;
    } else {
        return nullptr;
    }
}

}  // namespace platform::engine
