/*
 * Builds the four developer card views around the table and colours their slots as cards are dealt
 * and played. BuildAll creates the objects once; SetCard and SetUsed then find their image through
 * Slot, which is where slot numbers are checked.
 */
#include "table/leave/PlayerCardView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

using platform::engine::Vector2;

// Follows NDEBUG, the macro that also turns off the standard assert.
bool PlayerCardView::DeveloperBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::array<PlayerCardView*, 4> PlayerCardView::BuildAll(platform::engine::GameObject& parent) {
    // Table positions: 0 the local player's place (bottom), 1 right, 2 opposite, 3 left.
    constexpr Vector2 kAt[4] = {{0, -560}, {390, 0}, {0, 560}, {-390, 0}};
    auto& root = ViewParts::Fill(parent, "PlayerCardViews");
    // Only the root is switched off, so callers get four usable views in release builds too.
    root.SetActive(DeveloperBuild());
    std::array<PlayerCardView*, 4> views{};
    for (int position = 0; position < 4; ++position) {
        auto& object =
            ViewParts::Rect(root, "PlayerCardView" + std::to_string(position), kAt[position], {270, 150});
        auto* view = object.AddComponent<PlayerCardView>();
        view->_name = &ViewParts::Text(object, "", 24, {0, 55}, {270, 36});
        view->_name->setRichText(false);  // a player's nick
        // Pointers to the named fields let the loop below fill them by index.
        platform::engine::Ref<platform::ui::Image>* slots[3] = {&view->card01, &view->card02, &view->card03};
        for (int i = 0; i < 3; ++i) {
            // The centres fall at -85, 0 and 85; with cards 70 wide that leaves gaps of 15.
            auto& card =
                ViewParts::Rect(object, "Card" + std::to_string(i), {-85.0f + 85.0f * i, -15}, {70, 100});
            auto& image = ViewParts::Picture(card, "");
            image.raycastTarget = false;
            // A slot stays dimmed until SetCard gives it a card.
            image.color = view->clrOff;
            *slots[i] = &image;
        }
        views[position] = view;
    }
    return views;
}

platform::ui::Image* PlayerCardView::Slot(int slot) const {
    switch (slot) {
        case 0:
            return card01.Get();
        case 1:
            return card02.Get();
        case 2:
            return card03.Get();
        default:
            return nullptr;
    }
}

void PlayerCardView::SetCard(int slot, std::shared_ptr<platform::render::Sprite> sprite, bool isManilha,
                             const std::string& name) {
    if (auto* image = Slot(slot)) {
        image->sprite = std::move(sprite);
        image->color = clrOn;
        // The manilha colour replaces the normal one set just above.
        if (isManilha) image->color = clrManilha;
    }
    if (auto* label = _name.Get()) label->setText(name);
}

void PlayerCardView::SetUsed(int slot, bool used) {
    if (auto* image = Slot(slot)) image->color = used ? clrOff : clrOn;
}

}  // namespace Varnel::Games
