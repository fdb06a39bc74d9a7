#include "table/waiting/StartingGameView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/MatchClient.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/waiting/PlayerSlotItem.h"
#include "table/waiting/PlayersSlotManager.h"

namespace Varnel::Games {
namespace {

using harness::MatchClient;
using harness::MatchConfig;
using platform::engine::testing::TestWorld;
using Varnel::BaseNetworking::NetRoom;
using Varnel::Games::testing::NetTestBed;

struct Quiet : ::testing::Test {
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

platform::rooms::RoomOptions Options(GameMode mode, TeamMode teams, bool automatic) {
    return TrucoRoom::CreateOptions(TrucoMode::MINEIRO, mode, teams, GameLevel::BAR, false, 0, 0, automatic,
                                    "");
}

bool Shown(const platform::engine::Ref<platform::ui::Button>& button) {
    return button.Get() && button->gameObject().activeSelf();
}

std::string Status(const StartingGameView& view) {
    return view._TimerText->text();
}

int FakeUsers(const SeatTable& table) {
    return static_cast<int>(
        std::count_if(table.begin(), table.end(), [](auto& e) { return e.second.FakeUser; }));
}

// What one client's match scene holds of the waiting room: the room manager and the view over it.
struct Scene {
    std::unique_ptr<MatchClient> match;
    StartingGameView* view = nullptr;
    std::vector<RoomLogValues> logs;
    int menus = 0;
    int leaves = 0;

    void Build(platform::engine::World& world, int teamSize) {
        MatchConfig config;
        config.teamSize = teamSize;
        config.mode = TrucoMode::MINEIRO;
        match = std::make_unique<MatchClient>(world, config);
        auto* canvas = world.CreateGameObject("Canvas");
        view = StartingGameView::Build(*canvas, *match->room, match->players);
        view->logGameValues = [this](RoomLogValues v) { logs.push_back(v); };
        view->loadMenu = [this] { ++menus; };
        view->leaveRoom = [this] { ++leaves; };
    }
};

// The offline local room, as the quick match and the tutorial open it.
struct OfflineRoom {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    Scene scene;

