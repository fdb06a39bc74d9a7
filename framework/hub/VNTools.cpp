#include "framework/hub/VNTools.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace {

// Per world: which hub is live and whether the app is quitting.
struct HubState {
    explicit HubState(platform::engine::World&) {}
    platform::engine::Ref<VNTools> instance;
    bool quitting = false;
};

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
    if (!s->instance.Get()) {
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
    if (auto* old = s->instance.Get(); old && old != this) world().DestroyImmediate(&old->gameObject());
    s->instance = this;
    world().DontDestroyOnLoad(&gameObject());
    world().targetFrameRate = 60;
}

void VNTools::OnDestroy() {
    if (auto* s = State(); s && s->instance.Get() == this) s->instance = {};
}
