/*
 * Runs the detail screen of one character: choosing and equipping a skin, switching golden mode,
 * and selecting a level on its road to see and claim the reward. Open stores the character,
 * LoadData fills the screen from it, and CheckOpenPanel borrows the main screen's figure and
 * clears the selection; CheckClosePanel gives the figure back. A tapped cell calls SetMainVisual,
 * which sets cellIndex and the reward row that the price, picture and info methods then read.
 * skinSelect counts from 0, while the records and the figure count skins from 1, hence the
 * repeated + 1.
 */
#include "menus/characters/PlayerDetailView.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/VNAds.h"
#include "framework/services/VNDataBase.h"
#include "framework/sound/VNSound.h"
#include "menus/MainCharacterView.h"
#include "menus/MenuParts.h"
#include "menus/characters/PlayerDetailParts.h"
#include "menus/characters/PlayersView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordBatch.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "table/seats/PlayerVisuals.h"
#include "table/voices/VoiceService.h"

using platform::engine::Color;
using platform::engine::Routine;
namespace ui = platform::ui;
namespace R = CharacterRules;
using MenuParts::Bind;
using MenuParts::CurrentUser;
using MenuParts::Definitions;
using MenuParts::PlaySound;
using PlayerDetailParts::CurrencyPicture;
using PlayerDetailParts::ShowButton;

namespace {

constexpr float kBalloonLift = 200;

// The figure's world units in canvas units on this screen, and the offset that stands it in the
// middle of its holder.
constexpr float kFigureScale = 110;
// In canvas units the offset comes to 110 across and -187 down, since the world offsets 1.0 and
// -1.7 are each multiplied by 110.
constexpr float kFigureX = 1.0f * kFigureScale;
constexpr float kFigureY = -1.7f * kFigureScale;
// The skin dots: [0] another skin, [1] the one shown.
const Color kSkinColours[2] = {Color::FromRgb(0x5A6478), Color::FromRgb(0xFFC83D)};

}  // namespace

// ---- PlayerDetailView

void PlayerDetailView::Awake() {
    Init();
    Bind(clicks_, _btnSelect.Get(), this, &PlayerDetailView::ClickSelect);
    Bind(clicks_, _nextSkin.Get(), this, &PlayerDetailView::NextSkin);
    Bind(clicks_, _previousSkin.Get(), this, &PlayerDetailView::PreviousSkin);
    Bind(clicks_, _goldenButton.Get(), this, &PlayerDetailView::ClickGoldenPlayer);
    Bind(clicks_, _btnBuy.Get(), this, &PlayerDetailView::ClickBuy);
    Bind(clicks_, _RewardVideoButton.Get(), this, &PlayerDetailView::RewardVideoButton);
    Bind(clicks_, _infoButton.Get(), this, &PlayerDetailView::OpenInfo);
    Bind(clicks_, _voicesButton.Get(), this, &PlayerDetailView::OpenVoices);
    if (auto* b = _balloon.Get()) b->SetActive(false);
}

void PlayerDetailView::Start() {
    ListenVideos();
}

// The video callbacks and button handlers point at this view, so both are detached before the base
// class tears down.
void PlayerDetailView::OnDestroy() {
    videoListener_.Reset();
    MenuParts::Unbind(clicks_);
    BaseView::OnDestroy();
}

// Runs at Start and again on each opening, so the listener is attached to whichever controller
// Videos returns at that moment.
void PlayerDetailView::ListenVideos() {
    videoListener_.Listen(
        Videos(), [this](std::int32_t id) { OnRewardedFinish(id); }, [this] { OnRewardedLoaded(); },
        [this](std::int32_t id) { OnRewardCanceled(id); });
}

// A service set on this view takes precedence over the shared one; Videos follows the same rule.
RewardService* PlayerDetailView::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

RewardVideoController* PlayerDetailView::Videos() const {
    if (auto* own = rewardVideo.Get()) return own;
    return VNAds::Reward();
}

