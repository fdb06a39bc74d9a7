/*
 * Lets the profile screens show a message panel and reach the world's seat catalogue for their
 * pictures.
 */
#include "menus/profile/ProfileParts.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "playerdata/records/VNProfileController.h"
#include "table/seats/SeatCatalogue.h"

namespace ProfileParts {

void ShowMessage(const std::string& header, const std::string& text) {
    auto* messages = VNTools::Messages();
    // Without a message service or a live panel, the text is dropped and the caller is not told.
    if (auto* panel = messages ? messages->panel.Get() : nullptr) panel->ShowResult(header, text);
}

Varnel::Games::ISeatCatalogue& Pictures(platform::engine::World& world) {
    return Varnel::Games::SeatCatalogue::Of(world);
}

}  // namespace ProfileParts
