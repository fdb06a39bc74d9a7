#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/di/Disposable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Injection.h"

namespace platform::di {

class Container;

// What a scope keeps per Bind(): the contract, its id and the provider that makes the instance.
namespace detail {
struct Made {
    std::shared_ptr<void> owned;
    void* object = nullptr;
    std::shared_ptr<engine::Lifetime> life;  // engine objects: false once destroyed
    IDisposable* disposable = nullptr;
    engine::Ref<engine::GameObject> madeObject;
};

enum class Source { None, New, Instance, Method, NewComponent };

// How the instance behind one Bind() is made and kept. Every binding is a single: made once per
// scope, on first use or when the scope is built (NonLazy).
struct Provider {
    Source source = Source::None;
    std::type_index concrete = typeid(void);
    std::string_view concreteName;
    const engine::ConstructorInfo* constructor = nullptr;
    std::function<Made(Container&)> make;
    std::string problem;  // why the binding cannot be used, reported when the scope is built
    bool eager = false;
    bool making = false;
    bool haveMade = false;
    Made made;
};

struct Binding {
    std::type_index contract;
    std::string_view contractName;
    std::string id;
    std::shared_ptr<Provider> provider;
    void* (*toContract)(void*) = nullptr;
};

template <class From, class To>
void* Cast(void* p) {
    return static_cast<To*>(static_cast<From*>(p));
}
template <class T>
std::shared_ptr<engine::Lifetime> LifeOf(T* p) {
    if constexpr (std::is_base_of_v<engine::Object, T>)
        return p->Life();
    else
        return nullptr;
}
template <class T>
IDisposable* DisposableOf(T* p) {
    if constexpr (std::is_base_of_v<IDisposable, T>)
        return static_cast<IDisposable*>(p);
    else
        return nullptr;
}
std::string ShortTypeName(std::string_view name);
}  // namespace detail

}  // namespace platform::di
