#pragma once
#include <string>

#include "playerdata/catalogue/CatalogueEnums.h"

// The shared item information popup (registered as IItemInfo). auxItem is the picture index of a
// currency, character or skin picture, and the deck of a backDeck.
class IItemInfo {
  public:
    virtual ~IItemInfo() = default;
    virtual void ShowItem(Itens kind, int idItem, int auxItem, int itemAmount) = 0;
};

// The shop, as the progression screens open it (registered as IShoppingView).
class IShoppingView {
  public:
    virtual ~IShoppingView() = default;
    // Opens the shop without the opening sound (a panel is about to open over it).
    virtual void ShowWithoutSound() = 0;
    // The shop's title on the top bar ("LOJA"), pushed back when a panel over it closes.
    virtual std::string TitleHeader() const = 0;
};
