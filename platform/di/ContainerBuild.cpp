// Building a scope: every binding and injected constructor checked at once, shared singles merged,
// cycles found, then the eager singles made and the scene's components injected.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/di/Container.h"

namespace platform::di {

// Checks a whole scope first and makes objects only if nothing is wrong. Build is the entry point:
// it merges providers with ShareSingles, then runs the binding checks, CheckParameters and
// FindCycles, which add their findings to one shared error list. If that list is not empty, Build
// throws a single ResolveError carrying all its lines. Otherwise it marks the scope built, makes
// the eager singles and injects the waiting components. ShareSingles has to come first, because
// the later steps work on the providers it leaves behind.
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
    // Folds a later provider into the earliest match, so a merged single keeps the earlier place
    // in binding order.
    for (size_t i = 0; i < bindings_.size(); ++i) {
        auto& pi = bindings_[i].provider;
        if (pi->source != detail::Source::New && pi->source != detail::Source::NewComponent) continue;
        for (size_t j = 0; j < i; ++j) {
            auto& pj = bindings_[j].provider;
            if (pj != pi && pj->source == pi->source && pj->concrete == pi->concrete &&
                bindings_[j].id == bindings_[i].id) {
                // If either binding asked for NonLazy, the shared provider is eager.
                pj->eager = pj->eager || pi->eager;
                // pi refers to a slot that the loop below overwrites, so the old pointer is copied
                // to keep the comparison valid for the remaining bindings.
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
            // Cuts off the lead-in to the loop. With X -> A -> B -> A the path is [X, A, B], and
            // the text reads "A -> B -> A".
            auto from = std::find(path.begin(), path.end(), p);
            std::string text = "circular dependency: ";
            for (auto it = from; it != path.end(); ++it) text += std::string((*it)->concreteName) + " -> ";
            text += std::string(p->concreteName);
            errors.push_back(text);
            return true;
        }
        s = 1;
        path.push_back(p);
        // Other sources end the branch here, since their constructor is not followed. Optional
        // parameters are followed like required ones, so a loop through one is reported too.
        if (p->constructor && (p->source == detail::Source::New || p->source == detail::Source::NewComponent))
            for (auto& param : p->constructor->parameters)
                if (auto* b = FindBinding(param.type, param.id); b && visit(b->provider.get())) return true;
        path.pop_back();
        state[p] = 2;
        return false;
    };
    // Stops at the first cycle, so at most one is added per build. Providers marked 2 by an
    // earlier walk return at once.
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
        // Compares contract and id, not providers, so two equal bindings are still reported after
        // ShareSingles has merged them.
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
    // Set only once the checks have passed, but before anything is made: a constructor that throws
    // below leaves the scope marked built.
    built_ = true;
    // Making an eager single can run code that destroys a waiting component. The refs turn false
    // in that case, where the raw pointers would dangle.
    std::vector<engine::Ref<engine::Component>> refs(toInject.begin(), toInject.end());
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].provider->eager) Provide(bindings_[i]);
    std::vector<engine::Component*> alive;
    for (auto& r : refs)
        if (r) alive.push_back(r.Get());
    InjectComponents(alive);
}

}  // namespace platform::di
