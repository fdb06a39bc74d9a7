/*
 * Runs the decks screen, where a view switches between a face tab and a back tab and a tab opens,
 * equips or unlocks decks. A tab keeps just the number of its opened deck and reads the deck
 * itself again from the profile and catalogue at each step, with DeckRules deciding what is shown
 * and what a tap does. Opening a tab leads to OpenDeck, which fills the texts, button and
 * reference cell and then hands over to the tab's own ShowDeck. The face tab answers with timed
 * card flips, the back tab by setting its pictures directly.
 */
#include "menus/collections/DecksView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "menus/MenuParts.h"
#include "menus/collections/DecksParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Ref;
using platform::engine::Routine;
namespace ui = platform::ui;
using DecksParts::DeckPicture;
using MenuParts::Definitions;
using MenuParts::PlaySound;

using MenuParts::Bind;
using MenuParts::Unbind;

namespace {

// The tab buttons: [0] not focused, [1] focused.
const platform::engine::Color kTabColours[2] = {platform::engine::Color::FromRgb(0x4FA3FF),
                                                platform::engine::Color::FromRgb(0xFFC83D)};

}  // namespace

// ---- DecksTabController

void DecksTabController::Awake() {
    Bind(clicks_, _EquipDeckButton.Get(), this, &DecksTabController::EquipDeckButton);
    Bind(clicks_, _InfoButton.Get(), this, &DecksTabController::OpenInfo);
}

void DecksTabController::OnDestroy() {
    Unbind(clicks_);
}

void DecksTabController::Click() {
    PlaySound(Sound::Button_click_in);
}

// Returns false and leaves `out` untouched while the profile or the catalogue is missing; callers
// then keep what is already on display.
bool DecksTabController::ReadDeck(int deck, DeckRules::Deck& out) const {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !catalogue) return false;
    out = DeckRules::Read(*profile, *catalogue, side_, deck);
    return true;
}

// A tab is hidden through its canvas group, not by deactivating its object. Both tabs fill the
// same area, so the hidden one must also stop blocking raycasts or it could take taps meant for
// the other.
void DecksTabController::SetCanvas(bool active) {
    if (auto* group = _myCanvas.Get()) {
        group->alpha = active ? 1.0f : 0.0f;
        group->interactable = active;
        group->blocksRaycasts = active;
    }
    if (auto* panel = _leftPanel.Get()) panel->SetActive(active);
}

void DecksTabController::OpenPanel() {
    const Catalogue* catalogue = Definitions();
    if (auto* data = recyclableDecksData.Get(); data && catalogue) {
        // The deck count is handed over once, on the first opening; later openings just redraw the
        // cells. If the catalogue is missing, loadRecycle stays false and the next opening tries
        // again.
        if (!loadRecycle) {
            data->Initialized(DeckRules::DeckCount(*catalogue, side_));
            loadRecycle = true;
        } else {
            data->Reload();
        }
    }
    if (auto* info = _InfoButton.Get()) info->gameObject().SetActive(true);
    // Must come before OpenDeck: the face tab raises openedNow here, and its ShowDeck reads that
    // flag to draw the cards without flips.
    OnPanelOpened();
    auto* profile = VNTools::Profile();
    Click();
    OpenDeck(profile ? DeckRules::Equipped(*profile, side_) : DeckRules::kFirstDeck);
    SetCanvas(true);
}

// Also runs on a tab that was not open, since switching tabs closes the other one first; it then
// just sets the hidden state again.
void DecksTabController::ClosePanel() {
    if (auto* info = _InfoButton.Get()) info->gameObject().SetActive(false);
    SetCanvas(false);
    OnPanelClosed();
}

void DecksTabController::UpdateTexts(const DeckRules::Deck& deck) {
    if (auto* t = _amountText.Get()) t->setText(DeckRules::AmountText(deck));
    if (auto* t = _nameText.Get()) t->setText(deck.name);
}

// Takes a deck number counted from 1. Asking for the deck already open does nothing, so a second
// tap on the same cell does not restart the flips.
void DecksTabController::OpenDeck(int deck) {
    if (deck == deckOpened) return;
    DeckRules::Deck read;
    if (!ReadDeck(deck, read)) return;
    UpdateTexts(read);
    CheckButton(deck);
    // The reference cell takes the list's zero-based index.
    if (auto* cell = referenceCell.Get()) cell->ConfigureCell(deck - 1);
    // Set before ShowDeck because the face tab's flips read deckOpened when a card turns, not the
    // deck passed in. A failed read returns earlier and leaves the former deck open.
    deckOpened = deck;
    ShowDeck(read);
}

