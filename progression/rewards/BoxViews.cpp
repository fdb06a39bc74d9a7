/*
 * Fills and animates the boxes that reveal granted rewards on the rewards panel. A box's Show
 * activates it, looks the item up in the catalogue through the panel's service, and sets its
 * pictures and texts. The records already hold the reward by then, so the character and card boxes
 * work out the state before it and let the slider count forward from there. Those two listen to
 * the slider's events between OnEnable and OnDisable. The player box instead starts a routine that
 * asks the panel for the next item when its time is up. Widget references are tested before use,
 * so an unset one is skipped.
 */
#include "progression/rewards/BoxViews.h"

#include <algorithm>
#include <numeric>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/RewardsView.h"
#include "progression/rewards/SmartPoints.h"

using platform::engine::Color;
using platform::engine::Ref;

namespace {
void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

// An empty path gives a null sprite without asking the loader.
std::shared_ptr<platform::render::Sprite> Picture(const std::string& path) {
    return path.empty() ? nullptr : platform::assets::SpriteLoader().Load(path);
}

// An empty path clears the sprite, so a box used again does not keep the picture of the item
// before.
void SetPicture(const Ref<platform::ui::Image>& image, const std::string& path) {
    if (auto* i = image.Get()) i->sprite = Picture(path);
}

void SetText(const Ref<platform::ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) l->setText(text);
}

void SetActive(const Ref<platform::engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// An entry of a list, the first when the index is out of it.
std::string EntryOrFirst(const std::vector<std::string>& list, long long index) {
    // Only emptiness is tested, so an entry that is present but blank falls back to the first one
    // too.
    auto at = EntryOrEmpty(list, index);
    return at.empty() ? EntryOrEmpty(list, 0) : at;
}
}  // namespace

// Null when the panel is gone. The Show methods then go on with default data instead of stopping.
RewardService* BoxViewBase::Service() const {
    auto* view = rewards.Get();
    return view ? view->Service() : nullptr;
}

// --- CharacterBoxView

std::string CharacterBoxView::LevelText(int level) {
    return level >= SmartPoints::kMaxLevel ? std::string(RewardTexts::kMaxLevel) : std::to_string(level);
}

// The slider is remembered in listened_, so that OnDisable takes the listeners off the same object
// even if the slider field has been given another one meanwhile.
void CharacterBoxView::OnEnable() {
    if (auto* s = slider.Get()) {
        listened_ = s;
        levelUpToken_ = s->LevelUp.Add([this] { UpdateClassLevel(); });
        // The bar counts in float steps and may fall short of the last level: the end shows the
        // level the records hold.
        finishToken_ = s->FinishAnim.Add([this] { ShowLevel(levelsGained_); });
    }
}

void CharacterBoxView::OnDisable() {
    if (auto* s = listened_.Get()) {
        s->LevelUp.Remove(levelUpToken_);
        s->FinishAnim.Remove(finishToken_);
    }
    listened_ = {};
}

// The level is clamped at the top before the lookup. Without definitions the picture is cleared
// rather than left at the old class.
void CharacterBoxView::SetClassPicture(int level) {
    auto* image = _PlayerClassImage.Get();
    auto* definitions = VNTools::Definitions();
    if (!image) return;
    const int cls = VNDefinitions::GetCharacterReward(std::min(level, SmartPoints::kMaxLevel)).classLevel;
    image->sprite = definitions ? definitions->GetClassSprite(cls) : nullptr;
}