// Returns the address of the profile's own entry, not a copy, so callers see current progress. It
// is null without a profile or before a character is chosen, and callers must check for that.
Radivuriri* PlayerDetailView::Record() const {
    auto* profile = VNTools::Profile();
    if (!profile || playerData.Player == RadivuririEnum::none) return nullptr;
    return &profile->GetTruqueiro(playerData.Player);
}

// playerData has to be replaced before LoadData, which reads everything it shows from it, and the
// screen is filled before it is shown.
void PlayerDetailView::Open(const PlayerData& data, PlayerButtonLayout* cell) {
    playerData = data;
    playerButtonLayout = cell;
    LoadData();
    Show();
}

void PlayerDetailView::LoadData() {
    CheckTruqueiroEquiped();
    auto* data = _scrollData.Get();
    // The list is built with its fixed number of levels only once; later openings keep it and just
    // refresh its cells.
    if (!dataLoaded && data) {
        data->Initialized(kLevels);
        dataLoaded = true;
    } else if (data) {
        // Visible cells show the character opened now.
        data->Reload();
    }
    auto* user = CurrentUser();
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    // Without a user no character id is matched on purpose: 0 stands for the equipped character
    // and skin 1 for its skin.
    const int equipped = user ? user->PreferencesData.TruqueiroEquiped : 0;
    const int equippedSkin = user ? user->PreferencesData.RadivurirIkinEquiped : 1;
    skinSelect = R::OpeningSkin(playerData.Player, equipped, equippedSkin);
    // A skin without a name of its own falls back to the first name, and a character with no names
    // shows an empty text. With two names, skinSelect 1 takes the second and skinSelect 2 goes
    // back to the first.
    if (auto* t = _nameText.Get())
        t->setText(skinSelect < static_cast<int>(playerData.Name.size()) ? playerData.Name[skinSelect]
                   : playerData.Name.empty()                             ? std::string()
                                                                         : playerData.Name.front());
    if (auto* t = _subtitleText.Get()) t->setText(playerData.Title);
    if (auto* t = _descText.Get()) t->setText(playerData.Desc);
    if (auto* t = _rarityText.Get()) t->setText(VNDefinitions::GetRarityName(playerData.Rarity));
    if (catalogue) {
        const auto rarity = catalogue->rarity.GetValue(playerData.Rarity);
        TrophyRoadView::SetPicture(_rarityImage.Get(), rarity.HeaderSprite, "", &sprites_);
        TrophyRoadView::SetPicture(_backgroundImage.Get(), rarity.PatternSprite, "", &sprites_);
    }
    // Owning skin 1 is what counts as owning the character. A missing profile leaves the lock
    // showing.
    if (auto* lock = _lockObj.Get())
        lock->SetActive(!(profile && profile->GetTruqueiroAvailable(playerData.Player, 1)));
    if (auto* t = _toUnlockText.Get()) t->setText(playerData.DescToUnlock);

    auto* db = VNTools::Db();
    skinsAvaiable = R::ReleasedSkins(playerData, db ? db->SeasonID : 0);
    const bool isEquipped = static_cast<int>(playerData.Player) == equipped;
    if (auto* figure = playerVisual.Get())
        figure->UpdatePlayerMenu(static_cast<int>(playerData.Player), isEquipped ? equippedSkin : 1);
    // With a single released skin there is nothing to step through, so the arrows and the dots go
    // away together.
    const bool arrows = skinsAvaiable > 1;
    ShowButton(_nextSkin.Get(), arrows);
    ShowButton(_previousSkin.Get(), arrows);
    if (auto* dots = _dotGroup.Get()) dots->SetActive(arrows);
    RedrawDots();
    CheckGoldenPlayer();
}

