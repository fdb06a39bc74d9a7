#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/di/Binding.h"
#include "platform/di/Disposable.h"
#include "platform/di/Id.h"
#include "platform/di/Installer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Injection.h"
#include "platform/engine/World.h"

namespace platform::di {

// A dependency that cannot be supplied: unbound, bound twice, circular or destroyed.
class ResolveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Container;
template <class C, class... Contracts>
class ConcreteBinder;
template <class... Contracts>
class ContractBinder;

// A dependency-injection scope. The app scope has no parent; a scene scope has the app scope as its
// parent, and a lookup that finds nothing in a scope goes on in its parent. Every scope supplies
// itself (Container&) and its world (engine::World&).
//
//   container.Bind<IScore>().To<Score>().AsSingle();
//   container.Bind<Patents>().WithId("Patents").FromInstance(patents);
//   container.Bind<Hub>().FromNewComponentOnNewGameObject().NonLazy();
//   container.Build();  // fails here, with every unresolved dependency listed
//
// Injection calls the object's public, non-overloaded `Constructor(...)` member with resolved
// arguments: `T&` is required, `T*` optional, `di::Id<"Name", T>` asks for the binding with that id.
// Components are injected before their Awake.
class Container {
  public:
    explicit Container(engine::World& world, Container* parent = nullptr, std::string name = "app");
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    engine::World& world() const { return world_; }
    Container* parent() const { return parent_; }
    const std::string& name() const { return name_; }
    bool built() const { return built_; }
    bool disposed() const { return disposed_; }

    // Bindings are accepted until the scope is built. Several contracts share one instance.
    template <class... Contracts>
    ContractBinder<Contracts...> Bind();

    template <class I, class... Args>
    void Install(Args&&... args) {
        I installer(std::forward<Args>(args)...);
        installer.InstallBindings(*this);
    }
    template <class I>
    void Install(I& installer) {
        installer.InstallBindings(*this);
    }

    // Checks every binding's dependencies (and those of `toInject`), then makes the NonLazy singles
    // and injects `toInject` in order. Throws ResolveError listing every problem; nothing is made then.
    void Build(const std::vector<engine::Component*>& toInject = {});

    template <class T>
    T& Resolve(std::string_view id = {}) {
        using U = std::remove_cv_t<T>;
        return *static_cast<U*>(ResolveRaw(typeid(U), engine::TypeName<U>(), id, false));
    }
    // Null when nothing is bound.
    template <class T>
    T* TryResolve(std::string_view id = {}) {
        using U = std::remove_cv_t<T>;
        return static_cast<U*>(ResolveRaw(typeid(U), engine::TypeName<U>(), id, true));
    }
    template <class T>
    bool HasBinding(std::string_view id = {}) const {
        return CanResolve(typeid(std::remove_cv_t<T>), id);
    }

    // Calls the object's Constructor with resolved arguments (nothing when it declares none).
    template <class T>
    void Inject(T& object) {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            InjectComponents({&object});
        } else if constexpr (engine::HasInjectedConstructor<T>) {
            InjectWith(*engine::ConstructorOf<T>(), &object);
        }
    }

    // Run-time instantiation: the new components are injected, then woken. On an injection error
    // what was made is destroyed and the ResolveError is thrown.
    template <class T>
    T* InstantiateComponent(engine::GameObject& object) {
        T* made = nullptr;
        Instantiate([&](engine::World&) {
            made = object.AddComponent<T>();
            return nullptr;
        });
        return made;
    }
    template <class T>
    T* InstantiateComponentOnNewGameObject(std::string name = {}, engine::GameObject* parent = nullptr) {
        T* made = nullptr;
        Instantiate([&](engine::World& w) {
            auto* go = w.CreateGameObject(name.empty() ? detail::ShortTypeName(engine::TypeName<T>()) : name,
                                          parent);
            made = go->template AddComponent<T>();
            return go;
        });
        return made;
    }
    // `build` creates objects and components (returning the root it made, if any); all of them are
    // injected, then woken.
    engine::GameObject* Instantiate(const std::function<engine::GameObject*(engine::World&)>& build);

    // Ends the scope: disposes what it made (IDisposable, latest first), destroys the objects it
    // made, and releases its singles. Called by the destructor.
    void Dispose();

