#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

// The small panel of a balloon that shows the partner's three cards, his character and his
// answer in the hand at match point.
class MaoOnzePlayerView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::engine::GameObject> thisPanel;
    platform::engine::Ref<platform::render::SpriteRenderer> _PlayerImage;
    std::array<platform::engine::Ref<platform::render::SpriteRenderer>, 3> _CardsImage{};
    platform::engine::Ref<platform::render::SpriteRenderer> _IconBalloonImage;

    // Builds the panel's objects under `parent` (hidden).
    static MaoOnzePlayerView* Create(platform::engine::GameObject& parent);

    // The character's picture and card i = sprites[i] for every given sprite (at most three).
    void ShowCards(const std::vector<std::shared_ptr<platform::render::Sprite>>& sprites, int characterId,
                   int skinId);
    void AnswerBalloon(std::shared_ptr<platform::render::Sprite> icon);
    void SetActive(bool shown);
    bool IsShown() const;
};

}  // namespace Varnel::Games
