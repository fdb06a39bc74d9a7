/*
 * Runs the overlay that shows one player's card at a time. Create makes all the cards up front,
 * CreateInfo fills them, and OpenPlayer and ClosePlayer switch between them. The overlay opens and
 * closes through its canvas group's alpha and input flags, while the root object stays active. A
 * short guard after each opening makes ClosePlayer do nothing.
 */
#include "table/seats/PlayerInfoGameView.h"

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "table/seats/PlayerInfoGameButton.h"

namespace Varnel::Games {

using platform::engine::GameObject;

PlayerInfoGameView* PlayerInfoGameView::Create(GameObject& canvasParent, int seats) {
    auto* root = GameObject::Create("PlayerInfoGameView", &canvasParent);
    auto* rect = root->AddComponent<platform::ui::RectTransform>();
    // Anchored from corner to corner with no offsets, so the shade covers the whole parent and
    // catches taps anywhere off the card.
    rect->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* view = root->AddComponent<PlayerInfoGameView>();
    view->_canvas = root->AddComponent<platform::ui::CanvasGroup>();

    // A tap anywhere off the card closes the overlay.
    auto* shade = root->AddComponent<platform::ui::Image>();
    shade->color = {0, 0, 0, 0.55f};
    view->_CloseButton = root->AddComponent<platform::ui::Button>();

    // Each card's position in `players` equals its `index`. CreateInfo looks cards up by position
    // and OpenPlayer by `index`, so the two must stay equal.
    for (int i = 0; i < seats; ++i) view->players.emplace_back(PlayerInfoGameButton::Create(*root, i, view));
    view->playerOpened = false;
    view->_canvas->alpha = 0;
    view->_canvas->interactable = false;
    view->_canvas->blocksRaycasts = false;
    return view;
}

void PlayerInfoGameView::Start() {
    if (auto* button = _CloseButton.Get()) button->onClick.Add(this, &PlayerInfoGameView::ClosePlayer);
}

void PlayerInfoGameView::CreateInfo(const UserData& userData, int index) {
    if (index < 0 || static_cast<size_t>(index) >= players.size()) return;
    if (auto* card = players[static_cast<size_t>(index)].Get()) card->CreateData(userData);
}

void PlayerInfoGameView::OpenPlayer(int index, platform::render::SpriteRenderer* perfilImage) {
    if (auto* group = _canvas.Get()) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    playerOpened = true;
    // Reopening restarts the guard: openings at 0 s and 0.3 s block closing until 0.7 s, where the
    // first timer left running would lift it at 0.4 s.
    if (guard_) CancelInvoke(guard_);
    guard_ = Invoke(
        [this] {
            playerOpened = false;
            guard_ = 0;
        },
        kOpenGuard);
    // Without a plate image the avatar is cleared, so the last player's picture isn't left on the
    // card.
    auto avatar = perfilImage ? perfilImage->sprite : nullptr;
    for (auto& ref : players) {
        auto* card = ref.Get();
        if (!card) continue;
        card->gameObject().SetActive(card->index == index);
        if (auto* image = card->_AvatarImage.Get()) image->sprite = avatar;
    }
}

void PlayerInfoGameView::ClosePlayer() {
    // True only during the guard, not for as long as the overlay is open. A close that comes in
    // that time is dropped, not held back until later.
    if (playerOpened) return;
    if (auto* group = _canvas.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    for (auto& ref : players)
        if (auto* card = ref.Get()) card->gameObject().SetActive(false);
}

// Reads the alpha, because `playerOpened` goes back to false while the overlay is still open.
bool PlayerInfoGameView::IsOpen() const {
    auto* group = _canvas.Get();
    return group && group->alpha > 0;
}

}  // namespace Varnel::Games
