/*
 * Draws the player's own header from the loaded record: avatar, social picture and nick.
 * UpdatePerfil() runs at Start() and again whenever a caller has changed the record, such as the
 * name prompt. Without a record it leaves the header as it was.
 */
#include "menus/PerfilHeaderView.h"

#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/RichText.h"
#include "platform/render/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "table/seats/NickText.h"
#include "table/seats/SeatCatalogue.h"

void PerfilHeaderView::UpdatePerfil() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (!user) return;
    const int avatar = static_cast<int>(user->AvatarID);
    // An avatar number with no sprite in the catalogue keeps the picture already shown.
    if (auto* image = _avatarImage.Get())
        if (auto sprite = Varnel::Games::SeatCatalogue::Of(world()).AvatarSprite(avatar))
            image->sprite = sprite;
    if (auto* social = _facebookImage.Get()) social->SetActive(avatar == kSocialAvatar);
    if (auto* name = _nameText.Get()) {
        // Cut first and escaped second, so the cut counts the nick's own characters and cannot
        // split an escape.
        name->setText(
            platform::render::EscapeRichText(Varnel::Games::NickText::Cut(user->NickName, kShownNick)));
        const auto stops = gradientStops ? gradientStops(user->NickColorID, user->PremiumTier == 1)
                                         : std::vector<platform::engine::Color>{};
        // Just the first and last stops are used; a single stop gives one colour from end to end.
        name->setGradient(stops.empty()
                              ? platform::render::TextGradient{}
                              : platform::render::TextGradient::Horizontal(stops.front(), stops.back()));
    }
}
