// The decks screen's list cells and the card pictures of the face tab.
#include "framework/hub/VNTools.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/collections/DecksParts.h"
#include "menus/collections/DecksView.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadView.h"

using DecksParts::DeckPicture;
using MenuParts::Definitions;
using MenuParts::PlaySound;

namespace {

const char* const kPuzzlePicture = "Icons/star";

}  // namespace

// ---- DeckCell

void DeckCell::Awake() {
    // The reference cell has no button, so nothing is bound for it, and OnDestroy skips it by the
    // same test.
    if (auto* b = _clickButton.Get()) click_ = b->onClick.Add([this] { OnTap(); });
}

void DeckCell::OnDestroy() {
    if (auto* b = _clickButton.Get()) b->onClick.Remove(click_);
}

// Serves both recycled list cells and the reference cell: index 4 shows deck 5. Widgets are tested
// one by one because the reference cell has no lock object or piece label of its own.
void DeckCell::ConfigureCell(int index) {
    CellIndex = index;
    // Stored before the read, so that UpdateCell and a tap still refer to the right deck if the
    // records are not there yet.
    deckID = index + 1;
    DeckRules::Deck deck;
    if (!controller || !controller->ReadDeck(deckID, deck)) return;
    const auto cell = DeckRules::MakeCell(deck);
    auto& sprites = controller->sprites();
    TrophyRoadView::SetPicture(_deckImage.Get(), deck.image, DeckPicture(controller->side(), deck), &sprites);
    if (auto* s = _SliderPuzzle.Get()) {
        // The maximum goes in before the value, so the value meets this deck's range and not that
        // of the deck a recycled cell showed before.
        s->setMaxValue(static_cast<float>(deck.toUnlock));
        s->SetValueWithoutNotify(static_cast<float>(deck.pieces));
        s->gameObject().SetActive(cell.barShown);
    }
    if (auto* p = _PuzzleImage.Get()) {
        TrophyRoadView::SetPicture(p, deck.puzzleIcon, kPuzzlePicture, &sprites);
        p->gameObject().SetActive(cell.barShown);
    }
    if (auto* t = _PuzzleText.Get()) t->setText(cell.pieceText);
    if (auto* m = _readyMark.Get()) m->SetActive(cell.readyMark);
    if (auto* l = _lockObj.Get()) l->SetActive(cell.lockShown);
}

void DeckCell::SetIsNewCard(int deck) {
    auto* profile = VNTools::Profile();
    if (!profile || !controller) return;
    if (controller->side() == CardSide::Front)
        profile->GetDeckFront(static_cast<FrontCardEnum>(deck)).SetIsNewDeckFront();
    else
        profile->GetDeckBack(static_cast<BackCardEnum>(deck)).SetIsNewDeckBack();
    // Read after the write, so the mark follows the updated record.
    DeckRules::Deck read;
    if (auto* m = _readyMark.Get(); m && controller->ReadDeck(deck, read))
        m->SetActive(DeckRules::MakeCell(read).readyMark);
}

void DeckCell::OnTap() {
    if (!controller) return;
    PlaySound(Sound::Button_click_in);
    // deckID is looked up at the tap, so a recycled cell opens the deck it shows now.
    controller->OpenDeck(deckID);
}

// ---- CardLayout

void CardLayout::Show(const std::string& path) {
    shownPath_ = path;
    auto* image = _cardImage.Get();
    if (!image) return;
    platform::assets::SpriteLoader once;
    auto& loader = sprites ? *sprites : once;
    image->sprite = path.empty() ? nullptr : loader.Load(path);
    // shownPath_ names a picture really on display, so a failed load empties it. The clear colour
    // then keeps an image without a sprite from showing as a plain white box.
    if (!image->sprite) shownPath_.clear();
    image->color = image->sprite ? platform::engine::Color::White() : platform::engine::Color::Clear();
}

void CardLayout::ConstructCard(int deck, int suit) {
    _deckID = deck;
    _suit = suit;
    Show(DeckRules::CardFacePath(deck, _number, suit));
}

// Leaves _deckID and _suit alone, as ConstructCard sets the face afterwards. If the catalogue has
// no image for back 3, the path becomes "Decks/Verse/verse-3".
void CardLayout::SetCardDeck(int back) {
    const Catalogue* catalogue = Definitions();
    std::string path =
        catalogue ? catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(back)).Image : "";
    Show(path.empty() ? "Decks/Verse/verse-" + std::to_string(back) : path);
}

void CardLayout::PlayAnim(int n) {
    // Step 2 fires "Flip_2", and FlipCard then waits for the state "DeckVerse_FLIP_2"; the
    // animator must keep both names.
    if (auto* a = _cardAnim.Get()) a->SetTrigger("Flip_" + std::to_string(n));
}

void CardLayout::ResetAnim() {
    if (auto* a = _cardAnim.Get()) a->SetTrigger("Reset");
}

bool CardLayout::InState(const std::string& state) const {
    auto* a = _cardAnim.Get();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}