// Needs skinsAvaiable and skinSelect to be up to date. With 3 skins and skinSelect 1, dots 0 to 2
// are shown, dot 1 is highlighted and further dots are hidden.
void PlayerDetailView::RedrawDots() {
    for (int i = 0; i < static_cast<int>(_dots.size()); ++i)
        if (auto* dot = _dots[static_cast<std::size_t>(i)].Get()) {
            dot->gameObject().SetActive(i < skinsAvaiable);
            dot->color = kSkinColours[i == skinSelect ? 1 : 0];
        }
}

// Reads the current skinSelect, so it must run again whenever the shown skin changes. It asks
// separately whether the character (skin 1) and the shown skin are owned, since one can be owned
// without the other.
void PlayerDetailView::CheckTruqueiroEquiped() {
    auto* user = CurrentUser();
    auto* profile = VNTools::Profile();
    const bool isEquipped =
        user && static_cast<int>(playerData.Player) == user->PreferencesData.TruqueiroEquiped;
    const auto state =
        R::CheckEquip(isEquipped, user ? user->PreferencesData.RadivurirIkinEquiped : 0, skinSelect,
                      profile && profile->GetTruqueiroAvailable(playerData.Player, 1),
                      profile && profile->GetTruqueiroAvailable(playerData.Player, skinSelect + 1));
    if (auto* b = _btnSelect.Get()) b->setInteractable(state.interactable);
    if (auto* t = _equipText.Get()) t->setText(R::EquipText(state.label));
}

void PlayerDetailView::ClickSelect() {
    auto* profile = VNTools::Profile();
    auto* user = CurrentUser();
    // Ownership is checked again here, so equipping does not depend on the button's state having
    // been refreshed.
    if (!profile || !user || !profile->GetTruqueiroAvailable(playerData.Player, skinSelect + 1)) return;
    if (auto* s = VNTools::Sound()) s->StopShot();
    {
        // The inner block ends the batch before the main character is reloaded from the new
        // preference.
        RecordBatch batch(profile->writer());
        user->PreferencesData.SetTruqueiroEquiped(static_cast<int>(playerData.Player), skinSelect + 1);
    }
    if (auto* character = characterView.Get()) character->LoadCharacter();
    // Must be set before Hide: CheckClosePanel reads this flag to play the equip sound instead of
    // stopping the current one, then clears it.
    truqueiroEquipedSound = true;
    Hide(false);
}

// skinSelect is assigned first because the dots and the equip button are redrawn from it. A skin
// without its own name leaves the previous name on screen.
void PlayerDetailView::ShowSkin(int skin) {
    skinSelect = skin;
    if (auto* figure = playerVisual.Get())
        figure->UpdatePlayerMenu(static_cast<int>(playerData.Player), skin + 1);
    if (auto* t = _nameText.Get(); t && skin < static_cast<int>(playerData.Name.size()))
        t->setText(playerData.Name[skin]);
    RedrawDots();
    CheckTruqueiroEquiped();
}

void PlayerDetailView::NextSkin() {
    PlaySound(Sound::Button_click_in);
    ShowSkin(R::NextSkin(skinSelect, skinsAvaiable));
}

void PlayerDetailView::PreviousSkin() {
    PlaySound(Sound::Button_click_in);
    ShowSkin(R::PreviousSkin(skinSelect, skinsAvaiable));
}

// The button depends on this character's level, but the on or off text comes from one preference
// of the user, shared by all characters.
void PlayerDetailView::CheckGoldenPlayer() {
    auto* record = Record();
    auto* user = CurrentUser();
    ShowButton(_goldenButton.Get(), record && R::GoldenShown(record->Level));
    if (auto* t = _goldenText.Get())
        t->setText(R::GoldenText(user && user->PreferencesData.TruqueiroGoldenOn));
}

