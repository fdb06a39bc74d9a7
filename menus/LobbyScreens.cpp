/*
 * Builds the lobby's three panels (room browser, create form, private room form) from constant
 * tables of rows, then adds the view components and points their fields at the built widgets by
 * name. BuildLobby leads: for each panel it lays out a table, lets StartPanel attach the common
 * parts and wires the rest. The panels stay inactive until they are filled and linked to one
 * another, so no view wakes half wired. Room rows and table cells are built later, through
 * callbacks handed to the views. Row names tie tables to code, so a renamed row needs its lookups
 * changed too.
 */
#include "menus/LobbyScreens.h"
#include "menus/MenuParts.h"

#include "framework/panels/ToastView.h"
#include "framework/widgets/ScreenTheme.h"
#include "match/net/NetMatchMaker.h"
#include "menus/ClubeTrophiesView.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyTexts.h"
#include "menus/LobbyViews.h"
#include "menus/RoomListItem.h"
#include "menus/SetupSelectors.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "table/waiting/PlayersSlotManager.h"

using platform::engine::GameObject;
using platform::engine::World;
using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = LobbyTexts;
namespace ui = platform::ui;

namespace {

// Every panel covers the whole menu; its content and its no-connection notice share the box.
const UiRow kLobbyRows[] = {
    {"Lobby", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"LobbyShade", K::Image, "Lobby", A::Stretch, 0, 0, 0, 0, "shade"},
    {"LobbyBox", K::Image, "Lobby", A::Center, 0, 0, 1000, 1720, "panel.light"},
    {"LobbyTitle", K::Label, "LobbyBox", A::Top, 0, 20, 900, 80, "title.dark", T::kTitle},
    {"LobbyContent", K::Group, "LobbyBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"LobbyHeader", K::Label, "LobbyContent", A::Top, 0, 110, 940, 60, "text.dark"},
    {"LobbyFilterOff", K::Button, "LobbyContent", A::Top, 0, 180, 520, 64, "button.blue"},
    {"LobbyFilterOffText", K::Label, "LobbyFilterOff", A::Stretch, 10, 4, 0, 0, "text.dark"},
    {"LobbyMode", K::Label, "LobbyContent", A::TopLeft, 30, 1080, 460, 60, "text.dark"},
    {"LobbyOnline", K::Label, "LobbyContent", A::TopLeft, 510, 1080, 460, 60, "text.dark"},
    {"LobbyEmpty", K::Label, "LobbyContent", A::Top, 0, 300, 900, 80, "text.dark", T::kEmptyList},
    // Three rows fill the list's view exactly; the rest scroll into it.
    {"LobbyList", K::Image, "LobbyContent", A::Top, 0, 260, 940, 792, "group"},
    {"LobbyCreate", K::Button, "LobbyContent", A::Bottom, -250, 150, 440, 110, "button", T::kCreateRoom},
    {"LobbyPrivate", K::Button, "LobbyContent", A::Bottom, 250, 150, 440, 110, "button.blue",
     T::kPrivateRoom},
    {"LobbyNotice", K::Group, "LobbyBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"LobbyNoticeText", K::Label, "LobbyNotice", A::Center, 0, -100, 900, 200, "text.dark", T::kNoConnection},
    {"LobbyNoticeBack", K::Button, "LobbyNotice", A::Center, 0, 150, 400, 120, "button", T::kBack},
    {"LobbyClose", K::Button, "LobbyBox", A::Bottom, 0, 20, 360, 100, "button.red", T::kClose},
    {"LobbyToast", K::Image, "Lobby", A::Center, 0, 820, 900, 120, "toast"},
    {"LobbyToastText", K::Label, "LobbyToast", A::Stretch, 20, 10, 0, 0, "text"},
};

// One row of the room list: id, variant, stake and join above; the summary and the seats below.
constexpr float kRowWidth = 920, kRowHeight = 256, kRowSpacing = 12;
// The seat widgets are the waiting room's, drawn at half their size.
constexpr float kSeatsScale = 0.5f;
// Offsets are worked out for a row of 920 x 256. The seats start at 90 and are 166 high, which
// ends exactly on the row's lower edge, and they run from 250 to 910 across, clear of the summary
// that ends at 244. A change to kRowWidth or kRowHeight therefore means going through these
// numbers again.
const UiRow kRoomRowRows[] = {
    {"RoomRow", K::Image, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"RoomRowId", K::Label, "RoomRow", A::TopLeft, 24, 6, 380, 44, "text.small"},
    {"RoomRowVariant", K::Label, "RoomRow", A::TopLeft, 24, 46, 370, 40, "text.small"},
    {"RoomRowBet", K::Image, "RoomRow", A::TopLeft, 410, 14, 270, 60, "bar.back"},
    {"RoomRowBetText", K::Label, "RoomRowBet", A::Stretch, 8, 4, 0, 0, "text.small"},
    {"RoomRowJoin", K::Button, "RoomRow", A::TopLeft, 700, 6, 200, 78, "button", T::kJoin},
    {"RoomRowSummary", K::Group, "RoomRow", A::TopLeft, 24, 100, 220, 150, "group"},
    {"RoomRowMode", K::Label, "RoomRowSummary", A::TopLeft, 0, 0, 220, 48, "text.small"},
    {"RoomRowVersus", K::Label, "RoomRowSummary", A::TopLeft, 0, 50, 220, 48, "text.small"},
    {"RoomRowMap", K::Label, "RoomRowSummary", A::TopLeft, 0, 100, 220, 48, "text.small"},
    {"RoomRowSeats", K::Group, "RoomRow", A::TopLeft, 250, 90, 660, 166, "group"},
};

// Each option button carries a gold bar under its text while it is the panel's choice.
const UiRow kCreateRoomRows[] = {
    {"CreateRoom", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateShade", K::Image, "CreateRoom", A::Stretch, 0, 0, 0, 0, "shade"},
    {"CreateBox", K::Image, "CreateRoom", A::Center, 0, 0, 1000, 1500, "panel.light"},
    {"CreateTitle", K::Label, "CreateBox", A::Top, 0, 20, 880, 90, "title.dark", T::kCreateTitle},
    {"CreateContent", K::Group, "CreateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateTrophy", K::Button, "CreateContent", A::Top, -160, 120, 300, 90, "button.blue",
     T::kTrophyModeShort},
    {"CreateTrophyFocus", K::Image, "CreateTrophy", A::Bottom, 0, -14, 260, 8, "bar.fill"},
    {"CreateTrophyPoints", K::Label, "CreateTrophy", A::TopLeft, 225, 25, 70, 40, "text.small"},
    {"CreateBlackout", K::Button, "CreateContent", A::Top, 160, 120, 300, 90, "button.blue",
     T::kBlackoutShort},
    {"CreateBlackoutFocus", K::Image, "CreateBlackout", A::Bottom, 0, -14, 260, 8, "bar.fill"},
    {"CreateBlackoutLock", K::Image, "CreateBlackout", A::Stretch, 0, 0, 0, 0, "panel"},
    {"CreateBlackoutLockText", K::Label, "CreateBlackoutLock", A::Stretch, 0, 0, 0, 0, "text.small",
     T::kBlackoutLocked},
    {"CreateSujo", K::Button, "CreateContent", A::Top, -310, 225, 290, 90, "button.blue", T::kPaulistaSujo},
    {"CreateSujoFocus", K::Image, "CreateSujo", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateLimpo", K::Button, "CreateContent", A::Top, 0, 225, 290, 90, "button.blue", T::kPaulistaLimpo},
    {"CreateLimpoFocus", K::Image, "CreateLimpo", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateMineiro", K::Button, "CreateContent", A::Top, 310, 225, 290, 90, "button.blue", T::kMineiro},
    {"CreateMineiroFocus", K::Image, "CreateMineiro", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateSolo", K::Button, "CreateContent", A::Top, -345, 330, 210, 90, "button.blue", T::kSolo},
    {"CreateSoloFocus", K::Image, "CreateSolo", A::Bottom, 0, -14, 170, 8, "bar.fill"},
    {"CreatePair", K::Button, "CreateContent", A::Top, -115, 330, 210, 90, "button.blue", T::kPair},
    {"CreatePairFocus", K::Image, "CreatePair", A::Bottom, 0, -14, 170, 8, "bar.fill"},
    {"CreateOne", K::Button, "CreateContent", A::Top, 115, 330, 210, 90, "button.blue", T::kOneGame},
    {"CreateOneFocus", K::Image, "CreateOne", A::Bottom, 0, -14, 170, 8, "bar.fill"},
    {"CreateThree", K::Button, "CreateContent", A::Top, 345, 330, 210, 90, "button.blue", T::kThreeGames},
    {"CreateThreeFocus", K::Image, "CreateThree", A::Bottom, 0, -14, 170, 8, "bar.fill"},
    {"CreateNoBet", K::Button, "CreateContent", A::Top, -310, 435, 290, 90, "button.blue", T::kNoStake},
    {"CreateNoBetFocus", K::Image, "CreateNoBet", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateCoins", K::Button, "CreateContent", A::Top, 0, 435, 290, 90, "button.blue", T::kCoins},
    {"CreateCoinsFocus", K::Image, "CreateCoins", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateBeans", K::Button, "CreateContent", A::Top, 310, 435, 290, 90, "button.blue", T::kBeans},
    {"CreateBeansFocus", K::Image, "CreateBeans", A::Bottom, 0, -14, 250, 8, "bar.fill"},
    {"CreateBetField", K::Image, "CreateContent", A::Top, 0, 540, 500, 90, "panel"},
    {"CreateBetText", K::Label, "CreateBetField", A::Stretch, 24, 8, 0, 0, "text"},
    {"CreateBetHint", K::Label, "CreateBetField", A::Stretch, 24, 8, 0, 0, "text.small", T::kStakeHint},
    {"CreatePrivate", K::Button, "CreateContent", A::Top, -240, 645, 440, 90, "button.blue"},
    {"CreatePrivateText", K::Label, "CreatePrivate", A::Stretch, 10, 4, 0, 0, "text.dark"},
    {"CreatePassField", K::Image, "CreateContent", A::Top, 240, 645, 440, 90, "panel"},
    {"CreatePassText", K::Label, "CreatePassField", A::Stretch, 24, 8, 0, 0, "text"},
    {"CreatePassHint", K::Label, "CreatePassField", A::Stretch, 24, 8, 0, 0, "text.small", T::kPasswordHint},
    {"CreateTablesTitle", K::Label, "CreateContent", A::Top, 0, 750, 900, 50, "text.dark", T::kTables},
    {"CreateTables", K::Image, "CreateContent", A::Top, 0, 805, 940, 330, "bar.back"},
    // Only for the club mode: the club's minimum trophies, between the tables and the create button.
    {"CreateClub", K::Group, "CreateContent", A::Top, 0, 1142, 940, 90, "group"},
    {"CreateClubTitle", K::Label, "CreateClub", A::TopLeft, 0, 0, 420, 90, "text.dark", T::kClubTrophies},
    {"CreateClubLeft", K::Button, "CreateClub", A::TopLeft, 440, 0, 110, 90, "button.blue", "<"},
    {"CreateClubValue", K::Label, "CreateClub", A::TopLeft, 560, 0, 250, 90, "text.dark"},
    {"CreateClubRight", K::Button, "CreateClub", A::TopLeft, 820, 0, 110, 90, "button.blue", ">"},
    {"CreateGo", K::Button, "CreateContent", A::Bottom, 0, 150, 420, 110, "button", T::kCreate},
    {"CreateNotice", K::Group, "CreateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateNoticeText", K::Label, "CreateNotice", A::Center, 0, -100, 860, 200, "text.dark",
     T::kNoConnection},
    {"CreateNoticeBack", K::Button, "CreateNotice", A::Center, 0, 150, 400, 120, "button", T::kBack},
    {"CreateClose", K::Button, "CreateBox", A::Bottom, 0, 20, 360, 100, "button.red", T::kClose},
    {"CreateToast", K::Image, "CreateRoom", A::Center, 0, 720, 900, 120, "toast"},
    {"LobbyToastText", K::Label, "CreateToast", A::Stretch, 20, 10, 0, 0, "text"},
};

// One table of the create panel's list, 200 x 300: its picture, name and pieces; the dimmed overlay
// with the unlock once the pieces are complete.
const UiRow kLevelCellRows[] = {
    {"LevelCell", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"LevelFocus", K::Image, "LevelCell", A::Top, 0, 0, 200, 12, "bar.fill"},
    {"LevelIcon", K::Image, "LevelCell", A::TopLeft, 10, 18, 180, 120, "icon"},
    {"LevelName", K::Label, "LevelCell", A::TopLeft, 5, 145, 190, 50, "text.small"},
    {"LevelPuzzle", K::Image, "LevelCell", A::TopLeft, 10, 205, 40, 40, "icon"},
    {"LevelSlider", K::Slider, "LevelCell", A::TopLeft, 58, 210, 132, 30, "bar.fill"},
    {"LevelPuzzleText", K::Label, "LevelCell", A::TopLeft, 5, 248, 190, 44, "text.small"},
    {"LevelDimmed", K::Image, "LevelCell", A::Stretch, 0, 0, 0, 0, "shade"},
    {"LevelUnlock", K::Button, "LevelDimmed", A::Top, 0, 200, 180, 80, "button", T::kUnlock},
};
// These must agree with the rows above, whose offsets assume 200 x 300. They also set the length
// of the strip in TablesList, so a wider cell lengthens the strip by itself, while a taller one
// needs a taller CreateTables row.
constexpr float kLevelCellWidth = 200, kLevelCellHeight = 300, kLevelCellSpacing = 12;

// The lobby's filters and its trophy-mode entry, over the browser's content.
const UiRow kLobbyFilterRows[] = {
    {"LobbySujo", K::Button, "", A::Top, -320, 1268, 300, 76, "button.blue", T::kPaulistaSujo},
    {"LobbySujoFocus", K::Image, "LobbySujo", A::Bottom, 0, -14, 260, 8, "bar.fill"},
    {"LobbyLimpo", K::Button, "", A::Top, 0, 1268, 300, 76, "button.blue", T::kPaulistaLimpo},
    {"LobbyLimpoFocus", K::Image, "LobbyLimpo", A::Bottom, 0, -14, 260, 8, "bar.fill"},
    {"LobbyMineiro", K::Button, "", A::Top, 320, 1268, 300, 76, "button.blue", T::kMineiro},
    {"LobbyMineiroFocus", K::Image, "LobbyMineiro", A::Bottom, 0, -14, 260, 8, "bar.fill"},
    {"LobbySolo", K::Button, "", A::Top, -350, 1364, 240, 76, "button.blue", T::kSolo},
    {"LobbySoloFocus", K::Image, "LobbySolo", A::Bottom, 0, -14, 200, 8, "bar.fill"},
    {"LobbyPair", K::Button, "", A::Top, -100, 1364, 240, 76, "button.blue", T::kPair},
    {"LobbyPairFocus", K::Image, "LobbyPair", A::Bottom, 0, -14, 200, 8, "bar.fill"},
    {"LobbyTrophyMode", K::Button, "", A::Top, 250, 1364, 400, 76, "button"},
    {"LobbyTrophyModeText", K::Label, "LobbyTrophyMode", A::TopLeft, 20, 8, 270, 60, "text.dark",
     T::kTrophyModeShort},
    {"LobbyTrophyModePoints", K::Label, "LobbyTrophyMode", A::TopLeft, 290, 8, 100, 60, "text.dark"},
    {"LobbyTrophyModeFocus", K::Image, "LobbyTrophyMode", A::Bottom, 0, -14, 360, 8, "bar.fill"},
    {"LobbyTrophyModeLock", K::Image, "LobbyTrophyMode", A::Stretch, 0, 0, 0, 0, "shade"},
};

// StartPanel finds the common parts by the prefix "Private", so the Close, Notice, Content,
// NoticeBack and Toast rows must keep these names. The toast's label is the exception: it is
// called LobbyToastText in each of the three panels' tables, because StartPanel looks it up under
// that fixed name. Each panel has a layout of its own, so the repeated name does not clash.
const UiRow kPrivateRoomRows[] = {
    {"PrivateRoom", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"PrivateShade", K::Image, "PrivateRoom", A::Stretch, 0, 0, 0, 0, "shade"},
    {"PrivateBox", K::Image, "PrivateRoom", A::Center, 0, 0, 940, 800, "panel.light"},
    {"PrivateTitle", K::Label, "PrivateBox", A::Top, 0, 30, 880, 90, "title.dark", T::kPrivateTitle},
    {"PrivateContent", K::Group, "PrivateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"PrivateNameField", K::Image, "PrivateContent", A::Top, 0, 160, 760, 110, "panel"},
    {"PrivateNameText", K::Label, "PrivateNameField", A::Stretch, 24, 8, 0, 0, "text"},
    {"PrivateNameHint", K::Label, "PrivateNameField", A::Stretch, 24, 8, 0, 0, "text.small",
     T::kRoomNameHint},
    {"PrivatePassField", K::Image, "PrivateContent", A::Top, 0, 300, 760, 110, "panel"},
    {"PrivatePassText", K::Label, "PrivatePassField", A::Stretch, 24, 8, 0, 0, "text"},
    {"PrivatePassHint", K::Label, "PrivatePassField", A::Stretch, 24, 8, 0, 0, "text.small",
     T::kPasswordHint},
    {"PrivateJoin", K::Button, "PrivateContent", A::Top, 0, 460, 420, 110, "button", T::kJoin},
    {"PrivateNotice", K::Group, "PrivateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"PrivateNoticeText", K::Label, "PrivateNotice", A::Center, 0, -100, 860, 200, "text.dark",
     T::kNoConnection},
    {"PrivateNoticeBack", K::Button, "PrivateNotice", A::Center, 0, 130, 400, 120, "button", T::kBack},
    {"PrivateClose", K::Button, "PrivateBox", A::Bottom, 0, 20, 360, 100, "button.red", T::kClose},
    {"PrivateToast", K::Image, "PrivateRoom", A::Center, 0, 520, 900, 120, "toast"},
    {"LobbyToastText", K::Label, "PrivateToast", A::Stretch, 20, 10, 0, 0, "text"},
};

// Makes one empty cell for the browser's recyclable list, which calls this through createCell. No
// room data is set here; the function just connects RoomListItem to the widgets it will fill.
GameObject* MakeRoomRow(World& world, GameObject& parent) {
    auto* object = world.CreateGameObject("RoomListItem", &parent);
    // Off while components are added, because one added to an active object could wake before its
    // fields are assigned.
    object->SetActive(false);
    // The size is set on the outer object, since the table's root row stretches over its parent
    // and has no size of its own.
    object->AddComponent<ui::RectTransform>()->setSizeDelta({kRowWidth, kRowHeight});
    auto layout = UiLayout::Build(world, *object, kRoomRowRows, ScreenTheme());
    auto* row = object->AddComponent<RoomListItem>();
    row->_roomID = layout.Get<ui::Label>("RoomRowId");
    row->_roomName = layout.Get<ui::Label>("RoomRowVariant");
    row->BetMainPanel = layout.Find("RoomRowBet");
    row->_betText = layout.Get<ui::Label>("RoomRowBetText");
    row->_joinButton = layout.Get<ui::Button>("RoomRowJoin");
    // The id carries another player's text escaped for rich text, so it is drawn as rich text.
    if (auto* id = row->_roomID.Get()) id->setRichText(true);
    // The summary is a component of its own on the group that holds its three labels. The row
    // keeps a pointer to it and so does not deal with those labels directly.
    auto* summary = layout.At("RoomRowSummary").AddComponent<GameModeLayout>();
    summary->_nameMode = layout.Get<ui::Label>("RoomRowMode");
    summary->_versusMode = layout.Get<ui::Label>("RoomRowVersus");
    summary->_mapName = layout.Get<ui::Label>("RoomRowMap");
    row->summary = summary;
    auto* slots = Varnel::Games::PlayersSlotManager::Build(layout.At("RoomRowSeats"));
    // Half scale shrinks the drawing, not the layout: the 660 x 166 box has room for widgets laid
    // out over 1320 x 332. Depth stays at 1.
    slots->gameObject().transform().setLocalScale({kSeatsScale, kSeatsScale, 1});
    row->_playerSlots = slots;
    // Woken with its fields set, so its join button is wired.
    object->SetActive(true);
    return object;
}

// Turns a plain image row into an input field: the box takes the input, one label shows the typed
// text and the other the hint. Both labels must be rows of the same layout as the box.
ui::InputField* AddField(const UiLayout& layout, const char* box, const char* text, const char* hint,
                         int limit) {
    auto* field = layout.At(box).AddComponent<ui::InputField>();
    field->textComponent = layout.Get<ui::Label>(text);
    field->placeholder = layout.Get<ui::Label>(hint);
    // Typed text is shown literally, so "<b>" appears as three characters instead of turning the
    // rest bold. The room row's id label does the opposite because its text is escaped first.
    if (auto* label = layout.Get<ui::Label>(text)) label->setRichText(false);
    field->setCharacterLimit(limit);
    return field;
}

// The parts every lobby panel shares: canvas, close button, notice, toast, services.
template <class View>
View* StartPanel(const UiLayout& layout, const char* root, const char* prefix, LobbyManager* manager) {
    // View must have the fields assigned below, or the template does not compile. Root and prefix
    // are separate arguments because they can differ: the create panel's root is "CreateRoom", but
    // its parts begin with "Create", giving "CreateClose", "CreateNotice" and so on.
    auto& object = layout.At(root);
    // The panel is left inactive on return. The caller still has fields to set, and BuildLobby
    // activates the panels once they also know one another.
    object.SetActive(false);
    auto* view = object.AddComponent<View>();
    view->_canvas = UiLayout::HiddenGroup(object);
    const std::string p(prefix);
    view->_CloseButtons = {layout.Get<ui::Button>(p + "Close")};
    // Notice and content are siblings that both fill the box, so one can take the other's place.
    // The title and the close button hang from the box itself and are not affected by that swap,
    // which keeps the panel closable without a connection.
    view->noConnection.notice = &layout.At(p + "Notice");
    view->noConnection.content = &layout.At(p + "Content");
    view->noConnection.back = layout.Get<ui::Button>(p + "NoticeBack");
    // The toast hangs from the panel's root and not from its content, so hiding the content does
    // not hide a message.
    view->toastView =
        MenuParts::AddToast(layout, (p + "Toast").c_str(), "LobbyToastText", "Menus/LobbyToast");
    view->_lobbyManager = manager;
    // A panel can be built without a manager and then has no match maker either. Otherwise the
    // pointer is read once, here: the manager's MatchMaker has to be set before BuildLobby runs,
    // as a later change does not reach the view through this field.
    view->_matchMaker = manager ? manager->MatchMaker : nullptr;
    return view;
}

// A selector on a row's button, its focus bar the row's "Focus" child.
template <class S>
S* Selector(const UiLayout& layout, const std::string& id) {
    // S needs a _ClickButton and a _focus field. The caller sets the value the button stands for
    // after this returns, which is early enough because the panel above it is still inactive. The
    // id is a std::string so that "Focus" can be appended: "CreateSolo" leads to
    // "CreateSoloFocus".
    auto* selector = layout.At(id).AddComponent<S>();
    selector->_ClickButton = layout.Get<ui::Button>(id);
    selector->_focus = layout.Find(id + "Focus");
    return selector;
}

// The tables' strip: scrolled sideways, the cells lined up by the layout group.
GameObject* TablesList(World& world, GameObject& view) {
    // Cuts off the cells that lie outside the strip; without it they would be drawn across the
    // rest of the panel.
    view.AddComponent<ui::RectMask2D>();
    // Room for 21 cells: 21 x 200, plus 20 gaps and the two end paddings of 12, makes 4464. The
    // width is fixed here and does not follow the number of cells actually added, so a different
    // number of tables needs a different factor.
    const float width = (kLevelCellWidth + kLevelCellSpacing) * 21 + kLevelCellSpacing;
    auto* content = world.CreateGameObject("TablesContent", &view)->AddComponent<ui::RectTransform>();
    // Pinned to the left edge of the view and stretched over its height, with the pivot on the
    // left, so the strip starts at its first cell. The zero height means no difference from the
    // view's own height.
    content->Configure({0, 0}, {0, 1}, {0, 0.5f}, {}, {width, 0});
    auto* group = content->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    group->spacing = kLevelCellSpacing;
    // Left, right, top, bottom. The vertical values centre the cells: 15 + 300 + 15 is the 330 of
    // the CreateTables row. The side values are the ones counted in the width above.
    group->padding = {kLevelCellSpacing, kLevelCellSpacing, 15, 15};
    // With forced expansion the group would share spare width among the cells, and a strip with
    // few tables would be spread out instead of packed from the left.
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = ui::TextAnchor::MiddleLeft;
    auto* scroll = view.AddComponent<ui::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    // Stops the strip dead at both ends, with no pull past the first or last cell.
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    // Cells have to be added under the content. Placed under the view they would neither scroll
    // nor be lined up by the group.
    return &content->gameObject();
}

// Makes one table cell for the create panel, empty like a new room row. It returns the
// SelectLevelButton instead of the object, since the caller goes on to work with the component.
// The cell's root row is itself the button for choosing the table.
SelectLevelButton* MakeLevelCell(World& world, GameObject& parent) {
    auto* object = world.CreateGameObject("LevelCell", &parent);
    object->SetActive(false);
    object->AddComponent<ui::RectTransform>()->setSizeDelta({kLevelCellWidth, kLevelCellHeight});
    auto layout = UiLayout::Build(world, *object, kLevelCellRows, ScreenTheme());
    auto* cell = object->AddComponent<SelectLevelButton>();
    cell->_ClickButton = layout.Get<ui::Button>("LevelCell");
    cell->_focus = layout.Find("LevelFocus");
    cell->roomName = layout.Get<ui::Label>("LevelName");
    cell->iconLevelImage = layout.Get<ui::Image>("LevelIcon");
    cell->puzzleImage = layout.Get<ui::Image>("LevelPuzzle");
    // The slider is kept twice, as an object and as a component, so it can be shown or hidden as a
    // whole as well as given a value.
    cell->_SliderPuzzle = layout.Find("LevelSlider");
    cell->_slider = layout.Get<ui::Slider>("LevelSlider");
    // It displays how many pieces are collected, so it must not react to dragging.
    if (auto* s = cell->_slider.Get()) s->setInteractable(false);
    cell->_PuzzleText = layout.Get<ui::Label>("LevelPuzzleText");
    // The unlock button is a child of this overlay, so hiding the overlay removes the button with
    // it.
    cell->_dimed = layout.Find("LevelDimmed");
    cell->_unlockButton = layout.Get<ui::Button>("LevelUnlock");
    // Woken with its fields set, so its taps are wired.
    object->SetActive(true);
    return cell;
}

// The filter rows have no parent in their table and land directly under the given content, so they
// disappear with it when the notice takes over. They must fit between the labels and the lower
// buttons: the last filter row ends at 1364 + 76 = 1440, and the buttons begin at 1720 - 150 - 110
// = 1460.
void AddLobbyFilters(World& world, GameObject& content, JoinRoomView& view) {
    using Varnel::Games::GameMode;
    using Varnel::Games::TeamMode;
    using Varnel::Games::TrucoMode;
    auto layout = UiLayout::Build(world, content, kLobbyFilterRows, ScreenTheme());
    const std::pair<const char*, TrucoMode> variants[] = {{"LobbySujo", TrucoMode::PAULISTA_SUJO},
                                                          {"LobbyLimpo", TrucoMode::PAULISTA_LIMPO},
                                                          {"LobbyMineiro", TrucoMode::MINEIRO}};
    // emplace_back returns the new element, so the button is stored and given its variant in one
    // statement. A button left out of this list would be drawn but unknown to the view.
    for (auto [id, mode] : variants)
        view.selectTrucoModeButton.emplace_back(Selector<SelectTrucoModeButton>(layout, id))->trucoMode =
            mode;
    for (auto [id, team] : {std::pair{"LobbySolo", TeamMode::X1}, std::pair{"LobbyPair", TeamMode::X2}})
        view.selectPlayersAmountButton.emplace_back(Selector<SelectPlayersAmountButton>(layout, id))
            ->teamMode = team;
    // Wired by hand because this component names its focus field _FocusImage, which Selector does
    // not handle, and it has a lock overlay and a points label besides.
    auto* trophy = layout.At("LobbyTrophyMode").AddComponent<GameModeButtonNew>();
    trophy->gameMode = GameMode::TROFEU;
    trophy->_ClickButton = layout.Get<ui::Button>("LobbyTrophyMode");
    trophy->_FocusImage = layout.Find("LobbyTrophyModeFocus");
    trophy->BlockedImage = layout.Find("LobbyTrophyModeLock");
    trophy->_textTotalTrophy = layout.Get<ui::Label>("LobbyTrophyModePoints");
    // One button in two places: it is the sole entry in the list of mode buttons and is also
    // reachable directly. Replacing it means updating both.
    view.buttonsMode = {trophy};
    view._TrophyRoadButton = trophy;
}

}  // namespace

namespace LobbyScreens {

// The accessors give read-only views of the tables. The arrays have static storage, so a span
// stays valid for as long as the program runs, and nothing has to be built to read them.
std::span<const UiRow> LobbyRows() {
    return kLobbyRows;
}
std::span<const UiRow> RoomRowRows() {
    return kRoomRowRows;
}
std::span<const UiRow> CreateRoomRows() {
    return kCreateRoomRows;
}
std::span<const UiRow> PrivateRoomRows() {
    return kPrivateRoomRows;
}
std::span<const UiRow> LevelCellRows() {
    return kLevelCellRows;
}
// Unlike the other tables, this one has six rows without a parent. Their positions make sense only
// inside LobbyContent, not as a panel of their own.
std::span<const UiRow> LobbyFilterRows() {
    return kLobbyFilterRows;
}

// Each block below has its own layout and view, so a name looked up in one panel cannot pick up a
// widget from another. The order is fixed at the end: the links need all three panels, and
// activation needs the links.
Lobby BuildLobby(World& world, GameObject& parent, LobbyManager* manager) {
    Lobby lobby;
    {
        auto layout = UiLayout::Build(world, parent, kLobbyRows, ScreenTheme());
        auto* view = StartPanel<JoinRoomView>(layout, "Lobby", "Lobby", manager);
        view->_headerText = layout.Get<ui::Label>("LobbyHeader");
        view->_emptyText = layout.Get<ui::Label>("LobbyEmpty");
        view->_modeText = layout.Get<ui::Label>("LobbyMode");
        view->_onlineText = layout.Get<ui::Label>("LobbyOnline");
        view->_filterOffToogle = layout.Get<ui::Button>("LobbyFilterOff");
        view->_filterOffText = layout.Get<ui::Label>("LobbyFilterOffText");
        view->btnCreateRoom = layout.Get<ui::Button>("LobbyCreate");
        view->btnPrivateRoom = layout.Get<ui::Button>("LobbyPrivate");
        // The table gives just the frame. The moving content is created by hand, because its
        // height depends on the number of rooms and cannot be stated as a row.
        auto& listView = layout.At("LobbyList");
        listView.AddComponent<ui::RectMask2D>();
        auto* contentRect =
            world.CreateGameObject("LobbyListContent", &listView)->AddComponent<ui::RectTransform>();
        // Pinned to the top edge and as wide as the view, with no height yet. The pivot at the top
        // makes the content grow downwards, so the first room stays at the top.
        contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
        auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
        list->content = contentRect;
        list->horizontal = false;
        // This gap is part of the sum behind the list's height: 3 x 256 + 2 x 12 = 792. Changing
        // it alone would leave the third row cut off or a strip of the fourth showing.
        list->spacing = kRowSpacing;
        // Called by the list when it needs a cell, long after this function has returned. The
        // world is captured by reference and so has to outlive the list.
        list->createCell = [&world](GameObject& content) { return MakeRoomRow(world, content); };
        view->_roomList = list;
        // Goes in after StartPanel, because the filters are stored in the view that it creates.
        AddLobbyFilters(world, layout.At("LobbyContent"), *view);
        lobby.join = view;
    }
    {
        auto layout = UiLayout::Build(world, parent, kCreateRoomRows, ScreenTheme());
        auto* view = StartPanel<CreateRoomView>(layout, "CreateRoom", "Create", manager);
        using Varnel::Games::GameMode;
        using Varnel::Games::GameRounds;
        using Varnel::Games::TeamMode;
        using Varnel::Games::TrucoMode;
        // The order matters: the lines below reach the buttons by index, 0 for the trophy mode and
        // 1 for blackout.
        view->selectGameModeButton = {Selector<SelectGameModeButton>(layout, "CreateTrophy"),
                                      Selector<SelectGameModeButton>(layout, "CreateBlackout")};
        view->selectGameModeButton[0]->_GameMode = GameMode::TROFEU;
        view->selectGameModeButton[0]->_totalTrophyText = layout.Get<ui::Label>("CreateTrophyPoints");
        view->selectGameModeButton[1]->_GameMode = GameMode::BLACKOUT;
        // The lock covers the whole button, so while it is shown the name underneath is hidden.
        // The trophy button has no such overlay and gets a points label instead.
        view->selectGameModeButton[1]->blocked = &layout.At("CreateBlackoutLock");
        const std::pair<const char*, TrucoMode> variants[] = {{"CreateSujo", TrucoMode::PAULISTA_SUJO},
                                                              {"CreateLimpo", TrucoMode::PAULISTA_LIMPO},
                                                              {"CreateMineiro", TrucoMode::MINEIRO}};
        // The lobby has its own set of these buttons with the same component. The two sets are
        // separate objects and share no choice through this code.
        for (auto [id, mode] : variants)
            view->selectTrucoModeButton.emplace_back(Selector<SelectTrucoModeButton>(layout, id))->trucoMode =
                mode;
        for (auto [id, team] : {std::pair{"CreateSolo", TeamMode::X1}, std::pair{"CreatePair", TeamMode::X2}})
            view->selectPlayersAmountButton.emplace_back(Selector<SelectPlayersAmountButton>(layout, id))
                ->teamMode = team;
        for (auto [id, rounds] :
             {std::pair{"CreateOne", GameRounds::One}, std::pair{"CreateThree", GameRounds::Three}})
            view->selectGameRoundsButton.emplace_back(Selector<SelectGameRoundsButton>(layout, id))
                ->gameRounds = rounds;
        // The buttons carry LobbyRules' own currency constants, so the chosen value can be passed
        // to the stake rules without translation.
        for (auto [id, bet] :
             {std::pair{"CreateNoBet", LobbyRules::kNoStake}, std::pair{"CreateCoins", LobbyRules::kCoins},
              std::pair{"CreateBeans", LobbyRules::kBeans}})
            view->selectBetButton.emplace_back(Selector<SelectBetButton>(layout, id))->gameBet = bet;
        // The strip is empty at this point. The view gets both halves, the place for the cells and
        // the function that makes them, and decides itself when to fill it. As with the room rows,
        // the world must outlive the view.
        view->content = TablesList(world, layout.At("CreateTables"));
        view->levelCell = [&world](GameObject& parent) { return MakeLevelCell(world, parent); };
        // The limit comes from the stake rules and not from a number here, so the field and the
        // rule that trims its text cannot drift apart.
        view->betInputField = AddField(layout, "CreateBetField", "CreateBetText", "CreateBetHint",
                                       static_cast<int>(LobbyRules::kStakeDigits));
        view->_isPrivateToggle = layout.Get<ui::Button>("CreatePrivate");
        view->_isPrivateText = layout.Get<ui::Label>("CreatePrivateText");
        // The box is kept apart from the input so that background, text and hint can be shown or
        // hidden together. It is the same object that receives the input field next.
        view->_passwordBox = &layout.At("CreatePassField");
        view->_passwordInput =
            AddField(layout, "CreatePassField", "CreatePassText", "CreatePassHint", LobbyRules::kFieldLimit);
        view->_createButton = layout.Get<ui::Button>("CreateGo");
        // The group fits tightly: the tables end at 805 + 330 = 1135, the group runs from 1142 to
        // 1232, and the create button starts at 1500 - 150 - 110 = 1240. The same group is listed
        // in ClubOjbs below, so the view can switch it as one piece.
        auto* club = layout.At("CreateClub").AddComponent<ClubeTrophiesView>();
        club->_LeftButton = layout.Get<ui::Button>("CreateClubLeft");
        club->_RightButton = layout.Get<ui::Button>("CreateClubRight");
        club->_DescText = layout.Get<ui::Label>("CreateClubValue");
        view->ClubOjbs = {&layout.At("CreateClub")};
        lobby.create = view;
    }
    {
        auto layout = UiLayout::Build(world, parent, kPrivateRoomRows, ScreenTheme());
        auto* view = StartPanel<PrivateRoomsPanel>(layout, "PrivateRoom", "Private", manager);
        // Both fields use the limit of the create panel's password field. A smaller one here would
        // make it impossible to type a password that was accepted when the room was created.
        view->_nameInput = AddField(layout, "PrivateNameField", "PrivateNameText", "PrivateNameHint",
                                    LobbyRules::kFieldLimit);
        view->_passInput = AddField(layout, "PrivatePassField", "PrivatePassText", "PrivatePassHint",
                                    LobbyRules::kFieldLimit);
        view->_joinButton = layout.Get<ui::Button>("PrivateJoin");
        lobby.privateRoom = view;
    }
    // The browser is the one that knows the other two panels; no pointers are set in the other
    // direction here.
    lobby.join->createRoomView = lobby.create;
    lobby.join->privateRoomsPanel = lobby.privateRoom;
    // Activation comes last because it wakes the views, which then find their widgets, manager and
    // neighbouring panels in place. Moving it into the blocks above would wake the browser before
    // the other two exist.
    for (auto* object :
         {&lobby.join->gameObject(), &lobby.create->gameObject(), &lobby.privateRoom->gameObject()})
        object->SetActive(true);
    return lobby;
}

}  // namespace LobbyScreens
