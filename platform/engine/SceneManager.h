#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace platform::engine {

class World;
class Component;

struct Scene {
    int index = -1;
    std::string name;
    int handle = 0;
    bool IsValid() const { return index >= 0; }
};

// A scene load in progress: progress goes 0 to 0.9 while loading, then 1 once activated.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<> completed;

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    int index_ = -1;
};

// Scenes registered by index and name with a builder that creates their objects. Loading is single
// mode: activation destroys every object of the old scene but those marked to survive.
class SceneManager {
  public:
    using Builder = std::function<void(World&)>;
    static constexpr int kPersistentHandle = -1;

    explicit SceneManager(World& world) : world_(world) {}

    void Register(int index, std::string name, Builder builder);
    bool IsRegistered(int index) const;
    std::optional<int> IndexOf(const std::string& name) const;
    const std::string& NameOf(int index) const;

    // Starts loading; the scene activates in a later frame (before that frame's updates).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // The same, with activation at the start of the next frame.
    std::shared_ptr<AsyncOperation> LoadScene(int index);

    const Scene& activeScene() const { return active_; }
    bool isLoading() const { return static_cast<bool>(loading_); }

    // Raised after the old scene's objects are gone and before the new one is built.
    Event<const Scene&> sceneUnloading;
    // Raised after the builder ran and before any of its components wakes: injection happens here.
    // The list holds every component attached during the build, active or not. A handler that
    // throws leaves the scene's components asleep (the error is logged).
    Event<const Scene&, const std::vector<Component*>&> sceneBuilt;
    // Raised once the new scene's objects are awake and enabled.
    Event<const Scene&> sceneLoaded;

    // Called by the world at the start of each frame.
    void Advance();

  private:
    struct Entry {
        int index;
        std::string name;
        Builder builder;
    };
    const Entry* Find(int index) const;
    void Activate(const std::shared_ptr<AsyncOperation>& op);

    World& world_;
    std::vector<Entry> entries_;
    std::shared_ptr<AsyncOperation> loading_;
    bool immediate_ = false;
    Scene active_;
    int nextHandle_ = 0;
};

}  // namespace platform::engine
