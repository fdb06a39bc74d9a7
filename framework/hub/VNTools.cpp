/*
 * Finds, installs and orders the live hub of the current world. Awake replaces an older hub, and
 * Instance falls back to a search when no hub has woken yet; both write the same per-world state,
 * which OnDestroy clears. LateUpdate then restores the hub's place among the root objects.
 */
#include "framework/hub/VNTools.h"

#include "platform/ads/AdsOverlay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"

namespace {

// Per world: which hub is live and whether the app is quitting.
struct HubState {
    explicit HubState(platform::engine::World&) {}
    platform::engine::Ref<VNTools> instance;
    bool quitting = false;
};

// Null when no world is current, so each caller checks before it reads the state.
HubState* State() {
    auto* world = platform::engine::World::Current();
    return world ? &world->Service<HubState>() : nullptr;
}

}  // namespace

bool VNTools::applicationIsQuitting() {
    auto* s = State();
    return s && s->quitting;
}

void VNTools::SetApplicationIsQuitting(bool quitting) {
    if (auto* s = State()) s->quitting = quitting;
}

VNTools* VNTools::Instance() {
    auto* s = State();
    if (!s || s->quitting) return nullptr;
    // While the world tears down its objects are going: no search among them.
    if (!s->instance.Get() && !platform::engine::World::Current()->shuttingDown()) {
        if (auto* found = platform::engine::World::Current()->FindObjectOfType<VNTools>(true)) {
            s->instance = found;
            found->gameObject().setName("VNTools");
        }
    }
    return s->instance.Get();
}

void VNTools::Awake() {
    auto* s = State();
    if (!s) return;
    // An older hub goes with its whole object, the services on it included.
    if (auto* old = s->instance.Get(); old && old != this) world().DestroyImmediate(&old->gameObject());
    s->instance = this;
    world().DontDestroyOnLoad(&gameObject());
    world().targetFrameRate = 60;
    world().Service<platform::render::Renderer>().SetScreenNeverSleeps(true);
    KeepCanvasesOnTop();
}

void VNTools::LateUpdate() {
    KeepCanvasesOnTop();
}

void VNTools::KeepCanvasesOnTop() {
    auto& object = gameObject();
    // The order among the roots does not apply to a hub that has a parent.
    if (object.parent()) return;
    auto& roots = world().roots();
    int last = static_cast<int>(roots.size()) - 1;
    // The ads overlay keeps itself last; the hub goes right below it.
    if (last >= 0 && roots[last]->name() == platform::ads::AdsOverlay::kObjectName &&
        roots[last].get() != &object)
        --last;
    // With the roots hub, scene, overlay, last drops from 2 to 1 and the hub moves to index 1;
    // once there it is not moved again.
    if (last >= 0 && roots[last].get() != &object) object.SetSiblingIndex(last);
}

void VNTools::OnDestroy() {
    // A hub that was already replaced must not clear its successor.
    if (auto* s = State(); s && s->instance.Get() == this) s->instance = {};
}