void PlayerDetailView::ClickGoldenPlayer() {
    auto* profile = VNTools::Profile();
    auto* user = CurrentUser();
    if (!profile || !user) return;
    // The new value is worked out once, so the sound and the stored preference agree.
    const bool on = !user->PreferencesData.TruqueiroGoldenOn;
    PlaySound(on ? Sound::Button_ok : Sound::Button_deny);
    {
        RecordBatch batch(profile->writer());
        user->PreferencesData.SetGoldenPlayer(on);
    }
    CheckGoldenPlayer();
}

void PlayerDetailView::SetMainVisual(int level, PlayerCellLayout* cell) {
    // While a claim is running the selection must stay put, because cellIndex, the reward row and
    // the cell describe the level being claimed.
    if (clickRewardStarted) return;
    auto* video = _RewardVideoButton.Get();
    // Disabled up front and enabled again below only if the video is offered for this level and
    // one is available.
    if (video) video->setInteractable(false);
    if (auto* figure = playerVisual.Get()) figure->gameObject().SetActive(true);
    cellLayout = cell;
    cellIndex = level;
    playerTrophyLevelsDef = VNDefinitions::GetCharacterReward(level);
    const auto& row = playerTrophyLevelsDef;
    const Catalogue* catalogue = Definitions();
    if (catalogue)
        TrophyRoadView::SetPicture(_currencyIcon.Get(), CurrencyPicture(*catalogue, row.currencie, 0), "",
                                   &sprites_);
    auto* profile = VNTools::Profile();
    auto* record = Record();
    const bool collected = record && record->GetReward(level).Collected;
    // Missing data counts as a balance of 0 and level 0, so the claim is judged as for a player
    // who has nothing.
    const auto claim = R::CheckClaim(level, collected, profile ? R::Balance(*profile, row.currencie) : 0, row,
                                     record ? record->Level : 0);
    if (auto* b = _btnBuy.Get()) b->setInteractable(claim.claimable);
    ShowButton(video, claim.videoShown);
    if (video && claim.videoShown) {
        auto* videos = Videos();
        video->setInteractable(videos && videos->Available());
    }
    const auto voice = R::VoiceOfLevel(level);
    // Only a voice reward plays a sample on selection, and an index of 0 or less means the level
    // has no voice.
    if (row.item == Itens::boxRadio && voice.index > 0) CallVoice(voice.clip, voice.index);
    CheckTextButton();
    ShowRewardPicture();
}

void PlayerDetailView::CheckTextButton() {
    auto* record = Record();
    // cellIndex is 0 while nothing is selected, and no record entry is asked for then.
    const bool collected = record && cellIndex > 0 && record->GetReward(cellIndex).Collected;
    if (auto* t = _priceText.Get()) t->setText(R::PriceLabel(collected, playerTrophyLevelsDef));
    if (auto* icon = _currencyIcon.Get())
        icon->gameObject().SetActive(R::PriceIconShown(collected, playerTrophyLevelsDef));
}

void PlayerDetailView::ShowRewardPicture() {
    auto* image = _rewardImage.Get();
    const Catalogue* catalogue = Definitions();
    if (!image || !catalogue) return;
    const auto& row = playerTrophyLevelsDef;
    // Level 1 has no reward to picture, and a character reward is left to the figure already on
    // screen.
    const bool hidden = cellIndex <= 1 || row.item == Itens::players;
    image->gameObject().SetActive(!hidden);
    if (hidden) return;
    std::string picture = catalogue->itens.GetValue(row.item).Sprite;
    // The large picture uses the currency's second image, whereas the cell picks its image by
    // idItem. CurrencyPicture falls back to the first if there is no second.
    if (row.item == Itens::beans) picture = CurrencyPicture(*catalogue, CurrenciesEnum::Beans, 1);
    if (row.item == Itens::coins) picture = CurrencyPicture(*catalogue, CurrenciesEnum::Coins, 1);
    if (row.item == Itens::avatarImage && !playerData.AvatarImage.empty())
        picture = playerData.AvatarImage.front();
    TrophyRoadView::SetPicture(image, picture, "", &sprites_);
}