    explicit OfflineRoom(const platform::rooms::RoomOptions& options, std::uint64_t seed = 7,
                         std::optional<PlayerLobbyStatus> status = std::nullopt) {
        world.Service<MatchRandom>().Seed(seed);
        auto& client = world.Service<platform::rooms::Client>();
        client.setOffline(true);
        client.CreateRoom("Offline", options);
        if (status) TrucoRoom::SetGameStatus(*client.currentRoom(), *status);
        scene.Build(world, options.maxPlayers / 2);
    }
    StartingGameView& view() { return *scene.view; }
    GameRoomManager& room() { return *scene.match->room; }
};

TEST_F(Quiet, ARoomWhoseMatchRunsIsJoinedAndTheViewHidesAtOnce) {
    for (auto status : {PlayerLobbyStatus::PLAYING, PlayerLobbyStatus::FINISHED}) {
        SCOPED_TRACE(static_cast<int>(status));
        OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X1, true), 7, status);
        r.world.RunFrames(2);
        EXPECT_TRUE(r.room().IsJoining());
        EXPECT_FALSE(r.view().shown());
        r.world.RunFor(20);
        EXPECT_EQ(r.view().playerLobbyStatus, PlayerLobbyStatus::WAITING);
        EXPECT_EQ(FakeUsers(r.room().PlayerData()), 0);
    }
}

// One timeline of the offline tutorial: the notice, bots one every half second, the countdown from 3
// and the forced start 4.2 s after the countdown event.
TEST_F(Quiet, AnOfflineTutorialSeatsBotsOneByOneThenCountsDownFromThree) {
    struct Case {
        GameMode mode;
        const char* notice;
    };
    const Case cases[] = {{GameMode::TUTORIAL, StartingGameView::TextTutorial},
                          {GameMode::BOSS, StartingGameView::TextBoss}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        OfflineRoom r(Options(c.mode, TeamMode::X2, false));
        bool countdown = false;
        bool started = false;
        float countdownAt = -1, startAt = -1;
        r.room().OnCountDownGameStarted.Add([&] {
            countdown = true;
            countdownAt = r.world.clock().time();
        });
        r.room().OnStartGame.Add([&] {
            started = true;
            startAt = r.world.clock().time();
        });
        r.world.RunFrames(1);
        EXPECT_EQ(Status(r.view()), c.notice);
        EXPECT_FALSE(Shown(r.view()._forceStartButton));
        EXPECT_FALSE(Shown(r.view()._leaveButton));
        // The first bot at once, then one a half second; the search never runs.
        std::vector<int> fakes;
        for (int step = 0; step < 4; ++step) {
            fakes.push_back(FakeUsers(r.room().PlayerData()));
            r.world.RunFor(0.5f);
        }
        EXPECT_EQ(fakes, (std::vector<int>{1, 2, 3, 3}));
        EXPECT_EQ(r.view().playerLobbyStatus, PlayerLobbyStatus::COUTNDOWN);
        ASSERT_TRUE(countdown);
        // The seats are bots now; in a boss room the free seats stay clickable.
        EXPECT_EQ(r.view().canChangeSlot, c.mode == GameMode::BOSS);

        ASSERT_TRUE(
            r.world.RunUntil([&] { return Status(r.view()) == StartingGameView::CountDownText(3); }, 5));
        std::vector<std::string> lines;
        r.world.RunUntil(
            [&] {
                if (lines.empty() || lines.back() != Status(r.view())) lines.push_back(Status(r.view()));
                return started;
            },
            10);
        ASSERT_TRUE(started);
        EXPECT_EQ(lines, (std::vector<std::string>{StartingGameView::CountDownText(3),
                                                   StartingGameView::CountDownText(2),
                                                   StartingGameView::CountDownText(1), ""}));
        EXPECT_NEAR(startAt - countdownAt, 4.2f, 0.05f);
        EXPECT_TRUE(r.view().forcedStartOnce);
        EXPECT_EQ(TrucoRoom::GetGameStatus(NetRoom::RoomProperties()), PlayerLobbyStatus::PLAYING);
        // The start animation ends the view, or its time limit does.
        ASSERT_TRUE(
            r.world.RunUntil([&] { return !r.view().shown(); }, StartingGameView::kStartAnimationLimit + 1));
        EXPECT_EQ(r.view().playerLobbyStatus, PlayerLobbyStatus::PLAYING);
        EXPECT_EQ(r.scene.logs, std::vector<RoomLogValues>{RoomLogValues::empty_room});
    }
}

TEST_F(Quiet, TheCountdownNumberIsOrangeWithABlankEitherSide) {
    EXPECT_EQ(StartingGameView::CountDownText(3), "A PARTIDA COMEÇA EM  <#FF8000>3</color> ");
    EXPECT_EQ(StartingGameView::CountDownText(5), "A PARTIDA COMEÇA EM  <#FF8000>5</color> ");
}

TEST_F(Quiet, TheOfflineQuickMatchSearchesSeatsItsBotAndStarts) {
    OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X1, true));
    bool started = false;
    r.room().OnStartGame.Add([&] { started = true; });
    r.world.RunFrames(1);
    EXPECT_EQ(r.view().playerLobbyStatus, PlayerLobbyStatus::SEARCHING);
    EXPECT_EQ(Status(r.view()), StartingGameView::SearchingPlayers);
    EXPECT_EQ(TrucoRoom::GetGameStatus(NetRoom::RoomProperties()), PlayerLobbyStatus::SEARCHING);
    EXPECT_EQ(r.view()._TrucoModeText->text(), "MINEIRO");
    // Offline there is no skip: the first tick seats the bot and ends the search.
    r.world.RunFor(1.0f);
    EXPECT_EQ(FakeUsers(r.room().PlayerData()), 1);
    EXPECT_EQ(Status(r.view()), StartingGameView::TextAllFound);
    EXPECT_EQ(TrucoRoom::GetGameStatus(NetRoom::RoomProperties()), PlayerLobbyStatus::COUTNDOWN);
    ASSERT_TRUE(r.world.RunUntil([&] { return started; }, 10));
    EXPECT_TRUE(r.room().JoinedGame());
    // The start animation plays to its last state, well before the time limit.
    ASSERT_TRUE(r.world.RunUntil([&] { return !r.view().shown(); }, 1.0f));
    EXPECT_EQ(r.view().animStart->currentStateName(), StartingGameView::kStartFinishState);
}