  private:
    template <class... Contracts>
    friend class ContractBinder;
    template <class C, class... Contracts>
    friend class ConcreteBinder;

    void CheckOpen() const;
    std::size_t AddBinding(std::type_index contract, std::string_view name,
                           std::shared_ptr<detail::Provider> p);
    detail::Binding* FindBinding(std::type_index type, std::string_view id);
    const detail::Binding* FindBinding(std::type_index type, std::string_view id) const;
    bool CanResolve(std::type_index type, std::string_view id) const;
    void* ResolveRaw(std::type_index type, std::string_view typeName, std::string_view id, bool optional);
    void* Provide(detail::Binding& binding);
    void InjectWith(const engine::ConstructorInfo& info, void* self);
    std::vector<void*> Arguments(const engine::ConstructorInfo& info);
    void InjectComponents(const std::vector<engine::Component*>& components);
    void CheckParameters(const engine::ConstructorInfo& info, const std::string& who,
                         std::vector<std::string>& errors) const;
    void FindCycles(std::vector<std::string>& errors) const;
    void ShareSingles();
    std::string Describe(std::string_view typeName, std::string_view id) const;

    template <class C>
    detail::Made MakeComponentObject(const std::string& name);

    engine::World& world_;
    Container* parent_;
    std::string name_;
    std::vector<detail::Binding> bindings_;
    std::vector<std::shared_ptr<detail::Provider>> made_;
    bool built_ = false;
    bool disposed_ = false;
};

// What Bind<Contracts...>() returns: say which concrete type stands behind the contracts, or give an
// instance. With one contract the contract is its own concrete type by default.
template <class... Contracts>
class ContractBinder {
  public:
    ContractBinder(Container& c, std::shared_ptr<detail::Provider> p, std::vector<std::size_t> indexes)
        : container_(c), provider_(std::move(p)), indexes_(std::move(indexes)) {}

    ContractBinder& WithId(std::string id) {
        for (auto i : indexes_) container_.bindings_[i].id = id;
        return *this;
    }

    template <class C>
    ConcreteBinder<C, Contracts...> To() {
        static_assert((std::is_convertible_v<C*, Contracts*> && ...),
                      "To<T>: T must derive from every contract");
        std::size_t k = 0;
        ((container_.bindings_[indexes_[k++]].toContract = &detail::Cast<C, Contracts>), ...);
        ConcreteBinder<C, Contracts...> binder(container_, provider_);
        binder.UseNew();
        return binder;
    }

    template <class C>
    ConcreteBinder<C, Contracts...> FromInstance(C& instance) {
        auto binder = To<C>();
        binder.UseInstance(detail::Made{nullptr, &instance, detail::LifeOf(&instance), nullptr, {}});
        return binder;
    }
    template <class C>
    ConcreteBinder<C, Contracts...> FromInstance(std::shared_ptr<C> instance) {
        auto binder = To<C>();
        if (!instance) {
            provider_->problem = "is bound to a null instance";
        } else {
            C* raw = instance.get();
            binder.UseInstance(detail::Made{std::move(instance), raw, detail::LifeOf(raw), nullptr, {}});
        }
        return binder;
    }

    // Shortcuts for the single-contract case: Bind<T>().AsSingle() and so on.
    auto AsSingle() { return Self().AsSingle(); }
    auto NonLazy() { return Self().NonLazy(); }
    auto FromNewComponentOnNewGameObject(std::string name = {}) {
        return Self().FromNewComponentOnNewGameObject(std::move(name));
    }
    template <class F>
    auto FromMethod(F&& make) {
        return Self().FromMethod(std::forward<F>(make));
    }

  private:
    friend class Container;
    auto Self() {
        static_assert(sizeof...(Contracts) == 1,
                      "with several contracts, name the concrete type with To<T>()");
        return To<Contracts...>();
    }

    Container& container_;
    std::shared_ptr<detail::Provider> provider_;
    std::vector<std::size_t> indexes_;
};

// The concrete type C is known: choose how it is made and whether it is made when the scope is built.
template <class C, class... Contracts>
class ConcreteBinder {
  public:
    ConcreteBinder(Container& c, std::shared_ptr<detail::Provider> p)
        : container_(c), provider_(std::move(p)) {}

