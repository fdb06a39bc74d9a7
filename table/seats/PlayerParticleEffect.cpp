/*
 * Builds a hidden glow sprite on a child object and switches only that child, so the component's
 * own object stays as it is.
 */
#include "table/seats/PlayerParticleEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "table/seats/SeatArt.h"

namespace Varnel::Games {

PlayerParticleEffect* PlayerParticleEffect::Create(platform::engine::GameObject& parent, int order) {
    auto* root = platform::engine::GameObject::Create("PlayerParticleEffect", &parent);
    auto* effect = root->AddComponent<PlayerParticleEffect>();
    auto* glow = platform::engine::GameObject::Create("Particle", root);
    glow->transform().setLocalPosition({0, 0.4f, 0});
    auto* sprite = glow->AddComponent<platform::render::SpriteRenderer>();
    sprite->sprite = SeatArt::Load(parent.world(), "Players/Effects/GoldenAura");
    sprite->sortingOrder = order;
    effect->particle = glow;
    glow->SetActive(false);
    return effect;
}

void PlayerParticleEffect::Show() {
    if (auto* go = particle.Get()) go->SetActive(true);
}

void PlayerParticleEffect::Hide() {
    if (auto* go = particle.Get()) go->SetActive(false);
}

// Reads the glow's own switch, so it can be true while a parent object is inactive. Without a glow
// object it is false, and Show and Hide do nothing.
bool PlayerParticleEffect::IsShown() const {
    auto* go = particle.Get();
    return go && go->activeSelf();
}

}  // namespace Varnel::Games