void DecksTabController::CheckButton(int deck) {
    DeckRules::Deck read;
    auto* profile = VNTools::Profile();
    if (!profile || !ReadDeck(deck, read)) return;
    const auto state = DeckRules::CheckButton(read, DeckRules::Equipped(*profile, side_));
    if (auto* lock = _lockedImage.Get()) lock->SetActive(state.lockShown);
    if (auto* b = _EquipDeckButton.Get()) b->setInteractable(state.interactable);
    if (auto* t = _InfoButtonText.Get()) t->setText(std::string(DeckRules::LabelText(state.label)));
}

void DecksTabController::EquipDeckButton() {
    auto* profile = VNTools::Profile();
    DeckRules::Deck deck;
    // The deck is read again at the tap, so the decision rests on the current records and not on
    // what the button last showed.
    if (!profile || !profile->User() || !ReadDeck(deckOpened, deck)) return;
    const auto tap = DeckRules::EquipTap(deck, DeckRules::Equipped(*profile, side_));
    switch (tap) {
        case DeckRules::Tap::AlreadyEquipped:
        // Refused taps write nothing, so they leave before the redraw below.
        case DeckRules::Tap::NotEnoughPieces:
            VNMessages::ShowToast(std::string(DeckRules::TapToast(tap, side_)));
            return;
        case DeckRules::Tap::Equip: {
            // The braces end the batch's lifetime at the break, before the redraw after the switch
            // reads the records again.
            RecordBatch batch(profile->writer());
            profile->User()->PreferencesData.SetDeckEquiped(deck.id, side_);
            break;
        }
        case DeckRules::Tap::Unlock: {
            // Unlocking does not equip; a second tap does.
            RecordBatch batch(profile->writer());
            if (side_ == CardSide::Front)
                profile->GetDeckFront(static_cast<FrontCardEnum>(deck.id)).SetUnlock(true);
            else
                profile->GetDeckBack(static_cast<BackCardEnum>(deck.id)).SetUnlocked(true);
            // The reference cell clears the new mark in the record and refreshes its own mark too;
            // without a cell, the record is written directly.
            if (auto* cell = referenceCell.Get())
                cell->SetIsNewCard(deck.id);
            else if (side_ == CardSide::Front)
                profile->GetDeckFront(static_cast<FrontCardEnum>(deck.id)).SetIsNewDeckFront();
            else
                profile->GetDeckBack(static_cast<BackCardEnum>(deck.id)).SetIsNewDeckBack();
            break;
        }
    }
    // An equip or unlock changes the button, the left panel and the list, so the three are
    // redrawn. The list is skipped until OpenPanel has initialised it.
    CheckButton(deckOpened);
    if (auto* cell = referenceCell.Get()) cell->UpdateCell();
    if (auto* data = recyclableDecksData.Get(); data && loadRecycle) data->Reload();
}

void DecksTabController::OpenInfo() {
    if (auto* info = VNTools::Get<IItemInfo>()) info->ShowItem(Itens::cardsInfo, 0, 0, 0);
}

// ---- DecksFrontController

void DecksFrontController::Awake() {
    // The base call binds the equip and info buttons; without it they would not respond on this
    // tab.
    DecksTabController::Awake();
    Bind(arrows_, _nextSuitButton.Get(), this, &DecksFrontController::NextSuitPage);
    Bind(arrows_, _previousSuitButton.Get(), this, &DecksFrontController::PreviousSuitPage);
}

void DecksFrontController::OnPanelOpened() {
    openedNow = true;
}

void DecksFrontController::OnPanelClosed() {
    // Reopening draws the deck again.
    deckOpened = 0;
}

void DecksFrontController::ShowDeck(const DeckRules::Deck& deck) {
    auto* profile = VNTools::Profile();
    // The equipped back is what a card shows halfway through its flip, so it is looked up before
    // the flips start.
    deckVerseSelected = profile ? DeckRules::Equipped(*profile, CardSide::Back) : DeckRules::kFirstDeck;
    if (openedNow) {
        // Cleared at the first draw after opening, so the next deck picked from the list is shown
        // with flips.
        openedNow = false;
        for (auto* card : _cards) card->ConstructCard(deck.id, 0);
        return;
    }
    ReloadCards(kFlipInterval);
}

void DecksFrontController::NextSuitPage() {
    suitPage = DeckRules::NextSuit(suitPage);
    Click();
    ReloadCards(kFlipInterval);
}

void DecksFrontController::PreviousSuitPage() {
    suitPage = DeckRules::PreviousSuit(suitPage);
    Click();
    ReloadCards(kFlipInterval);
}

void DecksFrontController::ReloadCards(float interval) {
    StartRoutine(Flips(interval));
}

