/*
 * Picks a deck's picture path: card number 1 in suit 0 for a face deck, or a path ending in the id
 * for a back.
 */
#include "menus/collections/DecksParts.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace DecksParts {

std::string DeckPicture(CardSide side, const DeckRules::Deck& deck) {
    return side == CardSide::Front ? DeckRules::CardFacePath(deck.id, 1, 0)
                                   : "Decks/Verse/verse-" + std::to_string(deck.id);
}

}  // namespace DecksParts
