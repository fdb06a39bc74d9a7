// The menu's lobby as the app builds it: the game's own room server (127.0.0.1 only, stopped with
// the world), the room browser with open, staked and full rows, the create and private-room panels,
// and the notice when the server is gone; each screen drawn headless and checked by its pixels.
#include "scenes/MenuLobby.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyRules.h"
#include "menus/LobbyViews.h"
#include "menus/RoomListItem.h"
#include "menus/SetupSelectors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Tls.h"
#include "platform/rooms/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "progression/menu/ILobbyEntry.h"
#include "scenes/LobbyServer.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/waiting/PlayerSlotItem.h"
#include "table/waiting/PlayersSlotManager.h"

namespace {
namespace G = Varnel::Games;
using platform::engine::Color;
using platform::rooms::Value;
using scenes::testing::AppTestWorld;

const Color kPanel = Color::FromRgb(0x1E2838);
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kBetBack = Color::FromRgb(0x0A2A1C);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kFill = Color::FromRgb(0xFFD24A);

// Whether this process can bind `address`:`port` (with SO_REUSEADDR, as a restarting server would).
bool CanBind(const char* address, std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

TEST(LobbyServerTest, TheGamesOwnServerListensOnLoopbackOnlyAndStopsWithTheWorld) {
    std::uint16_t port = 0;
    {
        AppTestWorld w;
        auto& server = w.Service<LobbyServer>();
        ASSERT_TRUE(server.StartFallback(0));
        port = server.port();
        ASSERT_NE(port, 0);
        EXPECT_TRUE(server.enabled);
        EXPECT_EQ(server.address, "127.0.0.1:" + std::to_string(port));
        // Bound to 127.0.0.1 itself: another loopback address keeps the port free, which a server on
        // every address would not.
        EXPECT_FALSE(CanBind("127.0.0.1", port));
        EXPECT_TRUE(CanBind("127.0.0.2", port));
        // A second game finds the port taken and uses the server there.
        AppTestWorld second;
        EXPECT_FALSE(second.Service<LobbyServer>().StartFallback(port));
        EXPECT_FALSE(second.Service<LobbyServer>().hosting());
    }
    EXPECT_TRUE(CanBind("127.0.0.1", port));
}

// The room's seat table with `players` seated, the first side filled first.
std::string Seats(int players) {
    G::SeatTable table;
    const char* names[] = {"Ana", "Bia", "Caio", "Duda"};
    for (int i = 0; i < players && i < 4; ++i) {
        G::PlayerExternalData seat;
        seat.Name = names[i];
        seat.Team = i % 2 == 0 ? G::GameTeam::TEAM_1 : G::GameTeam::TEAM_2;
        seat.SlotIndex = i / 2;
        seat.TruqueiroLevel = 5;
        seat.PlayerId = i + 1;
        table[i + 1] = seat;
    }
    return G::SeatTableJson::ToJson(table);
}

platform::rooms::RoomInfo Row(const std::string& name, int players, std::int32_t betValue,
                              std::int32_t betType) {
    platform::rooms::RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = 4;
    r.customProperties = {
        {G::TrucoRoom::TRUCO_MODE, Value(static_cast<std::int16_t>(G::TrucoMode::PAULISTA_SUJO))},
        {G::TrucoRoom::GAME_MODE, Value(static_cast<std::int16_t>(G::GameMode::TROFEU))},
        {G::TrucoRoom::TEAM_SIZE, Value(std::int16_t{2})},
        {G::TrucoRoom::BET_VALUE, Value(betValue)},
        {G::TrucoRoom::BET_TYPE, Value(betType)},
        {G::TrucoRoom::GAME_RUNNING, Value(std::int16_t{0})},
        {G::TrucoRoom::PLAYERS, Value(Seats(players))}};
    return r;
}

// Drawn text: some pixels of the object's area differ clearly from its most common colour.
bool DrawsText(AppTestWorld& w, platform::engine::GameObject& object) {
    auto r = w.PixelRect(object);
    auto base = w.frame->GetPixel(static_cast<int>(r.x + 3), static_cast<int>(r.y + 3));
    return w.Share(r, [&](AppTestWorld::Pixel p) { return AppTestWorld::Distance(p, base) > 120; }) > 0.01;
}

// The menu of a signed-in guest, joined to the lobby of the game's own room server.
struct LobbyMenu {
    LobbyMenu()
        : world(AppTestWorld::Settings{}, [](AppTestWorld& w) {
              auto& server = w.Service<LobbyServer>();
              EXPECT_TRUE(server.StartFallback(0));
              server.ConfigureClient();
          }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
        manager = world.FindObjectOfType<LobbyManager>();
        EXPECT_NE(manager, nullptr);
        joined = manager && platform::engine::testing::WaitUntil([&] {
                     world.RunFrames(1);
                     return manager->InLobby();
                 });
    }
    AppTestWorld world;
    LobbyManager* manager = nullptr;
    bool joined = false;
};

TEST(MenuLobbyTest, TheBrowserItsPanelsAndTheNoticeWhenTheServerIsGone) {
    LobbyMenu m;
    auto& w = m.world;
    ASSERT_TRUE(m.joined);
    ASSERT_NE(VNTools::Get<ILobbyEntry>(), nullptr);
    // The lobby as the room list would fill it: an open, a staked and a full room, of the variant
    // and team size a new player's choices hold.
    auto* matchMaker = m.manager->MatchMaker;
    ASSERT_NE(matchMaker, nullptr);
    const std::vector<platform::rooms::RoomInfo> rooms = {Row("1111111", 1, 0, LobbyRules::kNoStake),
                                                          Row("2222222", 1, 50, LobbyRules::kCoins),
                                                          Row("3333333", 4, 0, LobbyRules::kNoStake)};
    for (const auto& r : rooms) matchMaker->RoomCache[r.name] = r;
    matchMaker->OnUpdateRoomList(rooms);

    // The whole menu with its "SALAS" button, where no other button sits.
    w.Render();
    w.SaveArtifact("menus/menu_lobby_button.png");
    EXPECT_GT(w.Share(w.PixelRect("HomeRooms"), AppTestWorld::Near(kBlue)), 0.3);
    w.TapOn("HomeRooms");  // the menu's button
    auto* view = w.FindObjectOfType<JoinRoomView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/lobby.png");
    EXPECT_TRUE(w.HasText("LobbyHeader"));
    // Players of the variant's listed rooms: 1 + 1 + 4.
    EXPECT_EQ(view->_modeText->text(), "Truco PAULISTA_SUJO");
    EXPECT_EQ(view->_onlineText->text(), "6 Online");
    EXPECT_TRUE(w.HasText("LobbyOnline"));
    // Joinable rooms first, the full one last, each on its panel; only the staked one shows a stake.
    const auto rows = view->VisibleRows();
    ASSERT_EQ(rows.size(), 3u);
    const char* expected[] = {"ID: ", "ID: ", "ID: 3333333"};
    int staked = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto& row = *rows[i];
        EXPECT_EQ(row.index, i);
        EXPECT_TRUE(row._roomID->text().starts_with(expected[i]));
        EXPECT_GT(w.Share(w.PixelRect(row.gameObject()), AppTestWorld::Near(kPanel)), 0.3);
        EXPECT_TRUE(DrawsText(w, row._roomID->gameObject()));
        if (row.BetMainPanel->activeSelf()) {
            ++staked;
            EXPECT_GT(w.Share(w.PixelRect(*row.BetMainPanel.Get()), AppTestWorld::Near(kBetBack)), 0.3);
        }
        // The seats: a pair's four slots, the first `players` of them taken by name.
        const int players = i == 2 ? 4 : 1;
        const auto& slots = row._playerSlots->_playerSlots;
        ASSERT_EQ(slots.size(), 4u);
        int seated = 0;
        for (const auto& slot : slots) {
            ASSERT_TRUE(slot->gameObject().activeSelf());
            seated += slot->Data ? 1 : 0;
            EXPECT_EQ(slot->NameText() == G::PlayerSlotItem::kFreeName, !slot->Data);
            // Each slot draws its frame over the row's panel, and its name.
            EXPECT_LT(w.Share(w.PixelRect(slot->gameObject()), AppTestWorld::Near(kPanel)), 0.8);
            EXPECT_TRUE(DrawsText(w, slot->_nameText->gameObject()));
        }
        EXPECT_EQ(seated, players);
    }
    EXPECT_FALSE(rows[2]->_joinButton->interactable());
    EXPECT_EQ(staked, 1);

    // More rooms than fit: a finger drags the list up and later rooms come into view on the rows.
    std::vector<platform::rooms::RoomInfo> more;
    for (int i = 0; i < 6; ++i) more.push_back(Row(std::to_string(4444440 + i), 1, 0, LobbyRules::kNoStake));
    for (const auto& r : more) matchMaker->RoomCache[r.name] = r;
    matchMaker->OnUpdateRoomList(more);
    w.RunFrames(1);
    ASSERT_EQ(view->shownRooms().size(), 9u);
    auto& input = w.Service<platform::ui::InputService>();
    const auto list = w.CenterBox("LobbyList", 0);
    input.PointerDown(0, {list.x, list.y + 150});
    w.RunFrames(1);
    for (int step = 1; step <= 10; ++step) {
        input.PointerMove(0, {list.x, list.y + 150 - 30.f * step});
        w.RunFrames(1);
    }
    input.PointerUp(0, {list.x, list.y - 150});
    w.RunFor(1);
    const auto scrolled = view->VisibleRows();
    ASSERT_FALSE(scrolled.empty());
    EXPECT_GT(scrolled.front()->index, 0);
    for (auto* row : scrolled)
        EXPECT_EQ(row->_roomID->text(),
                  "ID: " + view->shownRooms()[static_cast<std::size_t>(row->index)].name);
    // The filters and the trophy-mode entry under the list, the player's variant marked.
    for (const char* id : {"LobbySujo", "LobbyLimpo", "LobbyMineiro", "LobbySolo", "LobbyPair"}) {
        SCOPED_TRACE(id);
        EXPECT_GT(w.Share(w.PixelRect(id), AppTestWorld::Near(kBlue)), 0.3);
        EXPECT_TRUE(w.HasText(id));
    }
    EXPECT_GT(w.Share(w.PixelRect("LobbySujoFocus"), AppTestWorld::Near(kFill), 0), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("LobbyTrophyMode"), AppTestWorld::Near(kGold)), 0.3);
    EXPECT_TRUE(w.HasText("LobbyTrophyModePoints"));

