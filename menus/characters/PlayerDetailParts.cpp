/*
 * Holds the small helpers that the detail screen and its level cells both draw with, so that
 * colours and currency pictures match.
 */
#include "menus/characters/PlayerDetailParts.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/characters/PlayerDetailView.h"
#include "platform/ui/Button.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/User.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Color;
namespace ui = platform::ui;

namespace PlayerDetailParts {

// The header's extern declaration gives this const array external linkage; without it the array
// would be local to this source file.
const Color kButtonColours[2] = {Color::FromRgb(0x1E2838), Color::FromRgb(0x2E7D4F)};

std::string CurrencyPicture(const Catalogue& catalogue, CurrenciesEnum currency, int index) {
    const auto data = catalogue.currencies.GetValue(currency);
    // No pictures gives an empty name, which also keeps the fallback to index 0 below from reading
    // an empty list.
    if (data.Sprite.empty()) return {};
    if (index < 0 || index >= static_cast<int>(data.Sprite.size())) index = 0;
    return data.Sprite[static_cast<std::size_t>(index)];
}

void ShowButton(ui::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

}  // namespace PlayerDetailParts
