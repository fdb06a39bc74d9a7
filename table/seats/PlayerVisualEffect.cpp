/*
 * Places a character's silhouette behind its figure and fades it in and out. Load picks the
 * sprite, position, scale and layer for a seat; Show and Hide then set the alpha and the keywords
 * together. They rely on SetUpRenderer to find the SpriteRenderer on the same object, and without
 * one nothing is drawn or changed.
 */
#include "table/seats/PlayerVisualEffect.h"

#include <fmt/format.h>

#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::Vector2;

namespace {

// One character's local offsets; top serves each position that is not one of the two bottom ones.
struct Placement {
    int id;
    Vector2 top, bottom;
};

constexpr Placement kPlacements[] = {
    {100, {-1, 5.8f}, {-3, -2}},         {110, {0, 5.5f}, {0.5f, -3}},  {120, {-1, 5.5f}, {0.5f, -1}},
    {130, {-1.5f, 5}, {1, -1}},          {140, {-1.2f, 5.3f}, {1, -1}}, {150, {0.2f, 6}, {1, -2}},
    {160, {0.2f, 5.2f}, {-0.2f, -0.5f}}, {170, {0.3f, 4.9f}, {-2, 1}},  {180, {-0.2f, 6.5f}, {-2, 1}},
    {190, {0.7f, 5.2f}, {0, -0.5f}},     {200, {-0.3f, 6}, {0, -0.5f}},
};

bool IsBottom(PlayerPosition position) {
    return position == PlayerPosition::BOTTOM_SIDE_RIGHT || position == PlayerPosition::BOTTOM_SIDE_LEFT;
}

}  // namespace

// An id missing from the table gets the origin. Character 130 sits at {1, -1} in a bottom seat and
// at {-1.5, 5} elsewhere.
Vector2 PlayerVisualEffect::Placement(int playerId, PlayerPosition position) {
    for (const auto& p : kPlacements)
        if (p.id == playerId) return IsBottom(position) ? p.bottom : p.top;
    return {0, 0};
}

float PlayerVisualEffect::Scale(int playerId, PlayerPosition position) {
    if (IsBottom(position)) return 1.8f;
    return playerId == 180 ? 1.2f : 1.1f;
}

// Starts from a fresh Material each time, so a new Load clears the keywords an earlier Show
// recorded.
void PlayerVisualEffect::SetUpRenderer() {
    sr = GetComponent<platform::render::SpriteRenderer>();
    if (sr && playerMat) {
        mat = Material{};
        hasMat = true;
    }
}

void PlayerVisualEffect::Load(int playerId, PlayerPosition position, int baseLayer) {
    SetUpRenderer();
    auto* renderer = sr.Get();
    if (!renderer) return;
    // Bottom seats use the back view of the torso, the others the catalogue's character picture.
    if (IsBottom(position))
        renderer->sprite = platform::assets::SpriteLoader("", &world())
                               .LoadUncached(fmt::format("Players/Player_{}/Body_1/Back_Torso", playerId));
    else
        renderer->sprite = SeatCatalogue::Of(world()).CharacterSprite(playerId);
    renderer->sortingOrder = baseLayer + 14;
    auto at = Placement(playerId, position);
    transform().setLocalPosition({at.x, at.y, 0});
    float scale = Scale(playerId, position);
    transform().setLocalScale({scale, scale, scale});
}

void PlayerVisualEffect::SetKeywords(bool on) {
    if (!hasMat) SetUpRenderer();
    if (!hasMat) return;
    for (const char* keyword : keywords) {
        if (on)
            mat.enabledKeywords.insert(keyword);
        else
            mat.enabledKeywords.erase(keyword);
    }
}

void PlayerVisualEffect::Show() {
    // Covers a Show that comes before any Load: the material is then set up on demand.
    if (!hasMat) SetUpRenderer();
    if (hasMat) {
        mat.alpha = 1;
        if (auto* renderer = sr.Get()) renderer->SetFloat("_Alpha", 1);
    }
    SetKeywords(true);
}

void PlayerVisualEffect::Hide() {
    if (!hasMat) SetUpRenderer();
    if (hasMat) {
        mat.alpha = 0;
        if (auto* renderer = sr.Get()) renderer->SetFloat("_Alpha", 0);
    }
    SetKeywords(false);
}

}  // namespace Varnel::Games
