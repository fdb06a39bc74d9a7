#include "menus/LobbyScreens.h"
#include "menus/MenuParts.h"

#include "framework/panels/ToastView.h"
#include "framework/widgets/ScreenTheme.h"
#include "match/net/NetMatchMaker.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyTexts.h"
#include "menus/LobbyViews.h"
#include "menus/RoomListItem.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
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
    {"LobbyBox", K::Image, "Lobby", A::Center, 0, 0, 1000, 1500, "panel.light"},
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

const UiRow kCreateRoomRows[] = {
    {"CreateRoom", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateShade", K::Image, "CreateRoom", A::Stretch, 0, 0, 0, 0, "shade"},
    {"CreateBox", K::Image, "CreateRoom", A::Center, 0, 0, 960, 1300, "panel.light"},
    {"CreateTitle", K::Label, "CreateBox", A::Top, 0, 20, 880, 90, "title.dark", T::kCreateTitle},
    {"CreateContent", K::Group, "CreateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateSujo", K::Button, "CreateContent", A::Top, -300, 130, 280, 90, "button.blue", T::kPaulistaSujo},
    {"CreateLimpo", K::Button, "CreateContent", A::Top, 0, 130, 280, 90, "button.blue", T::kPaulistaLimpo},
    {"CreateMineiro", K::Button, "CreateContent", A::Top, 300, 130, 280, 90, "button.blue", T::kMineiro},
    {"CreateSolo", K::Button, "CreateContent", A::Top, -150, 250, 280, 90, "button.blue", T::kSolo},
    {"CreatePair", K::Button, "CreateContent", A::Top, 150, 250, 280, 90, "button.blue", T::kPair},
    {"CreateOne", K::Button, "CreateContent", A::Top, -150, 370, 280, 90, "button.blue", T::kOneGame},
    {"CreateThree", K::Button, "CreateContent", A::Top, 150, 370, 280, 90, "button.blue", T::kThreeGames},
    {"CreateNoBet", K::Button, "CreateContent", A::Top, -300, 490, 280, 90, "button.blue", T::kNoStake},
    {"CreateCoins", K::Button, "CreateContent", A::Top, 0, 490, 280, 90, "button.blue", T::kCoins},
    {"CreateBeans", K::Button, "CreateContent", A::Top, 300, 490, 280, 90, "button.blue", T::kBeans},
    {"CreateBetField", K::Image, "CreateContent", A::Top, 0, 610, 500, 100, "panel"},
    {"CreateBetText", K::Label, "CreateBetField", A::Stretch, 24, 8, 0, 0, "text"},
    {"CreateBetHint", K::Label, "CreateBetField", A::Stretch, 24, 8, 0, 0, "text.small", T::kStakeHint},
    {"CreatePrivate", K::Button, "CreateContent", A::Top, 0, 740, 500, 90, "button.blue"},
    {"CreatePrivateText", K::Label, "CreatePrivate", A::Stretch, 10, 4, 0, 0, "text.dark"},
    {"CreatePassField", K::Image, "CreateContent", A::Top, 0, 850, 500, 100, "panel"},
    {"CreatePassText", K::Label, "CreatePassField", A::Stretch, 24, 8, 0, 0, "text"},
    {"CreatePassHint", K::Label, "CreatePassField", A::Stretch, 24, 8, 0, 0, "text.small", T::kPasswordHint},
    {"CreateGo", K::Button, "CreateContent", A::Bottom, 0, 150, 420, 110, "button", T::kCreate},
    {"CreateNotice", K::Group, "CreateBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"CreateNoticeText", K::Label, "CreateNotice", A::Center, 0, -100, 860, 200, "text.dark",
     T::kNoConnection},
    {"CreateNoticeBack", K::Button, "CreateNotice", A::Center, 0, 150, 400, 120, "button", T::kBack},
    {"CreateClose", K::Button, "CreateBox", A::Bottom, 0, 20, 360, 100, "button.red", T::kClose},
    {"CreateToast", K::Image, "CreateRoom", A::Center, 0, 720, 900, 120, "toast"},
    {"LobbyToastText", K::Label, "CreateToast", A::Stretch, 20, 10, 0, 0, "text"},
};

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

GameObject* MakeRoomRow(World& world, GameObject& parent) {
    auto* object = world.CreateGameObject("RoomListItem", &parent);
    object->SetActive(false);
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
    auto* summary = layout.At("RoomRowSummary").AddComponent<GameModeLayout>();
    summary->_nameMode = layout.Get<ui::Label>("RoomRowMode");
    summary->_versusMode = layout.Get<ui::Label>("RoomRowVersus");
    summary->_mapName = layout.Get<ui::Label>("RoomRowMap");
    row->summary = summary;
    auto* slots = Varnel::Games::PlayersSlotManager::Build(layout.At("RoomRowSeats"));
    slots->gameObject().transform().setLocalScale({kSeatsScale, kSeatsScale, 1});
    row->_playerSlots = slots;
    // Woken with its fields set, so its join button is wired.
    object->SetActive(true);
    return object;
}

ui::InputField* AddField(const UiLayout& layout, const char* box, const char* text, const char* hint,
                         int limit) {
    auto* field = layout.At(box).AddComponent<ui::InputField>();
    field->textComponent = layout.Get<ui::Label>(text);
    field->placeholder = layout.Get<ui::Label>(hint);
    if (auto* label = layout.Get<ui::Label>(text)) label->setRichText(false);
    field->setCharacterLimit(limit);
    return field;
}

// The parts every lobby panel shares: canvas, close button, notice, toast, services.
template <class View>
View* StartPanel(const UiLayout& layout, const char* root, const char* prefix, LobbyManager* manager) {
    auto& object = layout.At(root);
    object.SetActive(false);
    auto* view = object.AddComponent<View>();
    view->_canvas = UiLayout::HiddenGroup(object);
    const std::string p(prefix);
    view->_CloseButtons = {layout.Get<ui::Button>(p + "Close")};
    view->noConnection.notice = &layout.At(p + "Notice");
    view->noConnection.content = &layout.At(p + "Content");
    view->noConnection.back = layout.Get<ui::Button>(p + "NoticeBack");
    view->toastView =
        MenuParts::AddToast(layout, (p + "Toast").c_str(), "LobbyToastText", "Menus/LobbyToast");
    view->_lobbyManager = manager;
    view->_matchMaker = manager ? manager->MatchMaker : nullptr;
    return view;
}

}  // namespace