    // One instance for the scope (every binding is a single; this says so).
    ConcreteBinder& AsSingle() { return *this; }
    // Made when the scope is built instead of on first use.
    ConcreteBinder& NonLazy() {
        provider_->eager = true;
        return *this;
    }

    // A new object carrying a new C. Bound in the app scope the object survives scene loads; in a
    // scene scope it belongs to the scene.
    ConcreteBinder& FromNewComponentOnNewGameObject(std::string name = {}) {
        static_assert(std::is_base_of_v<engine::Component, C>,
                      "FromNewComponentOnNewGameObject needs a component");
        auto& p = *provider_;
        p.source = detail::Source::NewComponent;
        p.constructor = engine::ConstructorOf<C>();
        p.problem.clear();
        p.make = [name](Container& c) { return c.MakeComponentObject<C>(name); };
        return *this;
    }

    // Made by a function of the scope (for types the container cannot make itself).
    ConcreteBinder& FromMethod(std::function<std::shared_ptr<C>(Container&)> make) {
        auto& p = *provider_;
        p.source = detail::Source::Method;
        p.constructor = nullptr;
        p.problem.clear();
        p.make = [make = std::move(make)](Container& c) {
            auto obj = make(c);
            if (!obj)
                throw ResolveError("the method bound for " + std::string(engine::TypeName<C>()) +
                                   " made nothing");
            C* raw = obj.get();
            return detail::Made{std::move(obj), raw, detail::LifeOf(raw), detail::DisposableOf(raw), {}};
        };
        return *this;
    }

  private:
    template <class... Cs>
    friend class ContractBinder;

    void Describe() {
        provider_->concrete = typeid(C);
        provider_->concreteName = engine::TypeName<C>();
    }

    // The default: the container makes C with its default constructor, then injects it.
    void UseNew() {
        Describe();
        auto& p = *provider_;
        p.constructor = engine::ConstructorOf<C>();
        if constexpr (std::is_base_of_v<engine::Component, C>) {
            p.source = detail::Source::None;
            p.problem = "is a component: bind it FromInstance or FromNewComponentOnNewGameObject";
        } else if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>) {
            p.source = detail::Source::None;
            p.problem =
                "cannot be made by the container: name a concrete type with To<T>(), or use FromInstance or "
                "FromMethod";
        } else {
            p.source = detail::Source::New;
            p.problem.clear();
            p.make = [](Container& c) {
                auto obj = std::make_shared<C>();
                c.Inject(*obj);
                return detail::Made{obj, obj.get(), nullptr, detail::DisposableOf(obj.get()), {}};
            };
        }
    }

    void UseInstance(detail::Made made) {
        auto& p = *provider_;
        p.source = detail::Source::Instance;
        p.constructor = nullptr;
        p.problem.clear();
        p.make = nullptr;
        p.made = std::move(made);
        p.haveMade = true;
    }

    Container& container_;
    std::shared_ptr<detail::Provider> provider_;
};

template <class... Contracts>
ContractBinder<Contracts...> Container::Bind() {
    static_assert(sizeof...(Contracts) > 0);
    CheckOpen();
    auto provider = std::make_shared<detail::Provider>();
    provider->problem = "says nothing about its concrete type: use To<T>()";
    std::vector<std::size_t> indexes;
    (indexes.push_back(AddBinding(typeid(Contracts), engine::TypeName<Contracts>(), provider)), ...);
    ContractBinder<Contracts...> binder(*this, provider, std::move(indexes));
    if constexpr (sizeof...(Contracts) == 1) binder.Self();
    return binder;
}

template <class C>
detail::Made Container::MakeComponentObject(const std::string& name) {
    C* component = nullptr;
    engine::GameObject* object = Instantiate([&](engine::World& w) {
        auto* go = w.CreateGameObject(name.empty() ? detail::ShortTypeName(engine::TypeName<C>()) : name);
        if (!parent_) w.DontDestroyOnLoad(go);
        component = go->template AddComponent<C>();
        return go;
    });
    return detail::Made{nullptr, component, component->Life(), detail::DisposableOf(component), object};
}

}  // namespace platform::di
