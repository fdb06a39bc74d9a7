#pragma once
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/di/Container.h"
#include "platform/engine/SceneManager.h"

namespace platform::di {

// The injection scopes of one world, kept as a world service: the app scope, and the scope of the
// active scene with the app scope as its parent. Each scene load builds a new scene scope from the
// installers registered for that scene, right after the scene's builder ran, and injects every
// new component that declares a Constructor before any of them wakes. The scene scope is disposed
// once the old scene's objects are gone.
//
// Create it (Scopes::Of(world)) before the first scene loads, install the app bindings into app(),
// and register each scene's installers with AddSceneInstaller. The app scope is built on the first
// scene load if it was not built before.
class Scopes {
  public:
    explicit Scopes(engine::World& world);
    ~Scopes();
    Scopes(const Scopes&) = delete;
    Scopes& operator=(const Scopes&) = delete;

    static Scopes& Of(engine::World& world) { return world.Service<Scopes>(); }

    Container& app() { return *app_; }
    // Null before the first scene scope is built and between scenes.
    Container* scene() { return scene_.get(); }
    // The scope new objects are instantiated in: the scene's, else the app's.
    Container& current() { return scene_ ? *scene_ : *app_; }

    // Runs each time the scene with that index is built, in the order registered.
    void AddSceneInstaller(int sceneIndex, std::function<void(Container&)> install);
    template <class I, class... Args>
    void AddSceneInstaller(int sceneIndex, Args... args) {
        AddSceneInstaller(sceneIndex, [args...](Container& c) { c.Install<I>(args...); });
    }

  private:
    void OnSceneBuilt(const engine::Scene& scene, const std::vector<engine::Component*>& pending);
    void OnSceneUnloading(const engine::Scene& scene);

    engine::World& world_;
    std::unique_ptr<Container> app_;
    std::unique_ptr<Container> scene_;
    std::map<int, std::vector<std::function<void(Container&)>>> installers_;
    engine::Event<const engine::Scene&, const std::vector<engine::Component*>&>::Token builtToken_ = 0;
    engine::Event<const engine::Scene&>::Token unloadingToken_ = 0;
};

}  // namespace platform::di
