/*
 * Answers requests for a type and id by searching the scope and then its parents, and makes the
 * instance on first use in the scope that holds the binding. Making one resolves its constructor's
 * parameters the same way, so a single request can recurse through a whole chain of dependencies.
 * Bindings are added before the scope is built and resolved only after. The list of made instances
 * records the order of completion, which disposal walks backwards.
 */
#include "platform/di/Container.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace platform::di {

namespace detail {
// Keeps what follows the last "::", so "game::ui::Score" gives "Score"; a name without one is
// returned whole.
std::string ShortTypeName(std::string_view name) {
    auto colon = name.rfind("::");
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}
}  // namespace detail

namespace {
// Must name the same types that ResolveRaw answers itself, or CanResolve would disagree with it.
bool IsBuiltIn(std::type_index type) {
    return type == std::type_index(typeid(Container)) || type == std::type_index(typeid(engine::World));
}
}  // namespace

Container::Container(engine::World& world, Container* parent, std::string name)
    : world_(world), parent_(parent), name_(std::move(name)) {}

Container::~Container() {
    Dispose();
}

void Container::CheckOpen() const {
    if (disposed_) throw std::logic_error("scope \"" + name_ + "\" is disposed");
    if (built_) throw std::logic_error("scope \"" + name_ + "\" is built: bindings are closed");
}

// Returns an index because a pointer into bindings_ would dangle once the vector grows. The id
// stays empty until WithId, and toContract null until To.
std::size_t Container::AddBinding(std::type_index contract, std::string_view name,
                                  std::shared_ptr<detail::Provider> p) {
    bindings_.push_back(detail::Binding{contract, name, {}, std::move(p), nullptr});
    return bindings_.size() - 1;
}

detail::Binding* Container::FindBinding(std::type_index type, std::string_view id) {
    // With equal contract and id, the binding registered first wins.
    for (auto& b : bindings_)
        if (b.contract == type && b.id == id) return &b;
    return nullptr;
}

const detail::Binding* Container::FindBinding(std::type_index type, std::string_view id) const {
    return const_cast<Container*>(this)->FindBinding(type, id);
}

bool Container::CanResolve(std::type_index type, std::string_view id) const {
    if (id.empty() && IsBuiltIn(type)) return true;
    for (auto* c = this; c; c = c->parent_)
        if (c->FindBinding(type, id)) return true;
    return false;
}

std::string Container::Describe(std::string_view typeName, std::string_view id) const {
    return id.empty() ? std::string(typeName) : fmt::format("{} (id \"{}\")", typeName, id);
}

void* Container::ResolveRaw(std::type_index type, std::string_view typeName, std::string_view id,
                            bool optional) {
    if (disposed_) throw std::logic_error("scope \"" + name_ + "\" is disposed");
    if (!built_) throw std::logic_error("scope \"" + name_ + "\" is not built yet");
    if (id.empty() && type == std::type_index(typeid(Container))) return this;
    if (id.empty() && type == std::type_index(typeid(engine::World))) return &world_;
    // The nearest scope wins, so a child can override its parent. Provide runs on the owning scope
    // c, so the instance's own dependencies are looked up from there and never from the child that
    // asked.
    for (auto* c = this; c; c = c->parent_)
        if (auto* b = c->FindBinding(type, id)) return c->Provide(*b);
    // Optional covers only a missing binding; one that exists but cannot be made still throws.
    if (optional) return nullptr;
    throw ResolveError(
        fmt::format("{} is not bound in scope \"{}\" or its parents", Describe(typeName, id), name_));
}

void* Container::Provide(detail::Binding& binding) {
    // All contracts of one Bind() share this provider, so making it through one of them makes it
    // for the others too.
    auto keep = binding.provider;
    auto& p = *keep;
    if (p.haveMade) {
        // The world can destroy an engine object while the scope still holds its pointer; life
        // tells, and is null for other types.
        if (p.made.life && !p.made.life->alive)
            throw ResolveError(fmt::format("the {} bound in scope \"{}\" was destroyed",
                                           Describe(binding.contractName, binding.id), name_));
        return binding.toContract(p.made.object);
    }
    if (!p.problem.empty() || !p.make)
        throw ResolveError(fmt::format("{} {}", Describe(binding.contractName, binding.id), p.problem));
    // If A needs B and B needs A, making A reaches Provide for A again while its flag is still
    // set.
    if (p.making) throw ResolveError(fmt::format("circular dependency through {}", p.concreteName));
    p.making = true;
    try {
        p.made = p.make(*this);
    } catch (...) {
        // Without this reset a later attempt would be reported as circular instead of being tried
        // again.
        p.making = false;
        throw;
    }
    p.making = false;
    p.haveMade = true;
    // Added only after make returns, so dependencies made along the way stand earlier: if Score
    // needs Log, the list is Log, Score.
    made_.push_back(keep);
    return binding.toContract(p.made.object);
}

