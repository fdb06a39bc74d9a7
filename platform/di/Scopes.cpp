/*
 * Ties container lifetimes to the world's scene events. The constructor subscribes to both events
 * and the destructor unsubscribes before dropping the scopes. In between, sceneBuilt replaces the
 * scene scope and sceneUnloading drops it.
 */
#include "platform/di/Scopes.h"

namespace platform::di {

Scopes::Scopes(engine::World& world)
    : world_(world), app_(std::make_unique<Container>(world, nullptr, "app")) {
    auto& scenes = world.scenes();
    builtToken_ = scenes.sceneBuilt.Add(
        [this](const engine::Scene& s, const std::vector<engine::Component*>& p) { OnSceneBuilt(s, p); });
    unloadingToken_ = scenes.sceneUnloading.Add([this](const engine::Scene& s) { OnSceneUnloading(s); });
}

Scopes::~Scopes() {
    world_.scenes().sceneBuilt.Remove(builtToken_);
    world_.scenes().sceneUnloading.Remove(unloadingToken_);
    // The child goes first, since it holds a pointer to the app scope as its parent.
    scene_.reset();
    app_.reset();
}

void Scopes::AddSceneInstaller(int sceneIndex, std::function<void(Container&)> install) {
    installers_[sceneIndex].push_back(std::move(install));
}

void Scopes::OnSceneBuilt(const engine::Scene& scene, const std::vector<engine::Component*>& pending) {
    scene_.reset();
    if (!app_->built()) app_->Build();
    auto next = std::make_unique<Container>(world_, app_.get(), "scene " + scene.name);
    if (auto it = installers_.find(scene.index); it != installers_.end()) {
        // Works on a copy, so an installer that registers another one for this scene does not
        // disturb the loop.
        auto installers = it->second;
        for (auto& install : installers) install(*next);
    }
    next->Build(pending);
    // Reached only if Build succeeded; after a throw there is no scene scope.
    scene_ = std::move(next);
}

void Scopes::OnSceneUnloading(const engine::Scene&) {
    scene_.reset();
}

}  // namespace platform::di