// The bot ids a try hands out, replayed on a copy of the cosmetic stream.
TEST_F(Quiet, AFakeBotTryDrawsUntilAFreeIdOrTenDraws) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X2, false), seed);
        r.world.RunFrames(1);
        auto& used = r.scene.match->players->usedBots;
        used = {110, 120, 130, 140, 150, 160, 170, 180};
        auto replay = r.world.Service<MatchRandom>().Cosmetic;
        bool hit = false;
        for (int draw = 0; draw < 10 && !hit; ++draw) hit = 10 * replay.Range(11, 20) == 190;
        r.view().AddFakeBot();
        r.world.RunFrames(2);
        EXPECT_EQ(used.size(), hit ? 9u : 8u);
        EXPECT_EQ(std::count(used.begin(), used.end(), 190), hit ? 1 : 0);
        EXPECT_EQ(r.view().totalFakesCreated, hit ? 1 : 0);
        ASSERT_EQ(FakeUsers(r.room().PlayerData()), hit ? 1 : 0);
        if (hit) {
            for (auto& [key, seat] : r.room().PlayerData())
                if (seat.FakeUser) {
                    EXPECT_EQ(seat.SelectedBot, 190);
                }
        }
        // The next try finds every id taken: no bot, nothing drawn into the list.
        used = {110, 120, 130, 140, 150, 160, 170, 180, 190};
        const int before = r.view().totalFakesCreated;
        r.view().AddFakeBot();
        EXPECT_EQ(r.view().totalFakesCreated, before);
        EXPECT_EQ(used.size(), 9u);
    }
}

TEST_F(Quiet, TheLocalSideIsAlwaysTheLeftHalf) {
    OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X1, false));
    auto& v = r.view();
    v.blueImageSprite = platform::render::Sprite::Create(nullptr, platform::render::Rect(0, 0, 1, 1));
    v.redImageSprite = platform::render::Sprite::Create(nullptr, platform::render::Rect(0, 0, 1, 1));
    struct Case {
        GameTeam team;
        bool blueLeft;
    };
    for (const auto& c : {Case{GameTeam::TEAM_1, true}, Case{GameTeam::TEAM_2, false}}) {
        SCOPED_TRACE(static_cast<int>(c.team));
        v.ChangeBGColors(c.team);
        EXPECT_EQ(v._leftBackground->sprite, c.blueLeft ? v.blueImageSprite : v.redImageSprite);
        EXPECT_EQ(v._rightBackground->sprite, c.blueLeft ? v.redImageSprite : v.blueImageSprite);
        EXPECT_EQ(v._leftBackgroundEffects[0]->color, c.blueLeft ? v.blueColor : v.redColor);
        EXPECT_EQ(v._rightBackgroundEffects[0]->color, c.blueLeft ? v.redColor : v.blueColor);
    }
}

