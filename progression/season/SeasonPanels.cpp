/*
 * Drives the season panels for buying a level, buying the pass, grabbing the last-level box and
 * listing what the pass holds. A button click goes to the matching SeasonActions call, and the
 * outcome decides the sound, any toast and whether the panel closes. The panels read progress from
 * the current season when they need it, so after a purchase they refresh the menu button, the pass
 * view or their own state. Views, buttons and services are tested for null before use, so an
 * unlinked one is skipped.
 */
#include "progression/season/SeasonPanels.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/Season.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonPassView.h"

using SeasonActions::Outcome;

namespace {
// Without a service or a season this gives a default SeasonProgress, so callers need no null
// check.
SeasonProgress Progress() {
    auto* rewards = VNRewards::Service();
    auto* season = rewards ? SeasonActions::Current(rewards->profile()) : nullptr;
    return season ? SeasonProgress::Read(*season) : SeasonProgress{};
}
void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}
// After a purchase the menu's button and the pass screen show the new tier.
void Refresh(SeasonPassView* view, SeasonPassButton* button) {
    if (button) button->UpdateButtonData();
    if (view) {
        view->ReloadSeason();
        view->UpdateSlider();
    }
}
}  // namespace

// ---- BuySeasonLevelView ----

void BuySeasonLevelView::Awake() {
    Init();
    // The token identifies this listener, so OnDestroy can remove it. The lambda captures `this`
    // and must not be called after the panel is gone.
    if (auto* b = buyButton.Get()) buyToken_ = b->onClick.Add([this] { BuySeasonLevel(); });
}

void BuySeasonLevelView::OnDestroy() {
    if (auto* b = buyButton.Get()) b->onClick.Remove(buyToken_);
    BaseView::OnDestroy();
}

// Shows how many tokens are still lacking: with 60 held and 75 needed for the next tier, the text
// gets 15.
void BuySeasonLevelView::CheckOpenPanel() {
    const auto p = Progress();
    tokenNeeded = SeasonRules::GetPointsToUnlock(p.Tier + 1);
    tokenAmount = p.Tokens;
    ChangeText(tokenNeeded - tokenAmount);
}

void BuySeasonLevelView::ChangeText(int amount) {
    if (auto* text = infoText.Get())
        text->setText(platform::engine::Format(SeasonTexts::kBuySeasonLevelText, amount));
}

void BuySeasonLevelView::BuySeasonLevel() {
    auto* rewards = VNRewards::Service();
    // A click that arrives when the panel is not shown buys nothing.
    if (!shown() || !rewards) return;
    switch (SeasonActions::BuyLevel(*rewards)) {
        case Outcome::Short:
            // Short closes the panel with false, while a refusal below leaves it open so the
            // player can tap again.
            Play(Sound::Button_deny);
            Hide(false);
            return;
        case Outcome::Refused:
            // Still saving the last one.
            Play(Sound::Button_deny);
            return;
        case Outcome::Done:
            break;
    }
    Refresh(passView.Get(), seasonPassButton.Get());
    Play(Sound::Coins_on_buy);
    Hide(true);
}

// ---- BuySeasonPassView ----

void BuySeasonPassView::Awake() {
    Init();
    if (auto* b = BuyComboPassButton.Get()) buyToken_ = b->onClick.Add([this] { BuyCombo(); });
}

void BuySeasonPassView::Start() {
    CheckPanel();
}

void BuySeasonPassView::OnDestroy() {
    if (auto* b = BuyComboPassButton.Get()) b->onClick.Remove(buyToken_);
    BaseView::OnDestroy();
}

// Owning the pass hides both buy buttons. It runs at Start and again after a purchase, because the
// purchase changes the answer.
void BuySeasonPassView::CheckPanel() {
    const bool owned = Progress().Premium;
    if (auto* b = BuyComboPassButton.Get()) b->gameObject().SetActive(!owned);
    if (auto* b = btnBuyPremium.Get()) b->gameObject().SetActive(!owned);
}

