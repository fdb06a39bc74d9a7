#include "platform/di/Container.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/engine/Log.h"

namespace platform::di {

namespace detail {
std::string ShortTypeName(std::string_view name) {
    auto colon = name.rfind("::");
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}
}  // namespace detail

namespace {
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

std::size_t Container::AddBinding(std::type_index contract, std::string_view name,
                                  std::shared_ptr<detail::Provider> p) {
    bindings_.push_back(detail::Binding{contract, name, {}, std::move(p), nullptr});
    return bindings_.size() - 1;
}

detail::Binding* Container::FindBinding(std::type_index type, std::string_view id) {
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
    for (auto* c = this; c; c = c->parent_)
        if (auto* b = c->FindBinding(type, id)) return c->Provide(*b);
    if (optional) return nullptr;
    throw ResolveError(
        fmt::format("{} is not bound in scope \"{}\" or its parents", Describe(typeName, id), name_));
}

void* Container::Provide(detail::Binding& binding) {
    auto keep = binding.provider;
    auto& p = *keep;
    if (p.haveMade) {
        if (p.made.life && !p.made.life->alive)
            throw ResolveError(fmt::format("the {} bound in scope \"{}\" was destroyed",
                                           Describe(binding.contractName, binding.id), name_));
        return binding.toContract(p.made.object);
    }
    if (!p.problem.empty() || !p.make)
        throw ResolveError(fmt::format("{} {}", Describe(binding.contractName, binding.id), p.problem));
    if (p.making) throw ResolveError(fmt::format("circular dependency through {}", p.concreteName));
    p.making = true;
    try {
        p.made = p.make(*this);
    } catch (...) {
        p.making = false;
        throw;
    }
    p.making = false;
    p.haveMade = true;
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
    std::vector<engine::Ref<engine::Component>> refs(components.begin(), components.end());
    for (auto& ref : refs) {
        auto* c = ref.Get();
        if (!c || !c->constructorInfo() || c->injected()) continue;
        auto args = Arguments(*c->constructorInfo());
        c->RunConstructor(args.data());
    }
}

void Container::CheckParameters(const engine::ConstructorInfo& info, const std::string& who,
                                std::vector<std::string>& errors) const {
    for (auto& param : info.parameters)
        if (!param.optional && !CanResolve(param.type, param.id))
            errors.push_back(
                fmt::format("{} needs {}, which is not bound", who, Describe(param.typeName, param.id)));
}

// Singles made the same way from the same concrete type and id are one instance, however many
// Bind() calls name it (Bind<IScore>().To<Score>() and Bind<Score>() share the Score).
void Container::ShareSingles() {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        auto& pi = bindings_[i].provider;
        if (pi->source != detail::Source::New && pi->source != detail::Source::NewComponent) continue;
        for (size_t j = 0; j < i; ++j) {
            auto& pj = bindings_[j].provider;
            if (pj != pi && pj->source == pi->source && pj->concrete == pi->concrete &&
                bindings_[j].id == bindings_[i].id) {
                pj->eager = pj->eager || pi->eager;
                auto old = pi;
                for (auto& b : bindings_)
                    if (b.provider == old) b.provider = pj;
                break;
            }
        }
    }
}

void Container::FindCycles(std::vector<std::string>& errors) const {
    // Depth-first over this scope's providers; a parent's bindings never depend on a child's.
    std::map<const detail::Provider*, int> state;  // 1 visiting, 2 done
    std::vector<const detail::Provider*> path;
    std::function<bool(const detail::Provider*)> visit = [&](const detail::Provider* p) {
        auto& s = state[p];
        if (s == 2) return false;
        if (s == 1) {
            auto from = std::find(path.begin(), path.end(), p);
            std::string text = "circular dependency: ";
            for (auto it = from; it != path.end(); ++it) text += std::string((*it)->concreteName) + " -> ";
            text += std::string(p->concreteName);
            errors.push_back(text);
            return true;
        }
        s = 1;
        path.push_back(p);
        if (p->constructor && (p->source == detail::Source::New || p->source == detail::Source::NewComponent))
            for (auto& param : p->constructor->parameters)
                if (auto* b = FindBinding(param.type, param.id); b && visit(b->provider.get())) return true;
        path.pop_back();
        state[p] = 2;
        return false;
    };
    for (auto& b : bindings_)
        if (visit(b.provider.get())) return;
}

void Container::Build(const std::vector<engine::Component*>& toInject) {
    CheckOpen();
    if (parent_ && !parent_->built_)
        throw std::logic_error("scope \"" + name_ + "\" is built before its parent \"" + parent_->name_ +
                               "\"");
    ShareSingles();
    std::vector<std::string> errors;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        auto& b = bindings_[i];
        for (size_t j = 0; j < i; ++j)
            if (bindings_[j].contract == b.contract && bindings_[j].id == b.id) {
                errors.push_back(Describe(b.contractName, b.id) + " is bound twice");
                break;
            }
        if (!b.provider->problem.empty()) {
            errors.push_back(Describe(b.contractName, b.id) + " " + b.provider->problem);
            continue;
        }
        if (b.provider->constructor && !b.provider->haveMade)
            CheckParameters(*b.provider->constructor, std::string(b.provider->concreteName), errors);
    }
    for (auto* c : toInject)
        if (c && c->constructorInfo() && !c->injected())
            CheckParameters(*c->constructorInfo(),
                            fmt::format("{} on \"{}\"", c->constructorInfo()->typeName, c->name()), errors);
    FindCycles(errors);
    if (!errors.empty()) {
        std::string text = "scope \"" + name_ + "\" cannot be built:";
        for (auto& e : errors) text += "\n  " + e;
        throw ResolveError(text);
    }
    built_ = true;
    std::vector<engine::Ref<engine::Component>> refs(toInject.begin(), toInject.end());
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].provider->eager) Provide(bindings_[i]);
    std::vector<engine::Component*> alive;
    for (auto& r : refs)
        if (r) alive.push_back(r.Get());
    InjectComponents(alive);
}

engine::GameObject* Container::Instantiate(const std::function<engine::GameObject*(engine::World&)>& build) {
    if (disposed_) throw std::logic_error("scope \"" + name_ + "\" is disposed");
    if (!built_) throw std::logic_error("scope \"" + name_ + "\" is not built yet");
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
    engine::Ref<engine::GameObject> rootRef(root);
    try {
        std::vector<std::string> errors;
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
    return rootRef.Get();
}

void Container::Dispose() {
    if (disposed_) return;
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
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (auto& object = (*it)->made.madeObject) world_.DestroyImmediate(object.Get());
    // Latest first, so nothing outlives what it depends on.
    while (!made_.empty()) {
        made_.back()->made = {};
        made_.pop_back();
    }
    while (!bindings_.empty()) bindings_.pop_back();
}

}  // namespace platform::di
