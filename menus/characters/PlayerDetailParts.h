#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/sound/Sound.h"
#include "menus/MenuParts.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "playerdata/catalogue/CatalogueRecords.h"

struct Catalogue;
class User;

// What the character detail screen and its level cells share.
namespace PlayerDetailParts {

// The cell button's colours: [0] locked and collected, [1] to collect.
extern const platform::engine::Color kButtonColours[2];

// The currency's picture `index` (its first when out of range).
std::string CurrencyPicture(const Catalogue& catalogue, CurrenciesEnum currency, int index);

void ShowButton(platform::ui::Button* button, bool shown);

}  // namespace PlayerDetailParts