// Starts a flip every 0.05 s without waiting for the one before to end, so they overlap: with ten
// cards, the last starts about 0.45 s after the first.
Routine DecksFrontController::Flips(float interval) {
    // Raw pointers are turned into Refs because the loop sleeps between cards; a card destroyed
    // meanwhile then reads as null in FlipCard.
    std::vector<Ref<CardLayout>> cards(_cards.begin(), _cards.end());
    for (auto& card : cards) {
        StartRoutine(FlipCard(card));
        co_await platform::engine::WaitForSeconds{interval};
    }
    co_await platform::engine::WaitForSeconds{kFlipEnd};
}

// Each step fires trigger n and waits for the matching state. After state 1 the card takes the
// equipped back, after state 2 the new face; step 3 changes no picture.
Routine DecksFrontController::FlipCard(Ref<CardLayout> card) {
    auto* c = card.Get();
    if (!c) co_return;
    c->gameObject().transform().setLocalEulerAngles({0, 0, 0});
    // Its animator restarts from the default state.
    c->gameObject().SetActive(false);
    c->gameObject().SetActive(true);
    const auto& clock = gameObject().world().clock();
    for (int n = 1; n <= 3; ++n) {
        if (auto* step = card.Get()) step->PlayAnim(n);
        const std::string state = "DeckVerse_FLIP_" + std::to_string(n);
        const float start = clock.time();
        // A state the animator never reaches holds the flip up for a second at most.
        while (true) {
            // Fetched again after each wait, as the card may have gone while the routine slept.
            auto* step = card.Get();
            if (!step) co_return;
            // The time limit also covers a card without an animator, for which InState stays
            // false.
            if (step->InState(state) || clock.time() - start >= kStateWait) break;
            co_await platform::engine::NextFrame{};
        }
        auto* step = card.Get();
        if (!step) co_return;
        if (n == 1) step->SetCardDeck(deckVerseSelected);
        // Deck and suit are read now, not when the flip began, so a flip under way when another
        // deck or page is chosen draws the newer choice.
        if (n == 2) step->ConstructCard(deckOpened, suitPage);
    }
}

// ---- DecksBackController

void DecksBackController::ShowDeck(const DeckRules::Deck& deck) {
    auto* panel = _cardImagePanel.Get();
    if (panel) panel->SetActive(false);
    for (auto& image : _cardImage)
        TrophyRoadView::SetPicture(image.Get(), deck.image, DeckPicture(CardSide::Back, deck), &sprites());
    if (panel) panel->SetActive(true);
}

// ---- DecksView

void DecksView::Awake() {
    Init();
    Bind(clicks_, _FrontButton.Get(), this, &DecksView::OpenFrontTab);
    Bind(clicks_, _BackButton.Get(), this, &DecksView::OpenBackTab);
    VNTools::Register<IDecksView>(this);
    // Gives the menu badge its number at start, before the screen has been opened.
    CheckUnlockableDecks();
}

void DecksView::OnDestroy() {
    Unbind(clicks_);
    VNTools::Unregister<IDecksView>(this);
    BaseView::OnDestroy();
}

void DecksView::CheckUnlockableDecks() {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    // A missing profile or catalogue counts as 0, which is still passed on so that an older number
    // does not stay on the badge.
    const int count = profile && catalogue ? DeckRules::CountUnlockable(*profile, *catalogue) : 0;
    if (auto* alarm = _alarmView.Get()) alarm->SetAlarm(count);
}

void DecksView::SetFocus(int tab) {
    focus_ = tab;
    const std::pair<ui::Button*, int> buttons[] = {{_FrontButton.Get(), 0}, {_BackButton.Get(), 1}};
    for (auto [button, index] : buttons)
        if (auto* image = button ? button->gameObject().GetComponent<ui::Image>() : nullptr)
            image->color = kTabColours[index == tab ? 1 : 0];
}

void DecksView::OpenFrontTab() {
    if (auto* back = decksBackController.Get()) back->ClosePanel();
    if (auto* front = decksFrontController.Get()) front->OpenPanel();
    SetFocus(0);
}

void DecksView::OpenBackTab() {
    if (auto* front = decksFrontController.Get()) front->ClosePanel();
    if (auto* back = decksBackController.Get()) back->OpenPanel();
    SetFocus(1);
}

void DecksView::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(TitleHeader, HeaderAlign::Center, false);
    OpenFrontTab();
}

void DecksView::CheckClosePanel() {
    // Decks unlocked during the visit are no longer waiting, so the badge is counted again on
    // leaving.
    CheckUnlockableDecks();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    if (auto* front = decksFrontController.Get()) front->ClosePanel();
    if (auto* back = decksBackController.Get()) back->ClosePanel();
}
