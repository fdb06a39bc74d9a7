#include "menus/collections/DecksView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Routine;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = DeckTexts;
namespace ui = platform::ui;

namespace {

const UiRow kScreenRows[] = {
    {"Decks", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DecksBack", K::Image, "Decks", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"DecksTitle", K::Label, "Decks", A::Top, 0, 40, 900, 100, "title", T::kTitle},
    {"DecksFrontTab", K::Button, "Decks", A::TopLeft, 40, 150, 490, 100, "button", T::kFrontTab},
    {"DecksBackTab", K::Button, "Decks", A::TopLeft, 550, 150, 490, 100, "button.blue", T::kBackTab},
    // The face tab.
    {"FrontTab", K::Group, "Decks", A::Stretch, 0, 0, 0, 0, "group"},
    {"FrontLeft", K::Image, "FrontTab", A::TopLeft, 40, 270, 500, 760, "panel"},
    {"FrontName", K::Label, "FrontLeft", A::Top, 0, 10, 400, 70, "title"},
    {"FrontInfo", K::Button, "FrontLeft", A::TopLeft, 420, 10, 70, 70, "button.blue", T::kInfo},
    {"FrontPicture", K::Image, "FrontLeft", A::Top, 0, 90, 300, 300, "icon"},
    {"FrontLock", K::Image, "FrontPicture", A::Center, 0, 0, 120, 120, "icon"},
    {"FrontReady", K::Image, "FrontPicture", A::TopLeft, 260, -20, 60, 60, "button.red"},
    {"FrontPuzzle", K::Image, "FrontLeft", A::TopLeft, 20, 405, 60, 60, "icon"},
    {"FrontSlider", K::Slider, "FrontLeft", A::TopLeft, 90, 410, 380, 50, "bar.fill"},
    {"FrontAmount", K::Label, "FrontLeft", A::Top, 0, 470, 480, 60, "text"},
    {"FrontEquip", K::Button, "FrontLeft", A::Top, 0, 580, 420, 110, "button", T::kToUse},
    {"FrontList", K::Group, "FrontTab", A::TopLeft, 560, 270, 480, 760, "group"},
    {"FrontCards", K::Group, "FrontTab", A::Top, 0, 1050, 860, 460, "group"},
    {"FrontPrevious", K::Button, "FrontTab", A::TopLeft, 20, 1215, 70, 130, "button.blue", "<"},
    {"FrontNext", K::Button, "FrontTab", A::TopLeft, 990, 1215, 70, 130, "button.blue", ">"},
    // The back tab.
    {"BackTab", K::Group, "Decks", A::Stretch, 0, 0, 0, 0, "group"},
    {"BackLeft", K::Image, "BackTab", A::TopLeft, 40, 270, 500, 760, "panel"},
    {"BackName", K::Label, "BackLeft", A::Top, 0, 10, 400, 70, "title"},
    {"BackInfo", K::Button, "BackLeft", A::TopLeft, 420, 10, 70, 70, "button.blue", T::kInfo},
    {"BackPicture", K::Image, "BackLeft", A::Top, 0, 90, 300, 300, "icon"},
    {"BackLock", K::Image, "BackPicture", A::Center, 0, 0, 120, 120, "icon"},
    {"BackReady", K::Image, "BackPicture", A::TopLeft, 260, -20, 60, 60, "button.red"},
    {"BackPuzzle", K::Image, "BackLeft", A::TopLeft, 20, 405, 60, 60, "icon"},
    {"BackSlider", K::Slider, "BackLeft", A::TopLeft, 90, 410, 380, 50, "bar.fill"},
    {"BackAmount", K::Label, "BackLeft", A::Top, 0, 470, 480, 60, "text"},
    {"BackEquip", K::Button, "BackLeft", A::Top, 0, 580, 420, 110, "button", T::kToUse},
    {"BackList", K::Group, "BackTab", A::TopLeft, 560, 270, 480, 760, "group"},
    {"BackCards", K::Group, "BackTab", A::Top, 0, 1050, 860, 460, "group"},
    {"DecksClose", K::Button, "Decks", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

const UiRow kButtonRows[] = {
    {"OpenDecks", K::Button, "", A::Top, -230, 1540, 420, 110, "button.blue", T::kTitle},
    {"DecksAlarm", K::Image, "OpenDecks", A::TopLeft, 380, -14, 56, 56, "button.red"},
    {"DecksAlarmCount", K::Label, "DecksAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
};

// One list cell, 460 x 120.
constexpr float kCellWidth = 460, kCellHeight = 120, kCellSpacing = 10;
const UiRow kCellRows[] = {
    {"DeckCellButton", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"DeckCellPicture", K::Image, "DeckCellButton", A::TopLeft, 10, 10, 100, 100, "icon"},
    {"DeckCellLock", K::Image, "DeckCellPicture", A::Center, 0, 0, 60, 60, "icon"},
    {"DeckCellReady", K::Image, "DeckCellButton", A::TopLeft, 410, 6, 44, 44, "button.red"},
    {"DeckCellPuzzle", K::Image, "DeckCellButton", A::TopLeft, 120, 55, 50, 50, "icon"},
    {"DeckCellSlider", K::Slider, "DeckCellButton", A::TopLeft, 180, 60, 260, 40, "bar.fill"},
    {"DeckCellPieces", K::Label, "DeckCellSlider", A::Stretch, 0, 0, 0, 0, "text.small"},
};

// The face tab's cards: two rows of five; the back tab shows five backs.
constexpr float kCardWidth = 150, kCardHeight = 210, kCardStep = 170, kRowStep = 235;
constexpr int kBackCards = 5;
const char* const kLockPicture = "Icons/lock";
const char* const kPuzzlePicture = "Icons/star";
const char* const kCardController = "Decks/Card";
// The tab buttons: [0] not focused, [1] focused.
const platform::engine::Color kTabColours[2] = {platform::engine::Color::FromRgb(0x4FA3FF),
                                                platform::engine::Color::FromRgb(0xFFC83D)};

const Catalogue* Definitions() {
    return TrophyRoadView::Definitions();
}

void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

std::string DeckPicture(CardSide side, const DeckRules::Deck& deck) {
    return side == CardSide::Front ? DeckRules::CardFacePath(deck.id, 1, 0)
                                   : "Decks/Verse/verse-" + std::to_string(deck.id);
}

template <class Owner>
void Bind(std::vector<std::pair<Ref<ui::Button>, platform::engine::Event<>::Token>>& clicks,
          ui::Button* button, Owner* owner, void (Owner::*method)()) {
    if (!button) return;
    clicks.emplace_back(button, button->onClick.Add([owner, method] { (owner->*method)(); }));
}

template <class Clicks>
void Unbind(Clicks& clicks) {
    for (auto& [ref, token] : clicks)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks.clear();
}

}  // namespace

std::span<const UiRow> DecksView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> DecksView::ButtonRows() {
    return kButtonRows;
}
std::span<const UiRow> DecksView::CellRows() {
    return kCellRows;
}

// ---- DeckCell

void DeckCell::Awake() {
    if (auto* b = _clickButton.Get()) click_ = b->onClick.Add([this] { OnTap(); });
}

void DeckCell::OnDestroy() {
    if (auto* b = _clickButton.Get()) b->onClick.Remove(click_);
}

void DeckCell::ConfigureCell(int index) {
    CellIndex = index;
    deckID = index + 1;
    DeckRules::Deck deck;
    if (!controller || !controller->ReadDeck(deckID, deck)) return;
    const auto cell = DeckRules::MakeCell(deck);
    auto& sprites = controller->sprites();
    TrophyRoadView::SetPicture(_deckImage.Get(), deck.image, DeckPicture(controller->side(), deck), &sprites);
    if (auto* s = _SliderPuzzle.Get()) {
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
    DeckRules::Deck read;
    if (auto* m = _readyMark.Get(); m && controller->ReadDeck(deck, read))
        m->SetActive(DeckRules::MakeCell(read).readyMark);
}

void DeckCell::OnTap() {
    if (!controller) return;
    PlaySound(Sound::Button_click_in);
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
    if (!image->sprite) shownPath_.clear();
    image->color = image->sprite ? platform::engine::Color::White() : platform::engine::Color::Clear();
}

void CardLayout::ConstructCard(int deck, int suit) {
    _deckID = deck;
    _suit = suit;
    Show(DeckRules::CardFacePath(deck, _number, suit));
}

void CardLayout::SetCardDeck(int back) {
    const Catalogue* catalogue = Definitions();
    std::string path =
        catalogue ? catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(back)).Image : "";
    Show(path.empty() ? "Decks/Verse/verse-" + std::to_string(back) : path);
}

void CardLayout::PlayAnim(int n) {
    if (auto* a = _cardAnim.Get()) a->SetTrigger("Flip_" + std::to_string(n));
}

void CardLayout::ResetAnim() {
    if (auto* a = _cardAnim.Get()) a->SetTrigger("Reset");
}

bool CardLayout::InState(const std::string& state) const {
    auto* a = _cardAnim.Get();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}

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

bool DecksTabController::ReadDeck(int deck, DeckRules::Deck& out) const {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !catalogue) return false;
    out = DeckRules::Read(*profile, *catalogue, side_, deck);
    return true;
}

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
        if (!loadRecycle) {
            data->Initialized(DeckRules::DeckCount(*catalogue, side_));
            loadRecycle = true;
        } else {
            data->Reload();
        }
    }
    if (auto* info = _InfoButton.Get()) info->gameObject().SetActive(true);
    OnPanelOpened();
    auto* profile = VNTools::Profile();
    Click();
    OpenDeck(profile ? DeckRules::Equipped(*profile, side_) : DeckRules::kFirstDeck);
    SetCanvas(true);
}

void DecksTabController::ClosePanel() {
    if (auto* info = _InfoButton.Get()) info->gameObject().SetActive(false);
    SetCanvas(false);
    OnPanelClosed();
}

void DecksTabController::UpdateTexts(const DeckRules::Deck& deck) {
    if (auto* t = _amountText.Get()) t->setText(DeckRules::AmountText(deck));
    if (auto* t = _nameText.Get()) t->setText(deck.name);
}

void DecksTabController::OpenDeck(int deck) {
    if (deck == deckOpened) return;
    DeckRules::Deck read;
    if (!ReadDeck(deck, read)) return;
    UpdateTexts(read);
    CheckButton(deck);
    // The reference cell takes the list's zero-based index.
    if (auto* cell = referenceCell.Get()) cell->ConfigureCell(deck - 1);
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
    if (!profile || !profile->User() || !ReadDeck(deckOpened, deck)) return;
    const auto tap = DeckRules::EquipTap(deck, DeckRules::Equipped(*profile, side_));
    switch (tap) {
        case DeckRules::Tap::AlreadyEquipped:
        case DeckRules::Tap::NotEnoughPieces:
            VNMessages::ShowToast(std::string(DeckRules::TapToast(tap, side_)));
            return;
        case DeckRules::Tap::Equip: {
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
            if (auto* cell = referenceCell.Get())
                cell->SetIsNewCard(deck.id);
            else if (side_ == CardSide::Front)
                profile->GetDeckFront(static_cast<FrontCardEnum>(deck.id)).SetIsNewDeckFront();
            else
                profile->GetDeckBack(static_cast<BackCardEnum>(deck.id)).SetIsNewDeckBack();
            break;
        }
    }
    CheckButton(deckOpened);
    if (auto* cell = referenceCell.Get()) cell->UpdateCell();
    if (auto* data = recyclableDecksData.Get(); data && loadRecycle) data->Reload();
}

void DecksTabController::OpenInfo() {
    if (auto* info = VNTools::Get<IItemInfo>()) info->ShowItem(Itens::cardsInfo, 0, 0, 0);
}

// ---- DecksFrontController

void DecksFrontController::Awake() {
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
    deckVerseSelected = profile ? DeckRules::Equipped(*profile, CardSide::Back) : DeckRules::kFirstDeck;
    if (openedNow) {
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

Routine DecksFrontController::Flips(float interval) {
    std::vector<Ref<CardLayout>> cards(_cards.begin(), _cards.end());
    for (auto& card : cards) {
        StartRoutine(FlipCard(card));
        co_await platform::engine::WaitForSeconds{interval};
    }
    co_await platform::engine::WaitForSeconds{kFlipEnd};
}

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
            auto* step = card.Get();
            if (!step) co_return;
            if (step->InState(state) || clock.time() - start >= kStateWait) break;
            co_await platform::engine::NextFrame{};
        }
        auto* step = card.Get();
        if (!step) co_return;
        if (n == 1) step->SetCardDeck(deckVerseSelected);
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
    CheckUnlockableDecks();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    if (auto* front = decksFrontController.Get()) front->ClosePanel();
    if (auto* back = decksBackController.Get()) back->ClosePanel();
}

// ---- building

namespace {

GameObject* MakeDeckCell(World& world, GameObject& parent, DecksTabController& controller) {
    auto* object = world.CreateGameObject("DeckCell", &parent);
    object->SetActive(false);
    object->AddComponent<ui::RectTransform>()->Configure({0, 1}, {0, 1}, {0, 1}, {},
                                                         {kCellWidth, kCellHeight});
    auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
    auto* cell = object->AddComponent<DeckCell>();
    cell->_deckImage = layout.Get<ui::Image>("DeckCellPicture");
    cell->_lockObj = layout.Find("DeckCellLock");
    cell->_clickButton = layout.Get<ui::Button>("DeckCellButton");
    cell->_readyMark = layout.Find("DeckCellReady");
    cell->_SliderPuzzle = layout.Get<ui::Slider>("DeckCellSlider");
    cell->_PuzzleImage = layout.Get<ui::Image>("DeckCellPuzzle");
    cell->_PuzzleText = layout.Get<ui::Label>("DeckCellPieces");
    cell->controller = &controller;
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("DeckCellLock"), kLockPicture, "",
                               &controller.sprites());
    object->SetActive(true);
    return object;
}

// The tab's list, its left panel and its reference cell; `prefix` names its rows.
void BuildTab(World& world, const UiLayout& layout, const std::string& prefix, DecksTabController& tab) {
    auto& tabObject = layout.At(prefix + "Tab");
    tab._myCanvas = tabObject.AddComponent<ui::CanvasGroup>();
    tab._leftPanel = layout.Find(prefix + "Left");
    tab._amountText = layout.Get<ui::Label>(prefix + "Amount");
    tab._nameText = layout.Get<ui::Label>(prefix + "Name");
    tab._EquipDeckButton = layout.Get<ui::Button>(prefix + "Equip");
    tab._InfoButtonText = layout.At(prefix + "Equip").FindChild("Text")->GetComponent<ui::Label>();
    tab._InfoButton = layout.Get<ui::Button>(prefix + "Info");
    tab._lockedImage = layout.Find(prefix + "Lock");
    TrophyRoadView::SetPicture(layout.Get<ui::Image>(prefix + "Lock"), kLockPicture, "", &tab.sprites());

    auto* reference = tab._leftPanel.Get()->AddComponent<DeckCell>();
    reference->controller = &tab;
    reference->_deckImage = layout.Get<ui::Image>(prefix + "Picture");
    reference->_readyMark = layout.Find(prefix + "Ready");
    reference->_SliderPuzzle = layout.Get<ui::Slider>(prefix + "Slider");
    reference->_PuzzleImage = layout.Get<ui::Image>(prefix + "Puzzle");
    tab.referenceCell = reference;

    auto& listView = layout.At(prefix + "List");
    listView.AddComponent<ui::RectMask2D>();
    auto* contentRect =
        world.CreateGameObject(prefix + "ListContent", &listView)->AddComponent<ui::RectTransform>();
    contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
    list->content = contentRect;
    list->horizontal = false;
    list->spacing = kCellSpacing;
    list->createCell = [&world, &tab](GameObject& content) { return MakeDeckCell(world, content, tab); };
    auto* data = listView.AddComponent<RecyclableScrollData>();
    data->_recyclableScrollRect = list;
    tab.recyclableDecksData = data;
}

CardLayout* MakeCard(GameObject& parent, DecksTabController& tab, int number, float x, float y) {
    auto* object = Varnel::Games::UiParts::FromTop(parent, ("Card" + std::to_string(number)).c_str(), x, y,
                                                   kCardWidth, kCardHeight);
    auto* card = object->AddComponent<CardLayout>();
    card->_number = number;
    card->_cardImage = Varnel::Games::UiParts::Picture(*object, tab.sprites(), "");
    card->_cardAnim = Varnel::Games::UiParts::Animated(*object, kCardController);
    card->sprites = &tab.sprites();
    return card;
}

}  // namespace