// OnEnable hooks the slider's events, so the box is activated before the bar is started. The gain
// label shows the full amount, while auxPoints may be cut further down to what the bar can count.
void CharacterBoxView::Show(const ItensToAdd& item) {
    gameObject().SetActive(true);
    auto* service = Service();
    const auto character = static_cast<RadivuririEnum>(item.idItem);
    const PlayerData data = service ? service->catalogue().players.GetValue(character) : PlayerData{};
    SetActive(_UpgradeObject, false);
    auxPoints = item.amount;
    SetPicture(_PlayerImage, item.sprItem);
    SetText(_PlayerName, EntryOrEmpty(data.Name, 0));
    SetText(_ExperienceWon, platform::engine::Format(RewardTexts::kGained, item.amount));
    // The records hold the points already: count from where the character stood before them.
    playerLevel = item.fromLevel;
    levelsGained_ = 0;
    const int current = item.fromExperience;
    auto* bar = slider.Get();
    if (bar) bar->StopAnim();
    SetText(_PlayerRanking, LevelText(playerLevel));
    SetClassPicture(playerLevel);
    // From here on no level is left to fill: the bar gets a fixed state, nothing animates, and
    // auxPoints keeps the full amount (10 points at level 35 stay 10).
    if (playerLevel > SmartPoints::kLastLevelWithPoints) {
        requiredExp.clear();
        if (bar) bar->UpdateSlider(1, 0);
        return;
    }
    // The points are cut to the sum of the listed requirements, because the bar has no step to
    // fill beyond them. With 100000 points from level 1 the count ends at level 6. The sum is
    // taken as long long so that it cannot overflow int.
    requiredExp = SmartPoints::NextRequirements(playerLevel);
    const long long cap = std::accumulate(requiredExp.begin(), requiredExp.end(), 0LL);
    auxPoints = static_cast<std::int32_t>(std::min<long long>(auxPoints, cap));
    if (!bar) return;
    // UpdateClassLevel reads this counter as the levels gained since Show, so a count left from an
    // earlier item would be added to the new character's level.
    bar->levelUps = 0;
    // front() needs at least one requirement, which is why the levels without any have returned
    // above.
    bar->UpdateSlider(current, requiredExp.front());
    bar->FeedSlider(current, auxPoints, requiredExp);
    // The first value of the result is the number of levels gained. It is kept for the FinishAnim
    // listener, which sets the final level from it instead of from the bar's own count.
    levelsGained_ =
        bar->SetAnimation(_PlayerExperience.Get(), Sound::Truqueiro_receive, kSecondsPerStep, true)[0];
}

void CharacterBoxView::UpdateClassLevel() {
    PlaySound(Sound::Truqueiro_points_up);
    ShowLevel(slider ? slider.Get()->levelUps : 0);
}

// Counts from the level before the reward, not from the last one shown, so calling it again with
// the same gain changes nothing. From level 33 a gain of 2 gives 35, shown as the maximum text.
// The upgrade mark is only switched on here; Show switches it off.
void CharacterBoxView::ShowLevel(int gained) {
    const int level = std::min(playerLevel + gained, SmartPoints::kMaxLevel);
    SetText(_PlayerRanking, LevelText(level));
    if (gained >= 1) SetActive(_UpgradeObject, true);
    SetClassPicture(level);
}

// --- ItensBoxView

std::string ItensBoxView::AmountText(Itens kind, std::int32_t amount) {
    switch (kind) {
        case Itens::avatarImage:
            return RewardTexts::kItemBoxNewAvatar;
        case Itens::boxRadio:
            return RewardTexts::kItemBoxNewVoice;
        case Itens::events:
            return RewardTexts::kItemBoxNewGameMode;
        case Itens::goldenPlayer:
            return RewardTexts::kItemBoxTruqueiroMaster;
        case Itens::missions:
            return RewardTexts::kItemBoxMissionUnlocked;
        default:
            return std::to_string(amount);
    }
}

// A kind not listed here gets the Generic pattern, and with it the default colour of PatternColor.
ItemPattern ItensBoxView::PatternOf(Itens kind) {
    switch (kind) {
        case Itens::boxNormal:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::boxPuzzleLevel:
        case Itens::boxPuzzlePlayer:
            return ItemPattern::Box;
        case Itens::puzzlePoints:
        case Itens::backgroundPuzzlePoints:
            return ItemPattern::Puzzle;
        case Itens::coins:
            return ItemPattern::Coins;
        case Itens::beans:
            return ItemPattern::Beans;
        default:
            return ItemPattern::Generic;
    }
}

