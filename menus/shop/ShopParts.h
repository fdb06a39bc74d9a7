#pragma once
#include <string>

#include "framework/sound/Sound.h"
#include "menus/MenuParts.h"
#include "menus/shop/ShopRules.h"
#include "menus/shop/ShopSales.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

struct Catalogue;
class VNProfileController;

// What the shop's sales, panels and page share: the pictures of currencies and items, what the player
// owns and what a purchase may grant.
namespace ShopParts {

std::string CurrencyPicture(const Catalogue& catalogue, CurrenciesEnum currency, int index = 0);
// The generated icons stand in for catalogue pictures the build has not got.
std::string FallbackOf(CurrenciesEnum currency);
std::string FallbackOf(Itens kind);
ShopRules::Ownership PlayerOwnership(VNProfileController& profile, const Catalogue& catalogue);
// Whether the catalogue holds what a purchase grants: a grant it refuses would leave the price paid
// for nothing.
bool Grantable(const Catalogue& catalogue, Itens kind, int id);

}  // namespace ShopParts