TEST_F(Quiet, ClickingASeatMovesOnlyIntoAFreeOne) {
    OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X2, false));
    r.world.RunFrames(2);
    auto& slots = r.view()._slots->_playerSlots;
    auto find = [&](GameTeam team, std::int32_t index) -> PlayerSlotItem& {
        for (auto& s : slots)
            if (s->Team == team && s->SeatIndex == index) return *s;
        throw std::runtime_error("no such seat widget");
    };
    const auto me = NetRoom::LocalActor();
    ASSERT_EQ(r.room().PlayerData().at(me).Team, GameTeam::TEAM_1);
    // A manual room waiting for its master: seats can be changed.
    EXPECT_TRUE(r.view().canChangeSlot);
    EXPECT_TRUE(r.view()._slotsGroup->interactable);
    // The held seat: nothing changes.
    r.view().OnClickSlot(find(GameTeam::TEAM_1, 0));
    r.world.RunFrames(2);
    EXPECT_EQ(r.room().PlayerData().at(me).Team, GameTeam::TEAM_1);
    // A free seat on the other side: the player moves, and the backdrop turns with him.
    r.view().OnClickSlot(find(GameTeam::TEAM_2, 1));
    r.world.RunFrames(2);
    EXPECT_EQ(r.room().PlayerData().at(me).Team, GameTeam::TEAM_2);
    EXPECT_EQ(r.room().PlayerData().at(me).SlotIndex, 1);
    EXPECT_EQ(r.view()._leftBackgroundEffects[0]->color, r.view().redColor);
    EXPECT_TRUE(find(GameTeam::TEAM_2, 1).Data.has_value());
    EXPECT_FALSE(find(GameTeam::TEAM_1, 0).Data.has_value());
}

TEST_F(Quiet, LeavingAloneClosesTheRoom) {
    OfflineRoom r(Options(GameMode::TROFEU, TeamMode::X1, false));
    r.world.RunFrames(1);
    r.view().LeaveButton();
    r.view().LeaveButton();
    EXPECT_EQ(r.scene.logs, std::vector<RoomLogValues>{RoomLogValues::room_closed});
    EXPECT_EQ(r.scene.leaves, 1);
    EXPECT_EQ(r.scene.menus, 1);
}

// Peers of one online room over the loopback server, each opening the match scene with the view.
class OnlineRoom {
  public:
    OnlineRoom(int peers, const platform::rooms::RoomOptions& options)
        : bed(peers, Settings()), scenes(static_cast<size_t>(peers)), options_(options) {
        connected = bed.ConnectAll();
    }
    static platform::rooms::ServerSettings Settings() {
        auto s = NetTestBed::DefaultSettings();
        s.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
        return s;
    }
    bool Enter(size_t i, std::uint64_t seed = 3) {
        bed.With(i, [&] {
            bed[i].world->Service<MatchRandom>().Seed(seed + i);
            UserData me;
            me.UserNickName = "Jogador " + std::to_string(i);
            NetRoom::SetLocalPlayerProperties({{"UserData", platform::rooms::Value(me.ToJson())}});
            bed[i].client().setMessageQueueRunning(false);
            if (i == 0)
                bed[0].matchMaker->CreateRoom("mesa", options_);
            else
                bed[i].matchMaker->JoinRoom("mesa");
        });
        if (!bed.StepUntil([&] { return bed[i].client().inRoom(); })) return false;
        bed.With(i, [&] { scenes[i].Build(*bed[i].world, options_.maxPlayers / 2); });
        bed.Step(4);
        return true;
    }
    StartingGameView& View(size_t i) { return *scenes[i].view; }
    std::function<void()> everyFrame;
    void On(size_t i, const std::function<void()>& fn) { bed.With(i, fn); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        return bed.StepUntil(condition, maxFrames);
    }
    PlayerLobbyStatus RoomStatus(size_t i) {
        PlayerLobbyStatus s{};
        On(i, [&] { s = TrucoRoom::GetGameStatus(NetRoom::RoomProperties()); });
        return s;
    }

    NetTestBed bed;
    std::vector<Scene> scenes;
    bool connected = false;

  private:
    platform::rooms::RoomOptions options_;
};