Color ItensBoxView::PatternColor(ItemPattern pattern) {
    switch (pattern) {
        case ItemPattern::Box:
            return Color::FromRgb(0x6A3FA0);
        case ItemPattern::Puzzle:
            return Color::FromRgb(0x2F7D6D);
        case ItemPattern::Coins:
            return Color::FromRgb(0x7A4E08);
        case ItemPattern::Beans:
            return Color::FromRgb(0x3E8E3A);
        default:
            return Color::FromRgb(0x2B4A6F);
    }
}

void ItensBoxView::Show(const ItensToAdd& item) {
    pattern = ItemPattern::Generic;
    gameObject().SetActive(true);
    SetPicture(_itemImg, item.sprItem);
    auto* service = Service();
    // Without a service the name is blanked, so the previous item's name does not stay on screen.
    SetText(_nameText, service ? service->catalogue().itens.GetValue(item.itemName).Name : std::string());
    SetText(_amountText, AmountText(item.itemName, item.amount));
    pattern = PatternOf(item.itemName);
    if (auto* background = _backgroundImage.Get()) background->color = PatternColor(pattern);
}

// --- PlayerBoxView

void PlayerBoxView::Awake() {
    // The animation calls these by name, so the strings must match the events in its clips. The
    // event's text argument is not used.
    platform::anim::AnimationEventReceivers::On(
        gameObject(), "ShowChar", [this](const std::string&) { ShowChar(); }, this);
    platform::anim::AnimationEventReceivers::On(
        gameObject(), "HideChar", [this](const std::string&) { HideChar(); }, this);
}

void PlayerBoxView::Show(const ItensToAdd& item) {
    gameObject().SetActive(true);
    auto* service = Service();
    const auto character = static_cast<RadivuririEnum>(item.idItem);
    const PlayerData data = service ? service->catalogue().players.GetValue(character) : PlayerData{};
    // An earlier reveal leaves the image white and revealed_ true, so both are reset before the
    // new picture goes in.
    HideChar();
    // auxID picks the skin, for the picture and the name alike; a skin without an entry of its own
    // shows the character's first one.
    SetPicture(_playerImg, EntryOrFirst(data.Sprite, item.auxID));
    SetPicture(_backgroundPattern,
               service ? service->catalogue().rarity.GetValue(data.Rarity).PatternSprite : "");
    SetText(_nameText, EntryOrFirst(data.Name, item.auxID));
    SetText(_descText, data.Desc);
    SetText(_rarityText, VNDefinitions::GetRarityName(data.Rarity));
    PlaySound(Sound::Unlock_truqueiro);
    SetPanelEffect(PanelEffect::START);
    // Each reveal gets its own 15 s: an earlier one's wait is dropped.
    StopRoutine(routine_);
    routine_ = StartRoutine(AnimationPlayer(world().clock().timeAsDouble()));
}

platform::engine::Routine PlayerBoxView::AnimationPlayer(double shownAt) {
    // The reference is tested again on every pass of the loop, since the animator may go away
    // between two frames.
    Ref<platform::anim::Animator> anim = _anim;
    if (auto* a = anim.Get(); a && a->controller()) a->SetTrigger(kShowTrigger);
    // Until the animator has taken the trigger on its way to the collect state.
    while (anim && anim.Get()->IsTriggerSet(kShowTrigger) &&
           world().clock().timeAsDouble() - shownAt < kAutoNextSeconds)
        co_await platform::engine::NextFrame{};
    const double left = kAutoNextSeconds - (world().clock().timeAsDouble() - shownAt);
    if (left > 0) co_await platform::engine::WaitForSeconds{static_cast<float>(left)};
    // The panel may have gone during the wait, or may already be moving on; a call then would ask
    // for a second step.
    if (auto* view = rewards.Get(); view && !view->Advancing()) view->CallNextItem();
}