DecksView* DecksView::Build(World& world, GameObject& content, GameObject& buttonParent) {
    auto buttons = UiLayout::Build(world, buttonParent, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Decks");
    object->SetActive(false);

    auto* front = layout.At("FrontTab").AddComponent<DecksFrontController>();
    BuildTab(world, layout, "Front", *front);
    front->_nextSuitButton = layout.Get<ui::Button>("FrontNext");
    front->_previousSuitButton = layout.Get<ui::Button>("FrontPrevious");
    for (int i = 0; i < DeckRules::kCardNumbers; ++i)
        front->_cards.push_back(MakeCard(layout.At("FrontCards"), *front, i + 1, (i % 5 - 2) * kCardStep,
                                         kCardHeight / 2 + (i / 5) * kRowStep));

    auto* back = layout.At("BackTab").AddComponent<DecksBackController>();
    BuildTab(world, layout, "Back", *back);
    back->_cardImagePanel = layout.Find("BackCards");
    for (int i = 0; i < kBackCards; ++i) {
        auto* card = Varnel::Games::UiParts::FromTop(layout.At("BackCards"), "BackCard", (i - 2) * kCardStep,
                                                     kCardHeight / 2 + kRowStep / 2, kCardWidth, kCardHeight);
        back->_cardImage.push_back(Varnel::Games::UiParts::Picture(*card, back->sprites(), ""));
    }

    auto* view = object->AddComponent<DecksView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("DecksClose")};
    view->_OpenButtons = {buttons.Get<ui::Button>("OpenDecks")};
    view->_FrontButton = layout.Get<ui::Button>("DecksFrontTab");
    view->_BackButton = layout.Get<ui::Button>("DecksBackTab");
    view->decksFrontController = front;
    view->decksBackController = back;
    auto* alarm = buttons.At("DecksAlarm").AddComponent<AlarmView>();
    alarm->_amount = buttons.Get<ui::Label>("DecksAlarmCount");
    view->_alarmView = alarm;
    front->SetCanvas(false);
    back->SetCanvas(false);
    object->SetActive(true);
    return view;
}
