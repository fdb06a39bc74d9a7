/*
 * Runs the object lifecycle and the frame loop of one world. Objects are owned by their parent or
 * by the root list, while components are also listed in a flat registry that the frame walks by
 * index. Waking a component queues its Start for the next run of starts, and ordinary destruction
 * is queued until the end of the frame. Callbacks may create or destroy objects at nearly any
 * step, so the code holds weak references, leaves holes in the registry and compacts it later.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::engine {
namespace {
// One slot per thread, so worlds on different threads do not see each other; null when no Scope is
// open.
thread_local World* tCurrent = nullptr;
}

World* World::Current() {
    return tCurrent;
}

// Remembers the world it replaces, so scopes can nest and must end in reverse order.
World::Scope::Scope(World& world) : previous_(tCurrent) {
    tCurrent = &world;
}
World::Scope::~Scope() {
    tCurrent = previous_;
}

World::World(Options options)
    : options_(std::move(options)),
      clock_(options_.clock),
      random_(options_.seed ? *options_.seed : std::random_device{}()),
      routines_(RoutineScheduler::TimeSource{[this] { return clock_.timeAsDouble(); },
                                             [this] { return clock_.realtimeSinceStartupAsDouble(); },
                                             [this] { return clock_.frameCount(); }}),
      scenes_(*this) {
    dataDir_ = Paths::ResolveDataDir(
        options_.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options_.dataDir));
}

World::~World() {
    Shutdown();
}

void World::Shutdown() {
    if (shutDown_) return;
    // Set before any teardown so a repeated call returns at once and callbacks already see
    // shuttingDown() as true.
    shutDown_ = true;
    Scope scope(*this);
    // Completions already posted still see the objects they were meant for; what is posted after
    // this point could only reach destroyed objects, so it is dropped.
    queue_.Drain();
    while (!roots_.empty()) DestroyImmediate(roots_.back().get());
    routines_.StopEverything();
    // Comes after the objects are gone, so preferences changed in OnDestroy are still written.
    if (prefs_ && prefs_->dirty()) prefs_->Save();
    queue_.Clear();
    while (!services_.empty()) services_.pop_back();
    // Drops whatever the services posted while they were being destroyed.
    queue_.Clear();
}

// Created on first use. Elsewhere a null prefs_ therefore means there is nothing to save.
Prefs& World::prefs() {
    if (!prefs_) {
        Paths::EnsureDirectory(dataDir_);
        prefs_ = std::make_unique<Prefs>(dataDir_ / "prefs.json");
    }
    return *prefs_;
}

// A child takes its scene and active state from its parent; a root joins the active scene. The
// returned pointer does not own the object.
GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        raw->sceneHandle_ = parent->sceneHandle_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        raw->sceneHandle_ = scenes_.activeScene().handle;
        raw->activeInHierarchy_ = true;
        roots_.push_back(std::move(object));
    }
    return raw;
}

GameObject* World::Find(const std::string& name) const {
    for (auto& root : roots_) {
        GameObject* found = nullptr;
        root->VisitWhile([&](GameObject& go) {
            if (go.activeInHierarchy() && go.name() == name) found = &go;
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

void World::Register(Component* c) {
    c->registryIndex_ = static_cast<int>(registry_.size());
    registry_.push_back(c);
}

// Blanks the slot instead of erasing it, because Frame may be walking the registry by index. A
// component that is not registered is left alone.
void World::Unregister(Component* c) {
    if (c->registryIndex_ >= 0 && c->registryIndex_ < static_cast<int>(registry_.size()) &&
        registry_[c->registryIndex_] == c) {
        registry_[c->registryIndex_] = nullptr;
        registryHoles_ = true;
    }
    c->registryIndex_ = -1;
}

void World::Wake(Component* c, bool now) {
    if (c->destroying_) return;
    // Postpones just the first wake; a component that is already awake can be enabled again during
    // a deferred build.
    if (deferring_ > 0 && !c->awoken_ && !now) {
        pendingWake_.emplace_back(c);
        return;
    }
    // Awake and OnEnable may destroy the component, so it is checked through this reference before
    // it is touched again.
    Ref<Component> keep(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!keep) return;
    }
    if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_ && !c->destroying_) {
        // Set before the call, so a nested Wake from inside OnEnable does not enable it twice.
        c->enabledCalled_ = true;
        c->OnEnable();
        if (keep) QueueStart(c);
    }
}

// OnDisable is sent only to match an earlier OnEnable.
void World::Deactivate(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void World::RunStarts() {
    // A Start may wake further components. They land in the emptied queue and start in a later
    // pass of this loop, still within the same frame.
    while (!startQueue_.empty()) {
        auto batch = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if Start is skipped, so a component disabled in the meantime can be
            // queued again when it is enabled.
            c->startQueued_ = false;
            if (c->enabledCalled_ && !c->started_ && !c->destroying_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
}

// Queuing the same object twice is harmless: the first entry destroys it and the second reference
// is then empty.
void World::Destroy(GameObject* object) {
    if (object && !object->destroying_) destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (component && !component->destroying_) destroyComponents_.emplace_back(component);
}

// Hands ownership to the caller, or returns null if the object is not in its owner's list.
std::unique_ptr<GameObject> World::Detach(GameObject* object) {
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [object](auto& p) { return p.get() == object; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    object->parent_ = nullptr;
    return owned;
}

// Works in passes over the whole subtree: every OnDisable comes before the first OnDestroy, and
// memory is released last.
void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroying_) return;
    Scope scope(*this);
    std::vector<Ref<GameObject>> nodes;
    object->Visit([&](GameObject& go) { nodes.emplace_back(&go); });
    // Marked up front, so a callback that destroys a node of this subtree again returns early, and
    // Wake ignores its components.
    for (auto& n : nodes) n->destroying_ = true;
    auto eachComponent = [&](auto&& fn) {
        for (auto& n : nodes) {
            if (!n) continue;
            for (size_t i = 0; i < n->components_.size(); ++i) fn(n->components_[i].get());
        }
    };
    eachComponent([&](Component* c) { Deactivate(c); });
    eachComponent([&](Component* c) {
        routines_.StopAll(c);
        routines_.CancelInvokes(c);
        c->destroying_ = true;
    });
    eachComponent([&](Component* c) {
        if (c->awoken_) c->OnDestroy();
    });
    // Must precede the release, or the registry would keep pointers to freed components.
    eachComponent([&](Component* c) { Unregister(c); });
    if (!nodes.front()) return;
    auto owned = Detach(object);
    owned.reset();
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->destroying_) return;
    Scope scope(*this);
    Deactivate(c);
    routines_.StopAll(c);
    routines_.CancelInvokes(c);
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;
    object->Visit([](GameObject& go) { go.sceneHandle_ = SceneManager::kPersistentHandle; });
}

void World::DestroyScene(int keepHandle) {
    std::vector<Ref<GameObject>> doomed;
    // Collected first, because destroying a root changes the list being walked.
    for (auto& root : roots_)
        if (root->sceneHandle_ != keepHandle) doomed.emplace_back(root.get());
    for (auto& ref : doomed)
        if (ref) DestroyImmediate(ref.Get());
}

std::size_t World::BeginDeferredWake() {
    ++deferring_;
    return pendingWake_.size();
}

// Takes the entries from the mark on, without dead ones or repeats. If an outer build attached two
// components, an inner Begin returns 2; after one more is attached, the inner End returns that
// third one and cuts the list back to two.
std::vector<Component*> World::EndDeferredWake(std::size_t mark) {
    if (deferring_ > 0) --deferring_;
    if (mark > pendingWake_.size()) mark = pendingWake_.size();
    std::vector<Component*> pending;
    for (size_t i = mark; i < pendingWake_.size(); ++i)
        if (auto* c = pendingWake_[i].Get();
            c && std::find(pending.begin(), pending.end(), c) == pending.end())
            pending.push_back(c);
    pendingWake_.resize(mark);
    return pending;
}

void World::FinishDeferredWake(const std::vector<Ref<Component>>& pending) {
    // Passes true because an outer build may still be open, and Wake would otherwise postpone the
    // component again.
    for (auto& ref : pending)
        if (auto* c = ref.Get(); c && c->owner_->activeInHierarchy_) Wake(c, true);
}

World::HookId World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({++nextHook_, phase, std::move(hook)});
    return nextHook_;
}

void World::RemoveFrameHook(HookId id) {
    // Leaves the entry in place so a running RunHooks keeps its position; EndOfFrame erases it.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        // Copied because the hook may add hooks, which can move the vector, or remove itself while
        // running.
        auto fn = hooks_[i].fn;
        fn();
    }
}

void World::Frame(float dt) {
    Scope scope(*this);
    clock_.BeginFrame(dt, paused_);
    queue_.Drain();
    scenes_.Advance();
    RunHooks(FramePhase::Dispatch);
    RunStarts();
    // Fixed before the loop: components registered by an Update are not visited in this pass.
    size_t count = registry_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = registry_[i];
        if (c && c->enabledCalled_ && c->started_) c->Update();
    }
    routines_.Tick();
    RunHooks(FramePhase::Animate);
    count = registry_.size();
    for (size_t i = 0; i < count; ++i) {
        // The slot is null if the component was destroyed earlier in this frame.
        Component* c = registry_[i];
        if (c && c->enabledCalled_ && c->started_) c->LateUpdate();
    }
    RunHooks(FramePhase::Render);
    // Queued destruction is carried out first, so the EndOfFrame hooks no longer see those
    // objects.
    EndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
}

void World::EndOfFrame() {
    // Repeats because OnDestroy may queue more objects or components.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& c : components)
            if (c) DestroyImmediate(c.Get());
        for (auto& o : objects)
            if (o) DestroyImmediate(o.Get());
    }
    // Compaction waits until the frame's index loops are done. Indices are renumbered because
    // Unregister relies on them.
    if (registryHoles_) {
        std::erase(registry_, nullptr);
        for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = static_cast<int>(i);
        registryHoles_ = false;
    }
    std::erase_if(hooks_, [](auto& h) { return !h.fn; });
    if (prefs_ && prefs_->dirty()) prefs_->Save();
}

void World::SetApplicationPaused(bool paused) {
    Scope scope(*this);
    paused_ = paused;
    // A snapshot of weak references, since a handler may add components to the registry or destroy
    // a later target.
    std::vector<Ref<Component>> targets;
    for (auto* c : registry_)
        if (c && c->enabledCalled_) targets.emplace_back(c);
    for (auto& ref : targets)
        if (auto* c = ref.Get()) c->OnApplicationPause(paused);
    // Saved after the handlers, so changes they made on pausing are included.
    if (paused && prefs_ && prefs_->dirty()) prefs_->Save();
}

void World::SetApplicationFocus(bool focused) {
    Scope scope(*this);
    std::vector<Ref<Component>> targets;
    for (auto* c : registry_)
        if (c && c->enabledCalled_) targets.emplace_back(c);
    for (auto& ref : targets)
        if (auto* c = ref.Get()) c->OnApplicationFocus(focused);
}

}  // namespace platform::engine
