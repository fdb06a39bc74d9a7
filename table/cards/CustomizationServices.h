#pragma once
#include <memory>

#include "match/engine/ICardLooks.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/render/Sprite.h"
#include "table/cards/CardsService.h"

namespace Varnel::Games {

// The table's card looks, one for the app: the current back of the table and the face lookup,
// both in the local player's equipped decks.
class CustomizationServices : public ICardLooks {
  public:
    // Made while its client's world is current.
    CustomizationServices() = default;

    // Reloads the back from the equipped back deck, then raises OnUpdate. Cards already handed out
    // keep the back they were spawned with.
    void UpdateData() override;
    const std::shared_ptr<platform::render::Sprite>& DeckSprite() const { return _deckSprite; }
    std::shared_ptr<platform::render::Sprite> LoadCard(int frontId, CardNumber number, CardSuit suit);

    platform::engine::Event<> OnUpdate;
    CardsService& Cards() { return _cards; }

  private:
    CardsService _cards;
    std::shared_ptr<platform::render::Sprite> _deckSprite;
};

}  // namespace Varnel::Games