void PlayerDetailView::OpenInfo() {
    auto* info = VNTools::Get<IItemInfo>();
    if (!info || cellIndex <= 1) return;
    const auto& row = playerTrophyLevelsDef;
    // Currencies pass idItem in both id and aux, and an avatar passes the character's id because
    // its picture belongs to the character. Other items pass idItem alone.
    int id = row.idItem, aux = 0;
    if (row.item == Itens::beans || row.item == Itens::coins) aux = row.idItem;
    if (row.item == Itens::avatarImage) id = static_cast<int>(playerData.Player);
    info->ShowItem(row.item, id, aux, 0);
}

void PlayerDetailView::OpenVoices() {
    PlaySound(Sound::Button_click_in);
    if (auto* list = VNTools::Get<IVoiceList>()) list->Open(*this);
}

// Sound, speaking animation and balloon are independent: a line with text but no clip still shows
// its balloon.
void PlayerDetailView::CallVoice(VoiceClip clip, int index) {
    auto* v = voices.Get();
    if (!v) return;
    const int id = static_cast<int>(playerData.Player);
    if (auto clipData = v->GetClip(id, clip, index))
        if (auto* sound = VNTools::Sound()) sound->PlayVoiceShot(clipData);
    const float seconds = v->GetClipLength(id, clip, index);
    const std::string text = v->GetClipText(id, clip, index);
    PlayAnimSpeak(seconds);
    // Short lines stay readable for at least 1.5 seconds: a 0.8 second clip keeps the balloon for
    // 1.5, a 3 second clip for 3.
    if (!text.empty()) ActiveBalloon(text, std::max(seconds, 1.5f));
}

void PlayerDetailView::ActiveBalloon(const std::string& text, float seconds) {
    if (auto* t = _balloonText.Get()) t->setText(text);
    if (auto* b = _balloon.Get()) b->SetActive(true);
    StartRoutine(CloseBalloon(seconds));
}

Routine PlayerDetailView::CloseBalloon(float seconds) {
    // A later balloon cancels this close.
    const auto show = ++balloonShow_;
    co_await platform::engine::WaitForSeconds{seconds};
    // If a second balloon opens while the first is waiting, the counter moves from 1 to 2; the
    // first routine wakes holding 1 and leaves the balloon to the second.
    if (show != balloonShow_) co_return;
    if (auto* b = _balloon.Get()) b->SetActive(false);
}

void PlayerDetailView::PlayAnimSpeak(float seconds) {
    // A length of zero or less, as when there is nothing to play, starts no animation.
    if (auto* figure = playerVisual.Get(); figure && seconds > 0) figure->SpeakAnim(seconds);
}

// Moves the figure's parts between the left panel and the front layer.
void PlayerDetailView::RaiseFigure(bool front) {
    auto* layer = frontLayer_.Get();
    auto* frontLeft = frontLeft_.Get();
    auto* left = leftPanel_.Get();
    // Repeating the current state must do nothing, because the balloon is shifted relative to
    // where it stands: raising twice would lift it by 400, and one lowering would take back only
    // 200.
    if (!layer || !frontLeft || !left || front == raised_) return;
    // In sibling order, so that each part goes back to its own place.
    for (auto& [ref, index] : raisedParts_) {
        auto* part = ref.Get();
        if (!part) continue;
        part->SetParent(front ? frontLeft : left);
        if (!front) part->SetSiblingIndex(index);
    }
    // Above the list's first rows, left of the figure.
    if (auto* balloon = _balloon.Get())
        if (auto* rect = balloon->GetComponent<ui::RectTransform>()) {
            auto at = rect->anchoredPosition();
            rect->setAnchoredPosition({at.x, at.y + (front ? kBalloonLift : -kBalloonLift)});
        }
    // The last sibling is drawn over the others, which puts the raised parts in front of the list.
    if (front) layer->SetAsLastSibling();
    raised_ = front;
}