// Only a private room shows its name: it is listed nowhere else, and its creator passes it on.
TEST_F(Quiet, APrivateRoomShowsItsNameToEveryoneInIt) {
    const struct {
        const char* password;
        const char* shown;
    } cases[] = {{"segredo", "ID: mesa"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        auto options = TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1,
                                                GameLevel::BAR, false, 0, 0, false, c.password);
        OnlineRoom room(1, options);
        ASSERT_TRUE(room.connected && room.Enter(0));
        EXPECT_EQ(room.View(0)._RoomIDText->text(), c.shown);
    }
    OfflineRoom offline(Options(GameMode::TROFEU, TeamMode::X1, false));
    EXPECT_EQ(offline.view()._RoomIDText->text(), "");
}

// A manual 1v1 room: the master waits with its buttons, the second player's arrival fills it, both
// count down from 5 without a search and the match the countdown starts is played to its end on both.
template <class Room>
void CountsDownFromFiveOnEveryClientAndPlaysToTheEnd(Room& room) {
    ASSERT_TRUE(room.connected && room.Enter(0));
    // The master waits with both buttons; nobody else is there.
    EXPECT_TRUE(Shown(room.View(0)._forceStartButton));
    EXPECT_TRUE(Shown(room.View(0)._leaveButton));
    // Every line each client shows from the second player's entry on. Over real links one client may
    // count down a few frames before the other hears of it, so the record starts before either does.
    std::vector<std::vector<std::string>> lines(2);
    const auto record = [&] {
        for (size_t i = 0; i < 2; ++i) {
            if (!room.scenes[i].view) continue;
            const auto s = Status(room.View(i));
            if (lines[i].empty() || lines[i].back() != s) lines[i].push_back(s);
        }
    };
    room.everyFrame = record;
    ASSERT_TRUE(room.Enter(1));
    // Each client counts down on its own clock: over real links the master may be through its
    // countdown before the joiner hears of it, so each is asked to have reached it, not both at once.
    bool counted[2] = {false, false};
    // Over real links the worlds run far ahead of the messages: a master stepped on through its whole
    // countdown can start the match before the joiner hears of the countdown at all. So a client that
    // has reached it waits, unstepped, for the other.
    if constexpr (requires { room.holds; })
        room.holds = [&](size_t i) { return counted[i] && !counted[1 - i]; };
    ASSERT_TRUE(room.StepUntil([&] {
        record();
        for (size_t i = 0; i < 2; ++i)
            counted[i] = counted[i] || room.View(i).playerLobbyStatus == PlayerLobbyStatus::COUTNDOWN;
        return counted[0] && counted[1];
    }));
    if constexpr (requires { room.holds; }) room.holds = {};
    ASSERT_TRUE(room.StepUntil(
        [&] {
            record();
            return !room.View(0).shown() && !room.View(1).shown();
        },
        60 * 20));
    room.everyFrame = {};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Shown(room.View(i)._forceStartButton));
        EXPECT_FALSE(Shown(room.View(i)._leaveButton));
        // No search: straight from the countdown's first number, 5, and on through every number.
        const auto first = std::find(lines[i].begin(), lines[i].end(), StartingGameView::CountDownText(5));
        ASSERT_NE(first, lines[i].end());
        EXPECT_GE(lines[i].end() - first, 5);
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), StartingGameView::SearchingPlayers), 0);
        EXPECT_TRUE(room.scenes[i].match->room->JoinedGame());
    }
    // A room full of real players.
    EXPECT_EQ(room.scenes[0].logs, std::vector<RoomLogValues>{RoomLogValues::full_room});
    EXPECT_TRUE(room.scenes[1].logs.empty());
    // And the match the countdown started is played to its end on both.
    ASSERT_TRUE(room.StepUntil(
        [&] {
            return room.scenes[0].match->table->Log().matchWinner.has_value() &&
                   room.scenes[1].match->table->Log().matchWinner.has_value();
        },
        60 * 3600));
    const auto& master = room.scenes[0].match->table->Log();
    const auto& joined = room.scenes[1].match->table->Log();
    EXPECT_EQ(master.matchWinner, joined.matchWinner);
    ASSERT_FALSE(master.scores.empty() || joined.scores.empty());
    EXPECT_EQ(master.scores.back(), joined.scores.back()) << "both tables end on the same score";
}

