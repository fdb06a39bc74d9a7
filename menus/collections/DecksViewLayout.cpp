// The decks screen's layout tables and the build that turns them into its two tabs.
#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiParts.h"
#include "menus/collections/DecksView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "platform/ui/Slider.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = DeckTexts;
namespace ui = platform::ui;

namespace {

// A row gives name, kind, parent, anchor, x, y, width, height, style and, where needed, a text; a
// parent is listed before its children. The Front and Back rows must keep matching endings,
// because BuildTab finds them as prefix + "Left", prefix + "Name" and so on. DecksBack is the
// screen's backdrop and not part of the back tab, and DecksFrontTab and DecksBackTab are the
// buttons that open the groups FrontTab and BackTab. The left panel spans x 40 to 540 and the list
// 560 to 1040, ending level with the second tab button.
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

// Kept apart from the screen's rows because they are built under the menu's own parent, so the
// button and its badge do not depend on the screen being visible.
const UiRow kButtonRows[] = {
    {"OpenDecks", K::Button, "", A::Top, -230, 1540, 420, 110, "button.blue", T::kTitle},
    {"DecksAlarm", K::Image, "OpenDecks", A::TopLeft, 380, -14, 56, 56, "button.red"},
    {"DecksAlarmCount", K::Label, "DecksAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
};

// One list cell, 460 x 120.
constexpr float kCellWidth = 460, kCellHeight = 120, kCellSpacing = 10;
// Built anew for each cell, so the same names occur in many cells and must be looked up through
// the cell's own layout. The offsets fit the 460 x 120 size: the slider ends at 180 + 260 = 440
// and the ready mark at 410 + 44 = 454.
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
// Build centres the row with i - 2, which holds for five cards; another count needs another
// offset.
constexpr int kBackCards = 5;
const char* const kLockPicture = "Icons/lock";

// This controller has to offer the triggers CardLayout fires (Flip_1 to Flip_3 and Reset) and the
// states FlipCard waits for.
const char* const kCardController = "Decks/Card";

}  // namespace

// The span looks into a static table, so it stays valid after the call.
std::span<const UiRow> DecksView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> DecksView::ButtonRows() {
    return kButtonRows;
}
std::span<const UiRow> DecksView::CellRows() {
    return kCellRows;
}

// ---- building

namespace {

// The scroll list calls this through createCell when it needs a cell; which deck the cell shows is
// decided later by ConfigureCell.
GameObject* MakeDeckCell(World& world, GameObject& parent, DecksTabController& controller) {
    auto* object = world.CreateGameObject("DeckCell", &parent);
    // Kept inactive while the fields are filled. DeckCell::Awake binds the tap through
    // _clickButton, so it must not run before that field is set.
    object->SetActive(false);
    // Both anchors and the pivot are {0, 1}, so the cell is placed by its top left corner,
    // measured from the top left of its parent.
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
    // Without a controller ConfigureCell stops before drawing and OnTap does nothing.
    cell->controller = &controller;
    // The lock picture is the same for every deck, so it is set once here; ConfigureCell just
    // shows or hides its object.
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("DeckCellLock"), kLockPicture, "",
                               &controller.sprites());
    object->SetActive(true);
    return object;
}

// The tab's list, its left panel and its reference cell; `prefix` names its rows.
void BuildTab(World& world, const UiLayout& layout, const std::string& prefix, DecksTabController& tab) {
    // With the prefix "Front" this finds "FrontTab"; a new row used by both tabs needs a Front and
    // a Back version.
    auto& tabObject = layout.At(prefix + "Tab");
    tab._myCanvas = tabObject.AddComponent<ui::CanvasGroup>();
    tab._leftPanel = layout.Find(prefix + "Left");
    tab._amountText = layout.Get<ui::Label>(prefix + "Amount");
    tab._nameText = layout.Get<ui::Label>(prefix + "Name");
    tab._EquipDeckButton = layout.Get<ui::Button>(prefix + "Equip");
    // The caption is the button's child named "Text". It starts with the row's text, and
    // CheckButton replaces it as the deck's state changes.
    tab._InfoButtonText = layout.At(prefix + "Equip").FindChild("Text")->GetComponent<ui::Label>();
    tab._InfoButton = layout.Get<ui::Button>(prefix + "Info");
    // The big lock belongs to the tab and is switched by CheckButton, which is why the reference
    // cell below is given no lock object.
    tab._lockedImage = layout.Find(prefix + "Lock");
    TrophyRoadView::SetPicture(layout.Get<ui::Image>(prefix + "Lock"), kLockPicture, "", &tab.sprites());

    // The reference cell sits on the left panel itself and borrows its widgets, so OpenDeck can
    // fill the panel with the same ConfigureCell the list uses. It gets no button, as a tap on the
    // panel opens nothing.
    auto* reference = tab._leftPanel.Get()->AddComponent<DeckCell>();
    reference->controller = &tab;
    reference->_deckImage = layout.Get<ui::Image>(prefix + "Picture");
    reference->_readyMark = layout.Find(prefix + "Ready");
    reference->_SliderPuzzle = layout.Get<ui::Slider>(prefix + "Slider");
    reference->_PuzzleImage = layout.Get<ui::Image>(prefix + "Puzzle");
    tab.referenceCell = reference;

    auto& listView = layout.At(prefix + "List");
    // Clips cells that scroll past the list's rectangle; otherwise they would be drawn over the
    // rest of the tab.
    listView.AddComponent<ui::RectMask2D>();
    auto* contentRect =
        world.CreateGameObject(prefix + "ListContent", &listView)->AddComponent<ui::RectTransform>();
    // Anchored along the parent's top edge with the pivot at its top middle, so the content takes
    // the list's full width and grows downwards.
    contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
    list->content = contentRect;
    list->horizontal = false;
    list->spacing = kCellSpacing;
    // Captures the world and the tab by reference, so both must outlive the list. The list object
    // lies under the tab's own object, which ties their lifetimes together.
    list->createCell = [&world, &tab](GameObject& content) { return MakeDeckCell(world, content, tab); };
    auto* data = listView.AddComponent<RecyclableScrollData>();
    data->_recyclableScrollRect = list;
    tab.recyclableDecksData = data;
}

CardLayout* MakeCard(GameObject& parent, DecksTabController& tab, int number, float x, float y) {
    auto* object = Varnel::Games::UiParts::FromTop(parent, ("Card" + std::to_string(number)).c_str(), x, y,
                                                   kCardWidth, kCardHeight);
    auto* card = object->AddComponent<CardLayout>();
    // Fixed for the card's life: ConstructCard changes the deck and suit but keeps this number, so
    // a card holds its place on each suit page.
    card->_number = number;
    // Starts without a picture; the first ShowDeck after the tab opens supplies one.
    card->_cardImage = Varnel::Games::UiParts::Picture(*object, tab.sprites(), "");
    card->_cardAnim = Varnel::Games::UiParts::Animated(*object, kCardController);
    // Cards share the tab's loader, so Show does not fall back on a temporary one.
    card->sprites = &tab.sprites();
    return card;
}

}  // namespace