void PlayerDetailView::SetCharacterNumberLayer(int order) {
    RaiseFigure(order > kFigureOrder);
    auto* figure = playerVisual.Get();
    auto* holder = rectPlayerDetail.Get();
    // The figure is placed only while borrowed, so a call outside an opening cannot pull it away
    // from the main screen. Scale and position are set after the parent because they are relative
    // to it.
    if (figure && holder && borrowed_) {
        figure->SetTransformParent(holder->transform(), order);
        figure->transform().setLocalScale({kFigureScale, kFigureScale, 1});
        figure->transform().setLocalPosition({kFigureX, kFigureY, 0});
    }
}

void PlayerDetailView::CheckOpenPanel() {
    ListenVideos();
    if (!playerVisual.Get())
        if (auto* character = characterView.Get()) playerVisual = character->playerVisuals;
    if (auto* figure = playerVisual.Get(); figure && rectPlayerDetail.Get()) {
        // The home place is saved once per loan. Saving it again while the figure stands here
        // would record this screen as its home, and closing would never return it.
        if (!borrowed_) {
            auto* parent = figure->gameObject().transform().parent();
            figureHome_ = parent ? &parent->gameObject() : nullptr;
            figureHomePosition_ = figure->transform().localPosition();
            figureHomeScale_ = figure->transform().localScale();
            figureHomeLayer_ = figure->baseLayer;
            borrowed_ = true;
        }
        // borrowed_ must already be true here, or the figure would not be moved into the holder.
        SetCharacterNumberLayer(kFigureOrder);
        auto* user = CurrentUser();
        const bool isEquipped =
            user && static_cast<int>(playerData.Player) == user->PreferencesData.TruqueiroEquiped;
        figure->UpdatePlayerMenu(static_cast<int>(playerData.Player),
                                 isEquipped ? user->PreferencesData.RadivurirIkinEquiped : skinSelect + 1);
    }
    CheckTruqueiroEquiped();
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(TitleHeader, headerAlign, showCurrencies);
    CallVoice(VoiceClip::War, 0);
    // Nothing is selected until a level is tapped.
    cellIndex = 0;
    playerTrophyLevelsDef = {};
    if (auto* b = _btnBuy.Get()) b->setInteractable(false);
    ShowButton(_RewardVideoButton.Get(), false);
    if (auto* t = _priceText.Get()) t->setText("");
    if (auto* icon = _currencyIcon.Get()) icon->gameObject().SetActive(false);
    if (auto* image = _rewardImage.Get()) image->gameObject().SetActive(false);
}

void PlayerDetailView::CheckClosePanel() {
    if (truqueiroEquipedSound)
        PlaySound(Sound::Truqueiro_equip);
    else if (auto* s = VNTools::Sound())
        s->StopShot();
    truqueiroEquipedSound = false;
    // A video still running pays its level when it ends; taps are never held by it after this.
    clickRewardStarted = false;
    // Moving the counter on makes a waiting CloseBalloon give up, so it cannot hide a balloon
    // shown after the screen is opened again.
    ++balloonShow_;
    if (auto* b = _balloon.Get()) b->SetActive(false);
    if (auto* figure = playerVisual.Get(); figure && borrowed_) {
        // If the home object is gone the figure stays where it is, but the loan still ends, so the
        // next opening records a fresh home.
        if (auto* home = figureHome_.Get()) {
            figure->SetTransformParent(home->transform(), figureHomeLayer_);
            figure->transform().setLocalScale(figureHomeScale_);
            figure->transform().setLocalPosition(figureHomePosition_);
        }
        borrowed_ = false;
        auto* user = CurrentUser();
        // The figure may be showing a skin that was only browsed, so it goes back to the equipped
        // character and skin.
        if (user)
            figure->UpdatePlayerMenu(user->PreferencesData.TruqueiroEquiped,
                                     user->PreferencesData.RadivurirIkinEquiped);
    }
    RaiseFigure(false);
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
}