TEST_F(Quiet, AManualOneToOneRoomThatFillsCountsDownFromFiveOnEveryClient) {
    OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X1, false));
    CountsDownFromFiveOnEveryClientAndPlaysToTheEnd(room);
}

// The same peers over a room server on 127.0.0.1, on a port the system picks, each client on its own
// TCP link. Frames travel in real time while the worlds step their simulated clocks.
class TcpOnlineRoom {
  public:
    TcpOnlineRoom(int peers, const platform::rooms::RoomOptions& options)
        : scenes(static_cast<size_t>(peers)), options_(options) {
        platform::rooms::TcpServerSettings tcp;
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        // The worlds run far faster than real time, and so do the calls they send: the flood limits
        // of a public server would drop them.
        auto core = OnlineRoom::Settings();
        core.opsPerSecond = core.opsBurst = 1e9;
        core.bytesPerSecond = core.bytesBurst = 1e12;
        server_ = std::make_unique<platform::rooms::TcpRoomServer>(tcp, core);
        server_->Start();
        serving_ = std::thread([this] { server_->Run(); });
        for (int i = 0; i < peers; ++i) {
            auto peer = std::make_unique<Peer>();
            platform::engine::testing::TestWorldSettings ws;
            ws.seed = 1000 + static_cast<std::uint64_t>(i);
            peer->world = std::make_unique<TestWorld>(ws);
            platform::engine::World::Scope scope(*peer->world);
            platform::rooms::ClientSettings cs;
            cs.defaultAddress = "127.0.0.1:" + std::to_string(server_->port());
            cs.userId = "user-" + std::to_string(i);
            cs.autoReconnect = false;
            peer->world->Service<platform::rooms::Client>().Configure(cs);
            peer->connection = std::make_unique<Varnel::BaseNetworking::NetConnection>(*peer->world);
            peer->matchMaker = std::make_unique<Varnel::BaseNetworking::NetMatchMaker>(*peer->connection);
            peers_.push_back(std::move(peer));
        }
        for (size_t i = 0; i < peers_.size(); ++i)
            On(i, [&] { peers_[i]->connection->Connect(NetTestBed::kAppId, "sa"); });
        connected = StepUntil([&] {
            return std::all_of(peers_.begin(), peers_.end(),
                               [](auto& p) { return p->connection->InLobby(); });
        });
    }
    ~TcpOnlineRoom() {
        for (size_t i = 0; i < peers_.size(); ++i) {
            platform::engine::World::Scope scope(*peers_[i]->world);
            scenes[i].match.reset();
            peers_[i]->matchMaker.reset();
            peers_[i]->connection.reset();
            peers_[i]->world.reset();
        }
        server_->Stop();
        serving_.join();
    }
    bool Enter(size_t i, std::uint64_t seed = 3) {
        auto& world = *peers_[i]->world;
        On(i, [&] {
            world.Service<MatchRandom>().Seed(seed + i);
            UserData me;
            me.UserNickName = "Jogador " + std::to_string(i);
            NetRoom::SetLocalPlayerProperties({{"UserData", platform::rooms::Value(me.ToJson())}});
            world.Service<platform::rooms::Client>().setMessageQueueRunning(false);
            if (i == 0)
                peers_[0]->matchMaker->CreateRoom("mesa", options_);
            else
                peers_[i]->matchMaker->JoinRoom("mesa");
        });
        if (!StepUntil([&] { return world.Service<platform::rooms::Client>().inRoom(); })) return false;
        On(i, [&] { scenes[i].Build(world, options_.maxPlayers / 2); });
        for (int f = 0; f < 4; ++f) StepAll();
        return true;
    }
    StartingGameView& View(size_t i) { return *scenes[i].view; }
    void On(size_t i, const std::function<void()>& fn) {
        platform::engine::World::Scope scope(*peers_.at(i)->world);
        fn();
    }
    // Frames of every world until the condition holds. Over real links a frame count says nothing
    // of how far the messages got, so the bound is real time alone.
    bool StepUntil(const std::function<bool()>& condition, int /*maxFrames*/ = 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            StepAll();
        }
        return true;
    }
    // A frame of every world; the link threads get the processor in between.
    void StepAll() {
        for (size_t i = 0; i < peers_.size(); ++i)
            if (!holds || !holds(i)) peers_[i]->world->RunFrames(1);
        if (everyFrame) everyFrame();
        std::this_thread::yield();
    }

    std::vector<Scene> scenes;
    // Runs after every frame of the worlds, also inside Enter: over real links the master can count
    // down before the joiner's own join has come back.
    std::function<void()> everyFrame;
    // A world that holds is not stepped until it no longer does.
    std::function<bool(size_t)> holds;
    bool connected = false;

  private:
    struct Peer {
        std::unique_ptr<TestWorld> world;
        std::unique_ptr<Varnel::BaseNetworking::NetConnection> connection;
        std::unique_ptr<Varnel::BaseNetworking::NetMatchMaker> matchMaker;
    };
    platform::rooms::RoomOptions options_;
    std::unique_ptr<platform::rooms::TcpRoomServer> server_;
    std::thread serving_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(Quiet, AManualOneToOneRoomOverARealRoomServerCountsDownFromFiveAndIsPlayedOut) {
    TcpOnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X1, false));
    CountsDownFromFiveOnEveryClientAndPlaysToTheEnd(room);
}

