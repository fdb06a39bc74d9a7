/*
 * Stores the newly loaded back before raising the event, so a listener that reads DeckSprite gets
 * the new one; faces are looked up per call.
 */
#include "table/cards/CustomizationServices.h"

namespace Varnel::Games {

void CustomizationServices::UpdateData() {
    _deckSprite = _cards.LoadVerse(0);
    OnUpdate.Invoke();
}

std::shared_ptr<platform::render::Sprite> CustomizationServices::LoadCard(int frontId, CardNumber number,
                                                                          CardSuit suit) {
    return _cards.LoadFront(frontId, number, suit);
}

}  // namespace Varnel::Games
