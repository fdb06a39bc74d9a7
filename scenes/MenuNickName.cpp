/*
 * Builds the menu's profile header and name prompt, and turns a nick colour id into gradient
 * stops. The prompt is built on each call; when the records say the name can still be changed, it
 * also gets a component whose Start opens it. The colour lookup is handed to the header as a
 * function and reads the catalogue anew at each call.
 */
#include "scenes/MenuNickName.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "menus/LoginScreens.h"
#include "menus/NickNameView.h"
#include "menus/PerfilHeaderView.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/menu/MenuChain.h"
#include "scenes/TableCatalogue.h"

using platform::engine::Color;

namespace {

// Opens the prompt at the menu's first frame, over everything the menu built.
class FirstNamePrompt : public platform::engine::Component {
  public:
    platform::engine::Ref<ChangeNameGameView> prompt;
    void Start() override {
        auto* view = prompt.Get();
        if (!view) return;
        if (auto* back = VNTools::BackButton()) back->BlockReturn(true);
        view->Open();
    }
};

}  // namespace

std::vector<Color> MenuNickGradient(int nickColorId, bool premium) {
    std::vector<Color> stops;
    // Without a catalogue the result is empty, so callers must cope with no stops.
    auto* catalogue = DefinitionsController::Instance();
    if (!catalogue) return stops;
    const auto record = catalogue->gradientNames.GetValue(static_cast<GradientName>(nickColorId));
    // Text that ParseColour can't read is skipped, so the list can be shorter than the record's.
    for (const auto& text : premium ? record.ColorPremium : record.ColorFree)
        if (auto colour = TableCatalogue::ParseColour(text)) stops.push_back(*colour);
    return stops;
}

void BuildMenuNickName(platform::engine::World& world, platform::engine::GameObject& content,
                       MenuChain& chain) {
    auto* header = LoginScreens::BuildPerfilHeader(world, content);
    header->gradientStops = MenuNickGradient;
    // A menu item: under every panel and popup the menu opens.
    header->gameObject().SetSiblingIndex(0);
    auto* prompt = LoginScreens::BuildNamePrompt(world, content);
    prompt->perfilHeaderView = header;
    auto* records = VNTools::Get<IPlayerRecords>();
    // With no records, or no right to rename, the prompt stays built but unopened and the chain is
    // left as it was.
    if (!records || !records->GetUtilsBool(IPlayerRecords::GameUtilsBool::CanChangeName)) return;
    chain.StandDown();
    prompt->gameObject().AddComponent<FirstNamePrompt>()->prompt = prompt;
}