TEST_F(Quiet, AnOnlineSearchWithoutBotsRunsThirteenSecondsThenFindsPlayers) {
    OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X2, true));
    ASSERT_TRUE(room.connected && room.Enter(0));
    // Every id is handed out already: every try seats nobody.
    room.scenes[0].match->players->usedBots = {110, 120, 130, 140, 150, 160, 170, 180, 190};
    ASSERT_TRUE(room.Enter(1));
    float searchAt = -1, foundAt = -1, countdownAt = -1;
    auto& world = *room.bed[0].world;
    ASSERT_TRUE(room.bed.StepUntil(
        [&] {
            if (searchAt < 0 && room.View(0).playerLobbyStatus == PlayerLobbyStatus::SEARCHING)
                searchAt = world.clock().time();
            if (foundAt < 0 && Status(room.View(0)) == StartingGameView::TextAllFound)
                foundAt = world.clock().time();
            if (countdownAt < 0 && room.View(1).playerLobbyStatus == PlayerLobbyStatus::COUTNDOWN)
                countdownAt = world.clock().time();
            return countdownAt >= 0;
        },
        60 * 30));
    EXPECT_EQ(room.View(1).playerLobbyStatus, PlayerLobbyStatus::COUTNDOWN);
    EXPECT_NEAR(foundAt - searchAt, 13.0f, 0.2f);
    EXPECT_NEAR(countdownAt - foundAt, 1.0f, 0.2f);
    EXPECT_EQ(room.View(0).totalFakesCreated, 0);
    // The joined player saw the search too, but the master alone wrote it.
    EXPECT_EQ(room.RoomStatus(1), PlayerLobbyStatus::COUTNDOWN);
    // The forced start seats bots in the two free seats.
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.scenes[1].match->room->JoinedGame(); }, 60 * 10));
    EXPECT_EQ(room.RoomStatus(0), PlayerLobbyStatus::PLAYING);
}

