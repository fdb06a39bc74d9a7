#pragma once
#include <string>

#include "framework/sound/Sound.h"
#include "menus/MenuParts.h"
#include "menus/collections/DeckRules.h"

struct Catalogue;

// What the decks screen's tabs and cells share.
namespace DecksParts {

// The picture that stands for a deck on its side: its first face card, or its back.
std::string DeckPicture(CardSide side, const DeckRules::Deck& deck);

}  // namespace DecksParts