void BuySeasonPassView::BuyCombo() {
    auto* rewards = VNRewards::Service();
    if (!shown() || !rewards) return;
    // Short and Refused are treated alike here: the deny sound plays and the panel stays open.
    if (SeasonActions::BuyCombo(*rewards) != Outcome::Done) {
        Play(Sound::Button_deny);
        return;
    }
    Play(Sound::Bought_season);
    Refresh(passView.Get(), seasonPassButton.Get());
    CheckPanel();
    Hide(true);
}

// ---- LastLevelPanel ----

void LastLevelPanel::Awake() {
    if (auto* b = grabBoxButton.Get()) grabToken_ = b->onClick.Add([this] { GrabBox(); });
}

void LastLevelPanel::OnDestroy() {
    if (auto* b = grabBoxButton.Get()) b->onClick.Remove(grabToken_);
}

void LastLevelPanel::CheckBoxStatus() {
    const auto p = Progress();
    // The same two limits that GrabLastLevel tests, so the cell looks ready when a grab would not
    // come back as Short.
    const bool due = p.Tokens >= SeasonRules::kLastLevelTokens && p.Tier >= SeasonRules::kLastLevelTier;
    // Entry 1 is the colour for a box that is due, entry 0 for one that is not.
    if (auto* image = cellImage.Get()) image->color = cellBoxStatus[due ? 1 : 0];
}

void LastLevelPanel::GrabBox() {
    auto* rewards = VNRewards::Service();
    if (!rewards) return;
    switch (SeasonActions::GrabLastLevel(*rewards)) {
        case Outcome::Short:
            // The toast is for missing tokens or tier; a refusal gets the sound alone.
            SeasonPassView::Toast(SeasonTexts::kNoTokens);
            Play(Sound::Button_deny);
            return;
        case Outcome::Refused:
            Play(Sound::Button_deny);
            return;
        case Outcome::Done:
            break;
    }
    if (auto* panel = VNTools::Get<IRewardsPanel>())
        panel->OnOpen(titleHeader, showCurrencies, headerAlign, false);
    else
        rewards->ClearRewards();  // the box stays pending in the records
    // The grab took tokens and added a tier, so both the slider and the cell colour are out of
    // date.
    if (auto* view = passView.Get()) view->UpdateSlider();
    CheckBoxStatus();
}

// ---- TrucoPassInfoView ----

void TrucoPassInfoView::CheckOpenPanel() {
    // The counts must be filled in before SetInfo, which formats them into the text lines.
    CountItensPassPremiun();
    SetInfo();
}

// Assigns the totals instead of adding to them, so opening the panel again does not double the
// numbers.
void TrucoPassInfoView::CountItensPassPremiun() {
    const auto counts = SeasonRules::CountPassRewards();
    boxGreat = counts.boxGreat;
    boxMega = counts.boxMega;
    boxDeck = counts.boxDeck;
    coins = counts.coins;
}

void TrucoPassInfoView::SetInfo() {
    const auto* catalogue = SeasonPassView::Definitions();
    // Without a catalogue the names are empty and the lines still show their counts.
    auto name = [catalogue](Itens item) {
        return catalogue ? catalogue->itens.GetValue(item).Name : std::string();
    };
    using platform::engine::Format;
    SetText(0, Format("{0} {1}", boxGreat, name(Itens::boxGreat)));
    SetText(1, Format("{0} {1}", boxMega, name(Itens::boxMega)));
    SetText(2, Format("{0} {1}", boxDeck, name(Itens::boxDeck)));
    SetText(3, Format("{0} {1} {2}", coins, std::string(SeasonTexts::kCountCoin), name(Itens::coins)));
}

void TrucoPassInfoView::SetText(int line, const std::string& text) {
    // A line without a label is skipped, so a panel with fewer labels still works. The negative
    // test comes before the cast to an unsigned index.
    if (line < 0 || line >= static_cast<int>(texts.size())) return;
    if (auto* label = texts[static_cast<std::size_t>(line)].Get()) label->setText(text);
}

void TrucoPassInfoView::ResetCount() {
    boxGreat = boxMega = boxDeck = coins = 0;
}