// The master's seats fill with bots before its search time is up; the joined player's search, which
// cannot see the bots it did not ask for, stops at the countdown instead of running over it.
TEST_F(Quiet, TheCountdownStopsASearchStillRunningOnAnotherClient) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X2, false));
        ASSERT_TRUE(room.connected && room.Enter(0, seed) && room.Enter(1, seed));
        room.On(0, [&] { room.View(0).StartGameButton(); });
        ASSERT_TRUE(room.bed.StepUntil(
            [&] { return room.View(1).playerLobbyStatus == PlayerLobbyStatus::COUTNDOWN; }, 60 * 30));
        // Only a seed whose bots all sat before the time was up shows the overlap.
        if (room.View(0).totalFakesCreated < 2 || room.View(1).preStartSearchCoolDown <= 0) continue;
        std::vector<std::string> after;
        ASSERT_TRUE(room.bed.StepUntil(
            [&] {
                const auto s = Status(room.View(1));
                if (after.empty() || after.back() != s) after.push_back(s);
                return !room.View(1).shown();
            },
            60 * 20));
        EXPECT_EQ(std::count(after.begin(), after.end(), StartingGameView::SearchingPlayers), 0);
        EXPECT_EQ(std::count(after.begin(), after.end(), StartingGameView::TextAllFound), 0);
        EXPECT_NE(std::find(after.begin(), after.end(), StartingGameView::CountDownText(1)), after.end());
        return;
    }
    FAIL() << "no seed filled the master's seats before its search ended";
}

TEST_F(Quiet, OnlyTheMasterWritesTheRoomStatus) {
    OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X2, false));
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    // Only the master has the start button; the joined player's press does nothing.
    EXPECT_TRUE(Shown(room.View(0)._forceStartButton));
    EXPECT_FALSE(Shown(room.View(1)._forceStartButton));
    EXPECT_TRUE(Shown(room.View(1)._leaveButton));
    room.On(1, [&] { room.View(1).StartGameButton(); });
    room.bed.Step(10);
    EXPECT_FALSE(room.View(1).forcedPreStartOnce);
    EXPECT_EQ(room.View(0).playerLobbyStatus, PlayerLobbyStatus::WAITING);
    // A joined player's view, made to run the search on its own, writes nothing to the room.
    room.On(1, [&] { room.View(1).OnPreSearchStart(); });
    room.bed.Step(30);
    EXPECT_EQ(room.RoomStatus(0), PlayerLobbyStatus::WAITING);
    EXPECT_EQ(room.RoomStatus(1), PlayerLobbyStatus::WAITING);
    // The master's press starts the search on both, and the room follows it.
    room.On(0, [&] { room.View(0).StartGameButton(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.RoomStatus(1) == PlayerLobbyStatus::SEARCHING; }));
    EXPECT_EQ(room.View(0).playerLobbyStatus, PlayerLobbyStatus::SEARCHING);
    EXPECT_FALSE(Shown(room.View(0)._forceStartButton));
    EXPECT_FALSE(Shown(room.View(0)._leaveButton));
}

TEST_F(Quiet, WhenTheMasterLeavesTheNewMasterGetsTheStartButton) {
    OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X2, false));
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    EXPECT_FALSE(Shown(room.View(1)._forceStartButton));
    room.scenes[0].match.reset();
    room.bed.Remove(0);
    ASSERT_TRUE(room.bed.StepUntil([&] { return Shown(room.View(1)._forceStartButton); }));
    EXPECT_TRUE(Shown(room.View(1)._leaveButton));
}

TEST_F(Quiet, LeavingARoomOfTwoDoesNotCloseIt) {
    OnlineRoom room(2, Options(GameMode::TROFEU, TeamMode::X2, false));
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(1, [&] { room.View(1).LeaveButton(); });
    EXPECT_TRUE(room.scenes[1].logs.empty());
    EXPECT_EQ(room.scenes[1].leaves, 1);
    EXPECT_EQ(room.scenes[1].menus, 1);
}

}  // namespace
}  // namespace Varnel::Games
