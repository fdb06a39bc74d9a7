/*
 * Builds and draws one player slot: character, avatar, class badge, level, name and a button to
 * take the seat. Setup is the centre: it stores the record, hides what the last occupant left,
 * then fills the slot for a player, a bot or nobody, and sets the name last. StartSearch,
 * FoundSearch and ResetSearch drive the animator, and the flags alreadySearching and filledOnce
 * carry the state between calls. A click is passed on through OnClick with the item itself, so the
 * listener decides what taking the seat means.
 */
#include "table/waiting/PlayerSlotItem.h"

#include <algorithm>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"
#include "table/results/ResultsCatalogue.h"
#include "table/seats/NickText.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Ref;

namespace {

// A reference with nothing behind it is skipped, so a part that Build leaves unset, such as
// _avatarImage2, needs no check by the callers.
void Show(const Ref<platform::ui::Image>& ref, bool on) {
    if (auto* image = ref.Get()) image->gameObject().SetActive(on);
}

// Can hide a part but does not turn one on, so callers use Show first. In the other order, a part
// without a picture would be shown again.
void SetPicture(const Ref<platform::ui::Image>& ref, std::shared_ptr<platform::render::Sprite> sprite) {
    if (auto* image = ref.Get()) {
        // No picture for the id: the part is hidden rather than drawn as a blank card.
        if (!sprite) image->gameObject().SetActive(false);
        image->color = Color::White();
        image->sprite = std::move(sprite);
    }
}

}  // namespace

PlayerSlotItem* PlayerSlotItem::Build(GameObject& parent, GameTeam team, std::int32_t seatIndex,
                                      platform::engine::Vector2 position) {
    // Named by seat, so each can be found on its own.
    auto& root = ViewParts::Rect(
        parent, "Seat" + std::to_string(static_cast<int>(team)) + "-" + std::to_string(seatIndex), position,
        {220, 330});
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
    // If no controller loads, the animator stays without one and the slot is still built.
    if (auto controller = platform::assets::ControllerLoader().Load("Waiting/Slot"))
        animator->SetController(controller);
    item->_animator = animator;
    // Hidden until a search or Setup has something to show in them.
    for (auto* part : {&characterImage, &avatarImage, &badgeImage}) part->gameObject().SetActive(false);
    root.SetActive(true);
    return item;
}

void PlayerSlotItem::Awake() {
    // The handler holds a reference instead of the bare pointer, so a click that comes after the
    // item is gone finds nothing and returns.
    Ref<PlayerSlotItem> self(this);
    if (auto* b = _button.Get())
        clickToken_ = b->onClick.Add([self] {
            auto* item = self.Get();
            if (!item) return;
            if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
            item->OnClick.Invoke(*item);
        });
}

void PlayerSlotItem::OnDestroy() {
    if (auto* b = _button.Get()) b->onClick.Remove(clickToken_);
}

int PlayerSlotItem::SceneId() const {
    return world().scenes().activeScene().index;
}

// `cancelled` is the trigger of the opposite look, withdrawn so that the two are not pending
// together.
void PlayerSlotItem::SetTrigger(const char* trigger, const char* cancelled) {
    auto* animator = _animator.Get();
    if (!animator) return;
    // Set in one frame, the later of the two is the look that stays.
    animator->ResetTrigger(cancelled);
    animator->SetTrigger(trigger);
}

void PlayerSlotItem::StartSearch() {
    // A slot that holds a record does not search; Setup without a record clears Data first.
    if (alreadySearching || Data) return;
    Show(_avatarImage, true);
    Show(_avatarImage2, true);
    // While this is set, Setup leaves the parts as they are and keeps the take button hidden.
    alreadySearching = true;
    if (auto* a = _animator.Get()) a->SetTrigger(kSearchTrigger);
    if (auto* t = _nameText.Get()) t->setText(kSearchingLookName);
}

void PlayerSlotItem::FoundSearch() {
    // Remembers that there is a found look to leave, which ResetSearch checks.
    filledOnce = true;
    SetTrigger(kFoundTrigger, kResetTrigger);
}

void PlayerSlotItem::ResetSearch() {
    alreadySearching = false;
    // The reset look plays once for each fill, so setting up an empty slot again does not replay
    // it. The search flag is cleared even without an animator.
    if (_animator.Get() && filledOnce) {
        filledOnce = false;
        SetTrigger(kResetTrigger, kFoundTrigger);
    }
}

