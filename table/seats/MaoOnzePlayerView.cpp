/*
 * Builds a panel with a character picture, three cards and an answer icon, then fills it on
 * request. The component sits on an outer root while SetActive() switches the inner panel, so
 * hiding the panel does not deactivate the component's own object. ShowCards() sets the pictures
 * first and reveals the panel last. AnswerBalloon() swaps the icon and leaves visibility as it
 * was.
 */
#include "table/seats/MaoOnzePlayerView.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Vector3;
using platform::render::SpriteRenderer;

namespace {
constexpr int kSortingOrder = 32;

SpriteRenderer* MakeImage(GameObject& parent, const char* name, Vector3 position, float scale) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale({scale, scale, 1});
    auto* image = go->AddComponent<SpriteRenderer>();
    image->sortingOrder = kSortingOrder;
    return image;
}
}  // namespace

MaoOnzePlayerView* MaoOnzePlayerView::Create(GameObject& parent) {
    auto* root = GameObject::Create("MaoOnzePlayerView", &parent);
    auto* view = root->AddComponent<MaoOnzePlayerView>();
    auto* panel = GameObject::Create("Panel", root);
    view->thisPanel = panel;
    view->_PlayerImage = MakeImage(*panel, "PlayerImage", {-1.3f, 0, 0}, 0.5f);
    // The cards sit 0.6 apart at x = -0.55, 0.05 and 0.65, between the character at -1.3 and the
    // icon at 1.4.
    for (int i = 0; i < 3; ++i)
        view->_CardsImage[static_cast<size_t>(i)] =
            MakeImage(*panel, "Card", {-0.55f + 0.6f * static_cast<float>(i), 0, 0}, 0.3f);
    view->_IconBalloonImage = MakeImage(*panel, "IconBalloon", {1.4f, 0.4f, 0}, 0.6f);
    panel->SetActive(false);
    return view;
}

void MaoOnzePlayerView::ShowCards(const std::vector<std::shared_ptr<platform::render::Sprite>>& sprites,
                                  int characterId, int /*skinId*/) {
    if (_PlayerImage) _PlayerImage->sprite = SeatCatalogue::Of(world()).CharacterSprite(characterId);
    // Given two sprites, the third card keeps its former picture; sprites beyond the third are
    // ignored.
    size_t count = std::min(sprites.size(), _CardsImage.size());
    for (size_t i = 0; i < count; ++i)
        if (_CardsImage[i]) _CardsImage[i]->sprite = sprites[i];
    SetActive(true);
}

void MaoOnzePlayerView::AnswerBalloon(std::shared_ptr<platform::render::Sprite> icon) {
    if (_IconBalloonImage) _IconBalloonImage->sprite = std::move(icon);
}

void MaoOnzePlayerView::SetActive(bool shown) {
    if (thisPanel) thisPanel->SetActive(shown);
}

bool MaoOnzePlayerView::IsShown() const {
    return thisPanel && thisPanel->activeSelf();
}

}  // namespace Varnel::Games