namespace LobbyScreens {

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
        auto& listView = layout.At("LobbyList");
        listView.AddComponent<ui::RectMask2D>();
        auto* contentRect =
            world.CreateGameObject("LobbyListContent", &listView)->AddComponent<ui::RectTransform>();
        contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
        auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
        list->content = contentRect;
        list->horizontal = false;
        list->spacing = kRowSpacing;
        list->createCell = [&world](GameObject& content) { return MakeRoomRow(world, content); };
        view->_roomList = list;
        lobby.join = view;
    }
    {
        auto layout = UiLayout::Build(world, parent, kCreateRoomRows, ScreenTheme());
        auto* view = StartPanel<CreateRoomView>(layout, "CreateRoom", "Create", manager);
        using Varnel::Games::GameRounds;
        using Varnel::Games::TeamMode;
        using Varnel::Games::TrucoMode;
        auto choice = [&](const char* id, std::int32_t value) {
            return CreateRoomView::Choice{layout.Get<ui::Button>(id), value};
        };
        view->selectTrucoModeButton = {
            choice("CreateSujo", static_cast<std::int32_t>(TrucoMode::PAULISTA_SUJO)),
            choice("CreateLimpo", static_cast<std::int32_t>(TrucoMode::PAULISTA_LIMPO)),
            choice("CreateMineiro", static_cast<std::int32_t>(TrucoMode::MINEIRO))};
        view->selectPlayersAmountButton = {choice("CreateSolo", static_cast<std::int32_t>(TeamMode::X1)),
                                           choice("CreatePair", static_cast<std::int32_t>(TeamMode::X2))};
        view->selectGameRoundsButton = {choice("CreateOne", static_cast<std::int32_t>(GameRounds::One)),
                                        choice("CreateThree", static_cast<std::int32_t>(GameRounds::Three))};
        view->selectBetButton = {choice("CreateNoBet", LobbyRules::kNoStake),
                                 choice("CreateCoins", LobbyRules::kCoins),
                                 choice("CreateBeans", LobbyRules::kBeans)};
        view->betInputField = AddField(layout, "CreateBetField", "CreateBetText", "CreateBetHint",
                                       static_cast<int>(LobbyRules::kStakeDigits));
        view->_isPrivateToggle = layout.Get<ui::Button>("CreatePrivate");
        view->_isPrivateText = layout.Get<ui::Label>("CreatePrivateText");
        view->_passwordBox = &layout.At("CreatePassField");
        view->_passwordInput =
            AddField(layout, "CreatePassField", "CreatePassText", "CreatePassHint", LobbyRules::kFieldLimit);
        view->_createButton = layout.Get<ui::Button>("CreateGo");
        lobby.create = view;
    }
    {
        auto layout = UiLayout::Build(world, parent, kPrivateRoomRows, ScreenTheme());
        auto* view = StartPanel<PrivateRoomsPanel>(layout, "PrivateRoom", "Private", manager);
        view->_nameInput = AddField(layout, "PrivateNameField", "PrivateNameText", "PrivateNameHint",
                                    LobbyRules::kFieldLimit);
        view->_passInput = AddField(layout, "PrivatePassField", "PrivatePassText", "PrivatePassHint",
                                    LobbyRules::kFieldLimit);
        view->_joinButton = layout.Get<ui::Button>("PrivateJoin");
        lobby.privateRoom = view;
    }
    lobby.join->createRoomView = lobby.create;
    lobby.join->privateRoomsPanel = lobby.privateRoom;
    for (auto* object :
         {&lobby.join->gameObject(), &lobby.create->gameObject(), &lobby.privateRoom->gameObject()})
        object->SetActive(true);
    return lobby;
}

}  // namespace LobbyScreens