// A record takes precedence over createBot, and createBot over createEmpty. `gameRunning` affects
// only the take button, and `bossId` is read only for a bot.
void PlayerSlotItem::Setup(const PlayerExternalData* record, bool gameRunning, bool createBot,
                           bool friendlyGame, bool createEmpty, std::int32_t bossId) {
    auto& catalogue = SeatCatalogue::Of(world());
    const auto pictures =
        SceneId() == static_cast<int>(TrucoScene::MENU) ? CharacterPictures::Menu : CharacterPictures::Match;

    // Data keeps its own copy, so the caller's record need not outlive the call.
    if (record)
        Data = *record;
    else
        Data.reset();
    // Has to come before the search flag is read below: a friendly seat whose player left then
    // gets its free name and its button back in this same call.
    if (!record && friendlyGame) ResetSearch();

    // Starts from a blank slot, and each branch below turns on only what it needs. A search in
    // progress keeps its avatars visible.
    if (!alreadySearching) {
        Show(_avatarImage, false);
        Show(_avatarImage2, false);
        Show(_characterImage, false);
        Show(_classImage, false);
    }
    std::string name = alreadySearching ? kSearchingName : kFreeName;
    if (auto* b = _button.Get())
        b->gameObject().SetActive(!record && !gameRunning && friendlyGame && !alreadySearching);

    // The default for bots and free seats; a record replaces it.
    auto gradient = catalogue.ColorFree(kWhiteNameColour);
    if (record) {
        filledOnce = true;
        Show(_characterImage, true);
        Show(_classImage, true);
        // Skins count from 1; a skin the character lacks shows its first picture.
        const std::int32_t skin = record->RadivurirIkin >= 1 ? record->RadivurirIkin - 1 : -1;
        // Skin 1 becomes index 0 and skin 3 becomes 2; 0 or less becomes -1, which leaves the
        // choice to the catalogue.
        SetPicture(_characterImage, catalogue.CharacterPicture(record->TruqueiroEquiped, skin, pictures));
        Show(_avatarImage, true);
        SetPicture(_avatarImage, catalogue.AvatarSprite(record->AvatarImage));
        if (auto* t = _levelText.Get()) t->setText(std::to_string(record->TruqueiroLevel));
        // The level is clamped only for the badge: level 0 takes the class of level 1 and anything
        // above kMaxLevel that of kMaxLevel, while the label shows the number as stored.
        auto& classes = ResultsCatalogue::Of(world());
        SetPicture(_classImage, classes.ClassSprite(classes.ClassLevel(
                                    std::clamp(record->TruqueiroLevel, 1, IResultsCatalogue::kMaxLevel))));
        // The same colour id is looked up in the premium or the free set, depending on the tier.
        gradient = record->PremiumTier == kPremiumTier ? catalogue.ColorPremium(record->NickColorID)
                                                       : catalogue.ColorFree(record->NickColorID);
        FoundSearch();
        name = NickText::Shown(record->Name);
    } else if (createBot) {
        // Any id below kFirstBossId means an ordinary bot.
        const bool boss = bossId >= kFirstBossId;
        FoundSearch();
        Show(_characterImage, true);
        SetPicture(_characterImage,
                   catalogue.CharacterPicture(boss ? kBossCharacter : kBotCharacter, 0, pictures));
        for (auto* avatar : {&_avatarImage, &_avatarImage2}) {
            Show(*avatar, true);
            SetPicture(*avatar, catalogue.AvatarSprite(kBotAvatar));
        }
        name = boss ? kBossName : kBotName;
    } else {
        ResetSearch();
        if (createEmpty) {
            Show(_characterImage, true);
            SetPicture(_characterImage, catalogue.CharacterPicture(kVacantCharacter, 0, pictures));
            // Set again because the name chosen above may still be the searching one, and the
            // search has just been ended.
            name = kFreeName;
        } else {
            Show(_classImage, false);
            Show(_characterImage, false);
        }
    }
    if (auto* t = _nameText.Get()) {
        t->setText(std::move(name));
        t->color = Color::White();
        // Only the ends of the list are used: of three colours, the middle one is dropped. An
        // empty list gets a default gradient, as front() and back() need at least one colour.
        t->setGradient(gradient.empty()
                           ? platform::render::TextGradient{}
                           : platform::render::TextGradient::Horizontal(gradient.front(), gradient.back()));
    }
}

// Changes the look only: Data, the search flags, the avatars and the animator stay as they were.
void PlayerSlotItem::ResetSlotWithBots() {
    Show(_classImage, false);
    Show(_characterImage, false);
    if (auto* t = _nameText.Get()) t->setText(kFreeName);
}

std::string PlayerSlotItem::NameText() const {
    // Without a label the answer is an empty string.
    auto* t = _nameText.Get();
    return t ? t->text() : std::string();
}

bool PlayerSlotItem::ButtonShown() const {
    auto* b = _button.Get();
    return b && b->gameObject().activeSelf();
}

}  // namespace Varnel::Games
