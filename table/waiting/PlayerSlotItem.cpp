#include "table/waiting/PlayerSlotItem.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Ref;

PlayerSlotItem* PlayerSlotItem::Build(GameObject& parent, GameTeam team, std::int32_t seatIndex,
                                      platform::engine::Vector2 position) {
    auto& root = ViewParts::Rect(parent, "Slot", position, {220, 330});
    // Wakes once its parts are in place.
    root.SetActive(false);
    ViewParts::Picture(root, "Table/Waiting/SlotFrame");
    auto& character = ViewParts::Rect(root, "Character", {0, 40}, {180, 200});
    auto& characterImage = ViewParts::Picture(character, "");
    auto& avatar = ViewParts::Rect(root, "Avatar", {-70, 110}, {64, 64});
    auto& avatarImage = ViewParts::Picture(avatar, "");
    auto& badge = ViewParts::Rect(root, "Class", {70, 110}, {56, 56});
    auto& badgeImage = ViewParts::Picture(badge, "Table/Waiting/ClassBadge");
    auto& level = ViewParts::Text(badge, "", 26, {0, 0}, {56, 56}, Color::White());
    auto& name = ViewParts::Text(root, kFreeName, 30, {0, -120}, {210, 50}, Color::White());
    auto& button = ViewParts::PictureButton(root, "Take", "Table/Waiting/TakeSeat", {0, 40}, {120, 120});

    auto* item = root.AddComponent<PlayerSlotItem>();
    item->Team = team;
    item->SeatIndex = seatIndex;
    item->_characterImage = &characterImage;
    item->_avatarImage = &avatarImage;
    item->_classImage = &badgeImage;
    item->_levelText = &level;
    item->_nameText = &name;
    item->_button = &button;
    auto* animator = root.AddComponent<platform::anim::Animator>();
    if (auto controller = platform::assets::ControllerLoader().Load("Waiting/Slot"))
        animator->SetController(controller);
    item->_animator = animator;
    item->ShowPictures(false);
    root.SetActive(true);
    return item;
}

void PlayerSlotItem::Awake() {
    Ref<PlayerSlotItem> self(this);
    if (auto* b = _button.Get())
        clickToken_ = b->onClick.Add([self] {
            if (auto* item = self.Get()) item->OnClick.Invoke(*item);
        });
}

void PlayerSlotItem::OnDestroy() {
    if (auto* b = _button.Get()) b->onClick.Remove(clickToken_);
}

void PlayerSlotItem::ShowPictures(bool on) {
    if (auto* i = _characterImage.Get()) i->gameObject().SetActive(on);
    if (auto* i = _avatarImage.Get()) i->gameObject().SetActive(on);
    if (auto* i = _classImage.Get()) i->gameObject().SetActive(on);
}

void PlayerSlotItem::StartSearch() {
    if (searching_ || Data) return;
    searching_ = true;
    ShowPictures(true);
    if (auto* a = _animator.Get()) a->SetTrigger(kSearchTrigger);
    if (auto* t = _nameText.Get()) t->setText(kSearchingLookName);
}

void PlayerSlotItem::Setup(const PlayerExternalData* record, bool gameRunning, bool createBot,
                           bool friendlyGame, bool createEmpty, std::int32_t bossId) {
    auto& catalogue = SeatCatalogue::Of(world());
    auto picture = [](const Ref<platform::ui::Image>& ref, std::shared_ptr<platform::render::Sprite> sprite) {
        if (auto* image = ref.Get()) {
            // No picture for the id: nothing drawn rather than a blank card.
            image->color = sprite ? Color::White() : Color(1, 1, 1, 0);
            image->sprite = std::move(sprite);
        }
    };
    auto name = [this](const std::string& text, Color colour) {
        if (auto* t = _nameText.Get()) {
            t->setText(text);
            t->color = colour;
        }
    };
    auto level = [this](std::int32_t value) {
        if (auto* t = _levelText.Get()) t->setText(value >= 0 ? std::to_string(value) : std::string());
    };

    const bool wasSearching = searching_;
    if (record) {
        Data = *record;
        searching_ = false;
        ShowPictures(true);
        picture(_characterImage, catalogue.CharacterSprite(record->TruqueiroEquiped));
        picture(_avatarImage, catalogue.AvatarSprite(record->AvatarImage));
        level(record->TruqueiroLevel);
        const auto stops = catalogue.ColorFree(record->NickColorID);
        name(record->Name, stops.empty() ? Color::White() : stops.front());
    } else {
        Data.reset();
        if (createBot && !createEmpty) {
            const bool boss = bossId > 9999;
            ShowPictures(true);
            picture(_characterImage, catalogue.CharacterSprite(boss ? kBossCharacter : kBotCharacter));
            picture(_avatarImage, catalogue.AvatarSprite(kBotAvatar));
            level(-1);
            name(boss ? kBossName : kBotName, Color::White());
        } else {
            ShowPictures(false);
            name(wasSearching && !friendlyGame ? kSearchingName : kFreeName, Color::White());
        }
        // A later set-up of a seat that is still free reads vacant.
        searching_ = false;
    }
    if (auto* b = _button.Get())
        b->gameObject().SetActive(!Data && !gameRunning && friendlyGame && !wasSearching);
}

std::string PlayerSlotItem::NameText() const {
    auto* t = _nameText.Get();
    return t ? t->text() : std::string();
}

bool PlayerSlotItem::ButtonShown() const {
    auto* b = _button.Get();
    return b && b->gameObject().activeSelf();
}

}  // namespace Varnel::Games