// Builds the menu button and the screen under separate parents, wires the two tabs, and returns
// the view with the screen hidden.
DecksView* DecksView::Build(World& world, GameObject& content, GameObject& buttonParent) {
    auto buttons = UiLayout::Build(world, buttonParent, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Decks");
    // Stays inactive until the wiring is done, because the Awake methods of the view and its tabs
    // bind buttons through fields filled in further down.
    object->SetActive(false);

    auto* front = layout.At("FrontTab").AddComponent<DecksFrontController>();
    BuildTab(world, layout, "Front", *front);
    front->_nextSuitButton = layout.Get<ui::Button>("FrontNext");
    front->_previousSuitButton = layout.Get<ui::Button>("FrontPrevious");
    // i % 5 gives the column and the integer division i / 5 the row. Card 7 has i = 6, so x = (1 -
    // 2) * 170 = -170 and y = 105 + 235 = 340.
    for (int i = 0; i < DeckRules::kCardNumbers; ++i)
        front->_cards.push_back(MakeCard(layout.At("FrontCards"), *front, i + 1, (i % 5 - 2) * kCardStep,
                                         kCardHeight / 2 + (i / 5) * kRowStep));

    auto* back = layout.At("BackTab").AddComponent<DecksBackController>();
    BuildTab(world, layout, "Back", *back);
    back->_cardImagePanel = layout.Find("BackCards");
    // The five backs run from x = -340 to 340 at y = 105 + 117.5 = 222.5, halfway between the face
    // tab's two rows at 105 and 340.
    for (int i = 0; i < kBackCards; ++i) {
        auto* card = Varnel::Games::UiParts::FromTop(layout.At("BackCards"), "BackCard", (i - 2) * kCardStep,
                                                     kCardHeight / 2 + kRowStep / 2, kCardWidth, kCardHeight);
        back->_cardImage.push_back(Varnel::Games::UiParts::Picture(*card, back->sprites(), ""));
    }

    auto* view = object->AddComponent<DecksView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("DecksClose")};
    // The open button comes from the menu's layout, not the screen's, so it has to be looked up in
    // `buttons`.
    view->_OpenButtons = {buttons.Get<ui::Button>("OpenDecks")};
    view->_FrontButton = layout.Get<ui::Button>("DecksFrontTab");
    view->_BackButton = layout.Get<ui::Button>("DecksBackTab");
    view->decksFrontController = front;
    view->decksBackController = back;
    // The badge hangs on the menu button, while the view holds it and updates its number through
    // CheckUnlockableDecks.
    auto* alarm = buttons.At("DecksAlarm").AddComponent<AlarmView>();
    alarm->_amount = buttons.Get<ui::Label>("DecksAlarmCount");
    view->_alarmView = alarm;
    // Both tabs start hidden, whatever state their groups were built in; opening the screen then
    // shows the face tab.
    front->SetCanvas(false);
    back->SetCanvas(false);
    // Comes last: DecksView::Awake binds the two tab buttons and sets the badge, so those fields
    // must be filled by now.
    object->SetActive(true);
    return view;
}
