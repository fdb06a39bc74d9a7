/*
 * Fills the menu's character panel from the equipped character's record. ShownFor turns a level
 * and its experience into bar values, class and text without touching any state;
 * CheckExperienceSlider reads the records and puts that result on whichever widgets are set. A
 * refresh comes from Start, from the character event while the component is enabled, or from a
 * direct call.
 */
#include "menus/MainCharacterView.h"

#include <algorithm>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/widgets/SliderVN.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/VNProfileController.h"
#include "table/seats/PlayerVisuals.h"

MainCharacterView::Shown MainCharacterView::ShownFor(int level, int experience) {
    // A damaged record's level reads as the first.
    level = std::max(level, 1);
    // Returns before level + 1 is looked up, which would go past the top level. The values 1 of 1
    // fill the bar, and a level of 40 shows the class of level 35.
    if (level >= kMaxLevel) return {1, 1, VNDefinitions::GetCharacterReward(kMaxLevel).classLevel, "MAX"};
    const int required = VNDefinitions::GetCharacterReward(level + 1).requiredPoints;
    return {experience, required, VNDefinitions::GetCharacterReward(level).classLevel,
            std::to_string(experience) + "/" + std::to_string(required)};
}

void MainCharacterView::Awake() {
    VNTools::Register<IMainCharacterView>(this);
}

void MainCharacterView::OnDestroy() {
    VNTools::Unregister<IMainCharacterView>(this);
}

void MainCharacterView::Start() {
    for (auto& ref : _AvatarButton)
        if (auto* button = ref.Get())
            button->onClick.Add([this] {
                // Tested at the click, not in Start, so the callback may be set or replaced later.
                if (openOwnProfile) openOwnProfile();
            });
    LoadCharacter();
}

void MainCharacterView::OnEnable() {
    if (auto* events = VNTools::ActionEvents()) {
        // Keeps the object the handler was added to, so that OnDisable removes it from that same
        // one. The handler captures this and must not stay behind.
        events_ = events;
        characterToken_ = events->OnUpdateCharacterMainMenu.Add([this] { LoadCharacter(); });
    }
}

void MainCharacterView::OnDisable() {
    if (auto* events = events_.Get()) events->OnUpdateCharacterMainMenu.Remove(characterToken_);
    events_ = nullptr;
}

// Without a user the figure is left as it is, but the bar is still refreshed from the fallback
// values.
void MainCharacterView::LoadCharacter() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (auto* figure = playerVisuals.Get(); figure && user)
        figure->UpdatePlayerMenu(user->PreferencesData.TruqueiroEquiped,
                                 user->PreferencesData.RadivurirIkinEquiped);
    CheckExperienceSlider();
}

void MainCharacterView::CheckExperienceSlider() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    auto* records = VNTools::Get<IPlayerRecords>();
    const int equipped = user ? user->PreferencesData.TruqueiroEquiped : 0;
    const int level = records ? records->GetTruqueiroLevel(equipped) : 1;
    const auto shown = ShownFor(level, records ? records->GetTruqueiroExperience(equipped) : 0);
    if (auto* image = _classImage.Get()) {
        auto* definitions = VNTools::Definitions();
        image->sprite = definitions ? definitions->GetClassSprite(shown.classLevel) : nullptr;
    }
    if (auto* slider = _sliderExp.Get())
        slider->UpdateSlider(static_cast<float>(shown.experience), static_cast<float>(shown.required), 0);
    if (auto* label = _levelText.Get()) label->setText(std::to_string(level));
    if (auto* label = _expText.Get()) label->setText(shown.text);
}
