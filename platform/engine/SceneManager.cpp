/*
 * Keeps a table of scenes and swaps the active one. A load request only stores a pending
 * operation; Advance, called once per frame, moves its progress and finally calls Activate, which
 * destroys the old objects, builds the new scene with waking deferred, lets handlers inject, then
 * wakes the components. Failures while building or injecting are logged.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform::engine {

// Registering an index again replaces its name and builder in place, so the index stays unique.
// Names are not checked: IndexOf returns the first match.
void SceneManager::Register(int index, std::string name, Builder builder) {
    for (auto& e : entries_)
        if (e.index == index) {
            e.name = std::move(name);
            e.builder = std::move(builder);
            return;
        }
    entries_.push_back({index, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Find(int index) const {
    for (auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

bool SceneManager::IsRegistered(int index) const {
    return Find(index) != nullptr;
}

std::optional<int> SceneManager::IndexOf(const std::string& name) const {
    for (auto& e : entries_)
        if (e.name == name) return e.index;
    return std::nullopt;
}

const std::string& SceneManager::NameOf(int index) const {
    // A static string, so the returned reference stays valid for an unknown index.
    static const std::string empty;
    auto* e = Find(index);
    return e ? e->name : empty;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    if (!Find(index)) {
        Log::Error("scene {} is not registered", index);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->index_ = index;
    loading_ = op;  // a newer load replaces one not yet activated
    immediate_ = false;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto index = IndexOf(name);
    if (!index) {
        Log::Error("scene \"{}\" is not registered", name);
        return nullptr;
    }
    return LoadSceneAsync(*index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int index) {
    auto op = LoadSceneAsync(index);
    if (op) {
        // Starting at 0.9 skips the simulated progress, so the next Advance can activate at once.
        op->progress_ = 0.9f;
        immediate_ = true;
    }
    return op;
}

// Progress goes 0.3, 0.6, 0.9 over three calls, and the fourth activates. With activation
// disallowed, the operation stays pending and isLoading() stays true.
void SceneManager::Advance() {
    if (!loading_) return;
    auto op = loading_;
    if (op->progress_ < 0.9f && !immediate_) {
        // Loading takes a few frames, as a real load would, so progress is seen to move.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        return;
    }
    if (!op->allowSceneActivation) return;
    // Cleared before Activate, so a load started by a builder or handler is kept for the next
    // frame.
    loading_.reset();
    immediate_ = false;
    Activate(op);
}

void SceneManager::Activate(const std::shared_ptr<AsyncOperation>& op) {
    auto* entry = Find(op->index_);
    if (!entry) return;
    Scene old = active_;
    world_.DestroyScene(kPersistentHandle);
    if (old.IsValid()) sceneUnloading(old);
    // The handle is new even when the same scene is reloaded, and counting from 1 keeps it apart
    // from kPersistentHandle.
    active_ = Scene{entry->index, entry->name, ++nextHandle_};
    // Copied because the builder may call Register, which can move or replace the entry while it
    // runs.
    auto builder = entry->builder;
    auto mark = world_.BeginDeferredWake();
    try {
        builder(world_);
    } catch (const std::exception& e) {
        Log::Error("building scene \"{}\" failed: {}", active_.name, e.what());
    }
    auto pending = world_.EndDeferredWake(mark);
    // Weak handles, since a sceneBuilt handler may destroy components that the raw list still
    // names.
    std::vector<Ref<Component>> alive(pending.begin(), pending.end());
    bool ready = true;
    try {
        sceneBuilt(active_, pending);
    } catch (const std::exception& e) {
        // A scene whose injection failed stays asleep rather than running half wired.
        Log::Error("scene \"{}\" cannot start: {}", active_.name, e.what());
        ready = false;
    }
    if (ready) {
        for (auto& c : alive)
            if (c && c->constructorInfo() && !c->injected())
                Log::Warning("scene \"{}\": {} on \"{}\" declares a Constructor but nothing injected it",
                             active_.name, c->constructorInfo()->typeName, c->name());
        world_.FinishDeferredWake(alive);
    }
    // Also reached after a failed build or injection, so done means finished, not successful.
    op->progress_ = 1.0f;
    op->done_ = true;
    sceneLoaded(active_);
    op->completed();
}

}  // namespace platform::engine