std::vector<void*> Container::Arguments(const engine::ConstructorInfo& info) {
    std::vector<void*> args;
    args.reserve(info.parameters.size());
    for (auto& param : info.parameters) {
        try {
            args.push_back(ResolveRaw(param.type, param.typeName, param.id, param.optional));
        } catch (const ResolveError& e) {
            // Each level adds its own type in front, so a deep failure reads as the path to the
            // missing dependency.
            throw ResolveError(fmt::format("{} cannot be injected: {}", info.typeName, e.what()));
        }
    }
    return args;
}

void Container::InjectWith(const engine::ConstructorInfo& info, void* self) {
    auto args = Arguments(info);
    info.invoke(self, args.data());
}

void Container::InjectComponents(const std::vector<engine::Component*>& components) {
    // Running one constructor may destroy a later component in the list; a Ref then gives null and
    // it is skipped.
    std::vector<engine::Ref<engine::Component>> refs(components.begin(), components.end());
    for (auto& ref : refs) {
        auto* c = ref.Get();
        if (!c || !c->constructorInfo() || c->injected()) continue;
        auto args = Arguments(*c->constructorInfo());
        c->RunConstructor(args.data());
    }
}

engine::GameObject* Container::Instantiate(const std::function<engine::GameObject*(engine::World&)>& build) {
    if (disposed_) throw std::logic_error("scope \"" + name_ + "\" is disposed");
    if (!built_) throw std::logic_error("scope \"" + name_ + "\" is not built yet");
    // Holds back waking while build runs, so that the new components can be injected before their
    // Awake.
    auto mark = world_.BeginDeferredWake();
    engine::GameObject* root = nullptr;
    try {
        root = build(world_);
    } catch (...) {
        world_.EndDeferredWake(mark);
        throw;
    }
    auto pending = world_.EndDeferredWake(mark);
    std::vector<engine::Ref<engine::Component>> refs(pending.begin(), pending.end());
    // Null when build returns no root, as in InstantiateComponent; a failure then destroys just
    // the new components and leaves the object they were added to.
    engine::Ref<engine::GameObject> rootRef(root);
    try {
        std::vector<std::string> errors;
        // Collects the problems of all new components before injecting the first, so no
        // constructor runs when one of them lacks a dependency.
        for (auto* c : pending)
            if (c->constructorInfo() && !c->injected())
                CheckParameters(*c->constructorInfo(), std::string(c->constructorInfo()->typeName), errors);
        if (!errors.empty()) {
            std::string text = "cannot instantiate in scope \"" + name_ + "\":";
            for (auto& e : errors) text += "\n  " + e;
            throw ResolveError(text);
        }
        InjectComponents(pending);
    } catch (...) {
        // Nothing half wired stays behind.
        if (rootRef)
            world_.DestroyImmediate(rootRef.Get());
        else
            for (auto& r : refs)
                if (r) world_.DestroyImmediate(r.Get());
        throw;
    }
    world_.FinishDeferredWake(refs);
    // Read through the Ref again, as waking may have destroyed the root; the result is then null.
    return rootRef.Get();
}

void Container::Dispose() {
    if (disposed_) return;
    // Set first, so a nested call returns at once and a Dispose() that tries to resolve from this
    // scope gets an error.
    disposed_ = true;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        auto& m = (*it)->made;
        if (!m.disposable || (m.life && !m.life->alive)) continue;
        try {
            m.disposable->Dispose();
        } catch (const std::exception& e) {
            engine::Log::Error("disposing {} of scope \"{}\" failed: {}", (*it)->concreteName, name_,
                               e.what());
        }
    }
    // A second pass, so that every Dispose() above ran while the objects made by this scope had
    // not yet been destroyed here.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (auto& object = (*it)->made.madeObject) world_.DestroyImmediate(object.Get());
    // Latest first, so nothing outlives what it depends on.
    while (!made_.empty()) {
        // The bindings still share the provider, so dropping it from this list alone would not
        // release the instance.
        made_.back()->made = {};
        made_.pop_back();
    }
    while (!bindings_.empty()) bindings_.pop_back();
}

}  // namespace platform::di