    w.TapOn("LobbyCreate");
    auto* create = w.FindObjectOfType<CreateRoomView>();
    ASSERT_TRUE(create && create->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/create_room.png");
    EXPECT_EQ(create->roomID.size(), 7u);
    auto box = w.PixelRect("CreateBox");
    EXPECT_GT(w.Share({box.x + 3, box.y + box.height * 0.5f, 8, 60}, AppTestWorld::Near(kCream)), 0.9);
    EXPECT_TRUE(w.HasText("CreateTitle"));
    EXPECT_GT(w.Share(w.PixelRect("CreateGo"), AppTestWorld::Near(kGold)), 0.3);
    // The mode, variant and stake buttons, the blackout locked for a new player, and the tables' strip
    // with its cells.
    EXPECT_GT(w.Share(w.PixelRect("CreateTrophy"), AppTestWorld::Near(kBlue)), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("CreateBlackoutLock"), AppTestWorld::Near(kPanel)), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("CreateMineiro"), AppTestWorld::Near(kBlue)), 0.3);
    EXPECT_TRUE(w.HasText("CreateTablesTitle"));
    auto tables = w.PixelRect("CreateTables");
    EXPECT_GT(w.Share({tables.x + 10, tables.y + tables.height - 8, tables.width - 20, 8},
                      AppTestWorld::Near(kBetBack)),
              0.9);
    const auto cells = create->ShownCells();
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_GT(w.Share(w.PixelRect(cells[0]->gameObject()), AppTestWorld::Near(kPanel)), 0.3);
    EXPECT_FALSE(cells[0]->roomName->text().empty());
    w.TapOn("CreateClose");
    w.RunFor(0.5f);
    EXPECT_FALSE(create->shown());

    w.TapOn("LobbyPrivate");
    auto* privateRoom = w.FindObjectOfType<PrivateRoomsPanel>();
    ASSERT_TRUE(privateRoom && privateRoom->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/private_room.png");
    EXPECT_TRUE(w.HasText("PrivateTitle"));
    EXPECT_GT(w.Share(w.PixelRect("PrivateJoin"), AppTestWorld::Near(kGold)), 0.3);
    w.TapOn("PrivateClose");
    w.RunFor(0.5f);

    // The game's own server quits: the browser says so and offers the way back.
    w.Service<LobbyServer>().Stop();
    ASSERT_TRUE(platform::engine::testing::WaitUntil([&] {
        w.RunFrames(1);
        return !m.manager->InLobby();
    }));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/lobby_no_connection.png");
    EXPECT_TRUE(view->noConnection.notice->activeSelf());
    EXPECT_FALSE(view->noConnection.content->activeSelf());
    EXPECT_TRUE(w.HasText("LobbyNoticeText"));
    EXPECT_GT(w.Share(w.PixelRect("LobbyNoticeBack"), AppTestWorld::Near(kGold)), 0.3);
    w.TapOn("LobbyNoticeBack");
    w.RunFor(0.5f);
    EXPECT_FALSE(view->shown());
}

