#include "menus/collections/DecksParts.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace DecksParts {

const Catalogue* Definitions() {
    return TrophyRoadView::Definitions();
}

void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

std::string DeckPicture(CardSide side, const DeckRules::Deck& deck) {
    return side == CardSide::Front ? DeckRules::CardFacePath(deck.id, 1, 0)
                                   : "Decks/Verse/verse-" + std::to_string(deck.id);
}

}  // namespace DecksParts
