/*
 * Keeps one current catalogue holder per world, in a slot stored as a world service. Awake claims
 * the slot and loads the catalogue, Instance reads the slot without creating it, and OnDestroy
 * releases it.
 */
#include "playerdata/catalogue/DefinitionsController.h"

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace {

// The current holder of one world.
struct CurrentDefinitions {
    DefinitionsController* holder = nullptr;
};

CurrentDefinitions* Slot(platform::engine::World* world, bool create) {
    if (!world) return nullptr;
    auto* slot = world->FindService<CurrentDefinitions>();
    if (!slot && create) slot = &world->SetService(std::make_shared<CurrentDefinitions>());
    return slot;
}

}  // namespace

DefinitionsController* DefinitionsController::Instance() {
    auto* slot = Slot(platform::engine::World::Current(), false);
    return slot ? slot->holder : nullptr;
}

void DefinitionsController::Awake() {
    auto* slot = Slot(&world(), true);
    if (slot->holder && slot->holder != this) world().Destroy(&slot->holder->gameObject());
    slot->holder = this;
    // Applied to root objects only; a parented holder shares its parent's fate.
    if (!gameObject().transform().parent()) world().DontDestroyOnLoad(&gameObject());
    if (!folder.empty()) static_cast<Catalogue&>(*this) = CatalogueLoader::Load(folder).catalogue;
}

void DefinitionsController::OnDestroy() {
    auto* slot = Slot(&world(), false);
    // A replaced holder may be destroyed after its successor took the slot, and must not clear it.
    if (slot && slot->holder == this) slot->holder = nullptr;
}