void PlayerBoxView::ShowChar() {
    revealed_ = true;
    if (auto* image = _playerImg.Get()) image->color = Color::White();
    SetPanelEffect(PanelEffect::END);
}

void PlayerBoxView::HideChar() {
    revealed_ = false;
    if (auto* image = _playerImg.Get()) image->color = Color::Black();
}

// Exactly one style is visible at a time: panels of the given style are shown and the rest hidden,
// so START and END replace each other.
void PlayerBoxView::SetPanelEffect(PanelEffect type) {
    panelEffectOpened = type;
    for (auto& ref : panelAnimEffect)
        if (auto* panel = ref.Get()) {
            if (panel->GetStylePanel() == type)
                panel->Show();
            else
                panel->Hide();
        }
}

// --- CardBoxView

void CardBoxView::OnEnable() {
    // Unlike the character box, this one needs no FinishAnim listener: there is no level to
    // correct at the end, only the mark that a full bar switches on.
    if (auto* s = slider.Get()) {
        listened_ = s;
        levelUpToken_ = s->LevelUp.Add([this] { UpdateClassLevel(); });
    }
}

void CardBoxView::OnDisable() {
    if (auto* s = listened_.Get()) s->LevelUp.Remove(levelUpToken_);
    listened_ = {};
}

void CardBoxView::Show(const ItensToAdd& entry) {
    gameObject().SetActive(true);
    // A copy, because its amount is cut below while the panel's own reward must keep the full one.
    item = entry;
    auto* service = Service();
    std::string image, icon, name;
    std::int32_t pieces = 0;
    // Stays 0 without a service, and the cuts below are skipped for 0 so that the amount is not
    // reduced to nothing.
    toUnlock = 0;
    if (service) {
        if (entry.itemName == Itens::backDeck) {
            side = CardSide::Back;
            const auto id = static_cast<BackCardEnum>(entry.idItem);
            const BackData data = service->catalogue().backDeckService.GetValue(id);
            image = data.Image, icon = data.PuzzleIcon, name = data.Name, toUnlock = data.ToUnlock;
            pieces = service->profile().GetDeckBack(id).PuzzleAmount;
        } else {
            // Anything that is not a back deck is read as a front deck, so idItem must then be a
            // FrontCardEnum value.
            side = CardSide::Front;
            const auto id = static_cast<FrontCardEnum>(entry.idItem);
            const FrontData data = service->catalogue().frontDeckService.GetValue(id);
            image = data.Image, icon = data.PuzzleIcon, name = data.Name, toUnlock = data.ToUnlock;
            pieces = service->profile().GetDeckFront(id).PuzzleAmount;
        }
    }
    SetActive(_UpgradeObject, false);
    SetPicture(_DeckImage, image);
    for (auto& i : _PuzzleIcon) SetPicture(i, icon);
    SetText(_DeckName, name);
    SetText(_PuzzlePointsEarn, platform::engine::Format(RewardTexts::kGained, entry.amount));
    // The pieces are in the record already.
    startPieces = std::max(0, pieces - entry.amount);
    auto* bar = slider.Get();
    if (!bar) {
        if (toUnlock > 0) item.amount = std::min(item.amount, toUnlock);
        return;
    }
    bar->StopAnim();
    bar->levelUps = 0;
    bar->UpdateSlider(startPieces, toUnlock);
    // The bar is fed the uncut amount along with the single requirement; the box's own copy is cut
    // only afterwards.
    bar->FeedSlider(startPieces, item.amount, {toUnlock});
    if (toUnlock > 0) item.amount = std::min(item.amount, toUnlock);
    bar->SetAnimation(_PuzzlePointsText.Get(), Sound::Mission_receive, kSecondsPerStep, false);
}

void CardBoxView::UpdateClassLevel() {
    PlaySound(Sound::Truqueiro_points_up);
    SetActive(_UpgradeObject, true);
}