TEST(MenuLobbyTest, WithoutTheLobbyServerTheMenuStaysAwayFromTheRoomService) {
    AppTestWorld w(AppTestWorld::Settings{},
                   [](AppTestWorld& app) { app.Service<platform::render::Renderer>().SetDrawInterval(10); });
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(2);
    auto* manager = w.FindObjectOfType<LobbyManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->connectOnWake);
    EXPECT_EQ(w.Service<platform::rooms::Client>().state(), platform::rooms::ClientState::Disconnected);
    // The home's entry opens the browser, which shows the notice.
    ASSERT_NE(VNTools::Get<ILobbyEntry>(), nullptr);
    VNTools::Get<ILobbyEntry>()->OpenLobby();
    w.RunFor(0.5f);
    auto* view = w.FindObjectOfType<JoinRoomView>();
    ASSERT_TRUE(view && view->shown());
    EXPECT_TRUE(view->noConnection.notice->activeSelf());
}

// A lobby server whose link cannot be made secure (here: one that speaks no TLS at all) is never
// used in clear: the player is told why there is no lobby.
TEST(MenuLobbyTest, ALinkThatCannotBeMadeSecureIsToldOnScreen) {
    AppTestWorld w(AppTestWorld::Settings{}, [](AppTestWorld& app) {
        app.Service<platform::render::Renderer>().SetDrawInterval(10);
        auto& server = app.Service<LobbyServer>();
        EXPECT_TRUE(server.StartFallback(0));
        server.ConfigureClient();
        auto& client = app.Service<platform::rooms::Client>();
        auto settings = client.settings();
        settings.tcp.tls = platform::rooms::TlsContext::Client("");
        client.Configure(settings);
    });
    ASSERT_TRUE(w.SignInAsGuest());
    auto* messages = VNTools::Messages();
    ASSERT_NE(messages, nullptr);
    auto shown = [&] {
        auto* panel = messages->panel.Get();
        return panel && panel->active && panel->_DescText &&
               panel->_DescText->text() == platform::rooms::kSecureLinkFailedText;
    };
    EXPECT_TRUE(platform::engine::testing::WaitUntil([&] {
        w.RunFrames(1);
        return shown();
    }));
    EXPECT_FALSE(w.FindObjectOfType<LobbyManager>()->InLobby());
}

}  // namespace
