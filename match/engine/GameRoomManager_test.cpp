/*
 * Plays whole room sessions against the room manager: taking seats, starting, pausing, losing the
 * server and coming back. Networked cases put several peers on one loopback server through
 * RoomBed, while offline cases open a room in a single TestWorld and build one MatchClient in it.
 * The usual path is to connect, let peers enter in index order with peer 0 as the creator and
 * first master, call ForceStart, then step until a condition holds. Calls on a peer run inside
 * that peer's world, and the results are read from the seat table, the match log and the fakes
 * that count service calls.
 */
#include "match/engine/GameRoomManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/engine/ICardLooks.h"
#include "match/engine/IMatchRecords.h"
#include "match/engine/IRoomScreens.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/RejoinInfo.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/LocalSeatController.h"
#include "match/engine/harness/MatchClient.h"
#include "match/engine/harness/ScriptedController.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"

namespace Varnel::Games {
namespace {

using harness::MatchClient;
using harness::MatchConfig;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;
using Varnel::Games::testing::NetTestBed;

// Counts calls and drops the amounts, so a test can tell that a stake was charged once but not how
// much was charged.
struct FakeRecords : IMatchRecords {
    int stakes = 0;
    int versusBot = 0;
    std::string presence;
    void SpendStake(std::int32_t, std::int32_t) override { ++stakes; }
    void AddVersusBot() override { ++versusBot; }
    void SetPlayingWaiting(const std::string& roomId) override { presence = roomId; }
};

// Keeps toasts in the order shown, so a test can compare the whole list and notice an extra or
// missing message. InMatchScene is fixed to true, so for the room manager the match scene is open
// for the whole test.
struct FakeScreens : IRoomScreens {
    std::vector<std::string> toasts;
    int menus = 0;
    int connectionLost = 0;
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    void LoadMenu() override { ++menus; }
    void ShowConnectionLost() override { ++connectionLost; }
    bool InMatchScene() const override { return true; }
};

// Sends what a tampered client would, from the room manager's view.
class Forger : public Varnel::BaseNetworking::NetworkedBehaviour {
  public:
    using NetworkedBehaviour::RPC;
};

using Seat = std::pair<GameTeam, std::int32_t>;

// Raises the console level to Error for the length of each test. TearDown sets Info outright and
// does not restore the level that was there before.
struct Quiet : ::testing::Test {
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

// A one-to-one trophy room at the bar, as the offline cases open it.
platform::rooms::RoomOptions OfflineOptions(std::int32_t betValue = 0, std::int32_t betType = 0) {
    return TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1, GameLevel::BAR,
                                    false, betValue, betType, false, "");
}

// The client belongs to the world passed in, so the returned reference is good only as long as
// that world.
platform::rooms::Client& OpenOfflineRoom(platform::engine::testing::TestWorld& world,
                                         const platform::rooms::RoomOptions& options = OfflineOptions()) {
    auto& client = world.Service<platform::rooms::Client>();
    // Offline mode has to be on before the room is created, because these worlds have no server
    // connection to create it over.
    client.setOffline(true);
    client.CreateRoom("Offline", options);
    return client;
}

// Peers of one match room over the loopback server, each opening the match scene as the app does.
class RoomBed {
  public:
    // A maxPlayers of 0 keeps the size CreateOptions chose for the team mode. A larger number lets
    // in more players than there are seats, as with 3 in a one-against-one room.
    explicit RoomBed(int peers, int teamSize, bool permissive = false, std::uint8_t maxPlayers = 0)
        : bed(peers, Settings(permissive)),
          clients(static_cast<size_t>(peers)),
          records(static_cast<size_t>(peers)),
          screens(static_cast<size_t>(peers)),
          actors(static_cast<size_t>(peers), 0) {
        // The table size and the room's team mode are set separately, and both follow teamSize so
        // that each client builds as many seats as the room hands out.
        config.teamSize = teamSize;
        options = TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU,
                                           teamSize > 1 ? TeamMode::X2 : TeamMode::X1, GameLevel::BAR, false,
                                           0, 0, false, "");
        if (maxPlayers) options.maxPlayers = maxPlayers;
        // ASSERT macros cannot be used in a constructor, so the outcome is kept for each test to
        // check before anyone enters.
        connected = bed.ConnectAll();
    }

    static platform::rooms::ServerSettings Settings(bool permissive) {
        auto s = NetTestBed::DefaultSettings();
        s.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
        s.strict = !permissive;
        return s;
    }

    // Peer i creates (0) or joins the room and opens its match scene.
    bool Enter(size_t i) {
        // The NetRoom calls take no peer argument and act on the current world, so they have to
        // run inside With for the peer that is meant.
        bed.With(i, [&] {
            UserData me;
            me.UserNickName = "Jogador " + std::to_string(i);
            // The nickname is published before entering, so the master already has it when it
            // writes this player's seat record.
            NetRoom::SetLocalPlayerProperties({{"UserData", platform::rooms::Value(me.ToJson())}});
            // Messages are held back before the request is sent, so that room traffic does not
            // arrive before Build has made the objects that receive it.
            bed[i].client().setMessageQueueRunning(false);
            if (i == 0)
                bed[0].matchMaker->CreateRoom("mesa", options);
            else
                bed[i].matchMaker->JoinRoom("mesa");
        });
        // A peer that does not get into the room yields false and gets no match client, so Room(i)
        // must not be used after a failed Enter.
        if (!bed.StepUntil([&] { return bed[i].client().inRoom(); })) return false;
        Build(i);
        // These steps give the seat request time to reach the master and the changed table time to
        // come back. The poll timing test counts these four frames, so a change here must be made
        // there too.
        bed.Step(4);
        return true;
    }
    // Also used alone after a rejoin, when the peer is already back in the room and needs only a
    // new scene. The value of local is read here, so a test that wants scripted seats must set it
    // before Enter.
    void Build(size_t i) {
        bed.With(i, [&] {
            clients[i] = std::make_unique<MatchClient>(*bed[i].world, config, local);
            // The fakes are attached before the next step runs. Their vectors are sized once in
            // the constructor and not resized later, which keeps these pointers valid.
            clients[i]->room->SetServices(&records[i], &screens[i]);
            // The actor number is read afresh on every build, so checks made after a rejoin use
            // the number the player holds in the room now.
            actors[i] = NetRoom::LocalActor();
        });
    }
    GameRoomManager& Room(size_t i) { return *clients[i]->room; }
    // Looks in the viewer's own copy of the table, so it can also show what a peer other than the
    // master believes. A key without a record gives nullopt, which compares unequal to any seat.
    std::optional<Seat> SeatOf(size_t viewer, std::int32_t key) {
        const auto& table = Room(viewer).PlayerData();
        auto it = table.find(key);
        if (it == table.end()) return std::nullopt;
        return Seat{it->second.Team, it->second.SlotIndex};
    }
    void On(size_t i, const std::function<void()>& fn) { bed.With(i, fn); }
    // Every peer's copy of the table equals the master's.
    bool TablesAgree() {
        // Peers that have not entered yet have no client and are skipped. Peer 0 is the reference,
        // so this cannot be used once its client has been reset.
        for (size_t i = 1; i < clients.size(); ++i)
            if (clients[i] && Room(i).PlayerData() != Room(0).PlayerData()) return false;
        return true;
    }
    // Peers without a client do not count, so a test can wait for the players present while others
    // are still to come.
    bool Started() {
        for (auto& c : clients)
            if (c && !c->room->JoinedGame()) return false;
        return true;
    }

    // Members are destroyed in reverse order, so with the bed declared first the clients go before
    // the worlds they were built in.
    NetTestBed bed;
    MatchConfig config;
    MatchClient::LocalSeat local = MatchClient::LocalSeat::Bot;
    platform::rooms::RoomOptions options;
    std::vector<std::unique_ptr<MatchClient>> clients;
    std::vector<FakeRecords> records;
    std::vector<FakeScreens> screens;
    std::vector<std::int32_t> actors;
    bool connected = false;
};

using MatchRoom = Quiet;

struct CountedLooks : ICardLooks {
    int updates = 0;
    void UpdateData() override { ++updates; }
};

TEST_F(MatchRoom, PlayersTakeTheFirstFreeSeatInTheOrderTheyEnter) {
    struct Case {
        int teamSize;
        std::vector<Seat> seats;
    };
    // The first team is filled before the second gets anyone. In a two-against-two room the first
    // two to enter are therefore partners, and the third is the first opponent.
    const Case cases[] = {
        {1, {{GameTeam::TEAM_1, 0}, {GameTeam::TEAM_2, 0}}},
        {2, {{GameTeam::TEAM_1, 0}, {GameTeam::TEAM_1, 1}, {GameTeam::TEAM_2, 0}, {GameTeam::TEAM_2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teamSize);
        RoomBed room(static_cast<int>(c.seats.size()), c.teamSize);
        ASSERT_TRUE(room.connected);
        for (size_t i = 0; i < c.seats.size(); ++i) ASSERT_TRUE(room.Enter(i));
        for (size_t i = 0; i < c.seats.size(); ++i) {
            EXPECT_EQ(room.SeatOf(0, room.actors[i]), c.seats[i]) << "peer " << i;
            // Only the peer that created the room carries the master flag in its record.
            EXPECT_EQ(room.Room(0).PlayerData().at(room.actors[i]).IsMaster, i == 0);
            EXPECT_EQ(room.Room(0).PlayerData().at(room.actors[i]).Name, "Jogador " + std::to_string(i));
        }
        EXPECT_TRUE(room.TablesAgree());
        EXPECT_EQ(room.records[0].presence, "mesa");
    }
}

TEST_F(MatchRoom, FakeUsersGetUniqueKeysAndAPlayerWithTheirKeyDisplacesThem) {
    RoomBed room(2, 2);
    ASSERT_TRUE(room.connected && room.Enter(0));
    // Peer 0 already sits at (T1,0), so these are the three seats left in a two-against-two room.
    const std::vector<Seat> fakes = {{GameTeam::TEAM_1, 1}, {GameTeam::TEAM_2, 0}, {GameTeam::TEAM_2, 1}};
    room.On(0, [&] {
        for (size_t f = 0; f < fakes.size(); ++f)
            room.Room(0).TryGetFakeSlot(fakes[f].first, fakes[f].second, static_cast<std::int32_t>(5 + f));
        // A taken seat gets no second fake user.
        room.Room(0).TryGetFakeSlot(GameTeam::TEAM_2, 0, 9);
    });
    room.bed.Step(4);
    // This is a reference to the live table, not a copy, so the checks after the second player
    // enters see the changed records.
    const auto& table = room.Room(0).PlayerData();
    // One player and three fake users. The refused fourth request would have made it five, or
    // replaced an existing record.
    ASSERT_EQ(table.size(), 4u);
    for (auto& [key, record] : table) {
        if (!record.FakeUser) continue;
        // A fake user shares the key space with real actor numbers, so it must not land on the key
        // of a player who is already seated.
        EXPECT_NE(key, room.actors[0]);
        EXPECT_EQ(record.PlayerId, key);
        EXPECT_EQ(record.Name, "Truqueiro " + std::to_string(record.SelectedBot));
        EXPECT_GE(key, 0);
        EXPECT_LE(key, 4);
    }
    EXPECT_TRUE(room.TablesAgree());

    // The next player's actor number is the key one fake user holds.
    ASSERT_TRUE(room.Enter(1));
    ASSERT_TRUE(table.count(room.actors[1]));
    const auto& record = table.at(room.actors[1]);
    EXPECT_FALSE(record.FakeUser);
    // The room was full, so the newcomer replaces a fake user and does not add a record: four
    // records before and after, with the fake users going from three to two.
    EXPECT_EQ(table.size(), 4u);
    int fakesLeft = 0;
    for (auto& [key, r] : table) fakesLeft += r.FakeUser ? 1 : 0;
    EXPECT_EQ(fakesLeft, 2);
    EXPECT_TRUE(room.TablesAgree());
}

TEST_F(MatchRoom, ForceStartSeatsUnownedBotsAndKeepsAFakeUsersIdentity) {
    RoomBed room(2, 2);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    // Both players sit in team 1, so this fake user takes (T2,0) and leaves (T2,1) empty for the
    // start to fill.
    room.On(0, [&] { room.Room(0).TryGetFakeSlot(GameTeam::TEAM_2, 0, 7); });
    room.bed.Step(4);
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto& c = *room.clients[i];
        // The loop runs on both peers because each client sets up its own seats, and the bots must
        // look the same from either side.
        const auto& seats = c.players->Players();
        ASSERT_EQ(seats.size(), 4u);
        // Seat index = index in team × 2 + team: (T1,0) (T2,0) (T1,1) (T2,1).
        room.On(i, [&] {
            EXPECT_EQ(seats[0]->OwnerActor(), room.actors[0]);
            EXPECT_EQ(seats[2]->OwnerActor(), room.actors[1]);
            EXPECT_EQ(seats[1]->OwnerActor(), 0);
            EXPECT_EQ(seats[3]->OwnerActor(), 0);
        });
        // The fake user keeps the number it was given before the start, while the seat that was
        // simply empty gets a bot with -1, meaning no fake identity.
        EXPECT_EQ(seats[1]->fakeBotID, 7);
        EXPECT_EQ(seats[3]->fakeBotID, -1);
        // The seat was known before the seats were set up: the local one has the local controls.
        EXPECT_EQ(c.players->LocalPlayerIndex(), i == 0 ? 0 : 2);
        EXPECT_EQ(c.players->LocalPlayer()->Controller(), static_cast<IPlayerController*>(c.localSeat));
        EXPECT_TRUE(c.room->MatchWithBot());
    }
    // The status is read from the room's properties, which is where a peer outside the match can
    // see that the game is running.
    room.On(0, [&] {
        EXPECT_EQ(TrucoRoom::GetGameStatus(NetRoom::RoomProperties()), PlayerLobbyStatus::PLAYING);
    });
}

TEST_F(MatchRoom, TheStakeIsTakenOnceAtTheStart) {
    struct Case {
        std::int32_t bet;
        int alreadyDiscounted;
        int charged;
    };
    // Without a bet nothing is charged and the flag stays 0. A bet of 10 is charged once and sets
    // the flag to 1. The same bet with the flag already at 1 is not charged again.
    const Case cases[] = {{0, 0, 0}, {10, 0, 1}, {10, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bet " << c.bet << " discounted " << c.alreadyDiscounted);
        // A fresh world for each case keeps the saved flag of one case out of the next.
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        // The flag must be stored before the match starts, since the start decides from it whether
        // to charge.
        world.prefs().SetInt("AlreadyDiscounted", c.alreadyDiscounted);
        OpenOfflineRoom(world, OfflineOptions(c.bet, 1));
        MatchClient mc(world, MatchConfig{});
        FakeRecords records;
        // The stake case needs no screens, so null is passed for them.
        mc.room->SetServices(&records, nullptr);
        CountedLooks looks;
        mc.room->SetCardLooks(&looks);
        // One frame lets the room manager start up, which is when it reads the card looks, before
        // the match itself is forced to begin.
        world.RunFrames(1);
        EXPECT_EQ(looks.updates, 1) << "the card looks are read from the equipped decks at the start";
        mc.room->ForceStart();
        world.RunFrames(2);
        EXPECT_TRUE(mc.room->JoinedGame());
        EXPECT_EQ(records.stakes, c.charged);
        EXPECT_EQ(world.prefs().GetInt("AlreadyDiscounted"), c.bet > 0 ? 1 : 0);
        // Offline against bots: the match counts as one against bots when it completes.
        ASSERT_TRUE(world.RunUntil([&] { return mc.table->Log().matchWinner.has_value(); }, 4 * 3600.0f));
        EXPECT_EQ(records.versusBot, 1);
    }
}

TEST_F(MatchRoom, RemoveAllPlayersLeavesOnlyTheMastersRecord) {
    RoomBed room(2, 2);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).TryGetFakeSlot(GameTeam::TEAM_2, 1, 3); });
    room.bed.Step(4);
    // Two players and one fake user.
    ASSERT_EQ(room.Room(0).PlayerData().size(), 3u);
    // Peer 1 is still connected to the room but loses its record all the same, so being in the
    // room does not protect a seat here.
    room.On(0, [&] { room.Room(0).RemoveAllPlayers(); });
    room.bed.Step(4);
    const auto& table = room.Room(0).PlayerData();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first, room.actors[0]);
    EXPECT_TRUE(room.TablesAgree());
}

TEST_F(MatchRoom, ForgedSeatRequestsAreDroppedAndTheMatchGoesOn) {
    // A permissive server lets every call through, so the room manager's own checks are what hold.
    RoomBed room(2, 2, true);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    // A copy, taken so that the live table can be compared with it after the forged requests.
    const auto before = room.Room(0).PlayerData();
    room.On(1, [&] {
        room.Room(1).TryGetSlot(GameTeam::NONE, 0);
        // A team of two has the seat indexes 0 and 1, so 2 and -1 lie just outside the range on
        // either side.
        room.Room(1).TryGetSlot(GameTeam::TEAM_2, 2);
        room.Room(1).TryGetSlot(GameTeam::TEAM_1, -1);
        room.Room(1).TryGetSlot(GameTeam::TEAM_1, 0);  // the master's seat
        // This seat is free and in range, so what rules the request out is that the sender is not
        // the master.
        room.Room(1).TryGetFakeSlot(GameTeam::TEAM_2, 0, 4);
    });
    room.bed.Step(6);
    EXPECT_EQ(room.Room(0).PlayerData(), before);

    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    // Taken again because the start changes the table, for example the players' status.
    const auto started = room.Room(0).PlayerData();
    platform::engine::LogCapture capture;
    // A seated player moving to a bot's seat during the match, and a repeated join.
    room.On(1, [&] {
        room.Room(1).TryGetSlot(GameTeam::TEAM_2, 1);
        room.Room(1).JoinRunningGame();
    });
    // The number of hands so far is the baseline for showing that play continues after the refused
    // calls.
    const auto hands = room.clients[0]->table->Log().hands.size();
    room.bed.Step(6);
    EXPECT_EQ(room.Room(0).PlayerData(), started);
    EXPECT_TRUE(capture.Contains("does not move during the match"));
    EXPECT_TRUE(capture.Contains("already seated"));
    EXPECT_EQ(room.clients[1]->players->LocalPlayerIndex(), 2);
    // Asks for at least two more hands, not one, so that a hand already under way cannot satisfy
    // the check alone. With 1 hand logged it waits for 3.
    ASSERT_TRUE(
        room.bed.StepUntil([&] { return room.clients[0]->table->Log().hands.size() > hands + 1; }, 20000));
}

TEST_F(MatchRoom, RoomEventsFromAnyoneButTheMasterAreDropped) {
    RoomBed room(2, 1, true);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    platform::engine::LogCapture capture;
    room.On(1, [&] {
        // The forger sits on the same game object as the room manager, so its calls are delivered
        // to the room manager's own handlers under their real names.
        auto* forger = room.clients[1]->room->gameObject().AddComponent<Forger>();
        // If accepted, this would give seat 0 the fake identity 8. The check on fakeBotID below
        // expects it still to be -1.
        forger->RPC("RPC_InitPlayer", RpcTarget::All, GameTeam::TEAM_1, std::int32_t{0}, std::int32_t{8});
        // If accepted, this would tell the master that it sits at (T2,0), which is seat 0 × 2 + 1
        // = 1. The local index is checked to be still 0.
        forger->RPC("RPC_SetupLocalData", RpcTarget::All, GameTeam::TEAM_2, std::int32_t{0},
                    std::int32_t{-1});
        // Sent to the master alone. A player who is refused a seat gets a toast and leaves, so the
        // master must show no toast and still be in the room.
        forger->RPC("RPC_GetSlotFailed", room.actors[0]);
        forger->RPC("RPC_GameStartedEvent", RpcTarget::All);
        forger->RPC("RPC_PlayerDataChanged", RpcTarget::All);
        forger->RPC("RPC_StartCountDownGameEvent", RpcTarget::All);
    });
    room.bed.Step(6);
    for (auto* name : {"RPC_InitPlayer", "RPC_SetupLocalData", "RPC_GetSlotFailed", "RPC_GameStartedEvent",
                       "RPC_PlayerDataChanged", "RPC_StartCountDownGameEvent"})
        EXPECT_TRUE(capture.Contains(std::string(name) + " dropped")) << name;
    EXPECT_EQ(room.clients[0]->players->Players()[0]->fakeBotID, -1);
    EXPECT_EQ(room.clients[0]->players->LocalPlayerIndex(), 0);
    EXPECT_TRUE(room.screens[0].toasts.empty());
    EXPECT_TRUE(room.bed[0].client().inRoom());
    const auto hands = room.clients[0]->table->Log().hands.size();
    ASSERT_TRUE(
        room.bed.StepUntil([&] { return room.clients[0]->table->Log().hands.size() > hands + 1; }, 20000));
}

TEST_F(MatchRoom, APlayerWithoutASeatIsToldSoAndGoesBackToTheMenu) {
    // Room for a third player in a one-against-one match.
    RoomBed room(3, 1, false, 3);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1) && room.Enter(2));
    room.bed.Step(4);
    EXPECT_FALSE(room.Room(0).PlayerData().count(room.actors[2]));
    // Comparing the whole list also shows that the player is told once and not again on later
    // steps.
    EXPECT_EQ(room.screens[2].toasts, std::vector<std::string>{"Não há lugar para você nesta partida."});
    EXPECT_EQ(room.screens[2].menus, 1);
    // The room manager left on its own decision, so the leave must not be reported as a lost
    // connection.
    EXPECT_EQ(room.screens[2].connectionLost, 0);
    EXPECT_FALSE(room.bed[2].client().inRoom());
}

// The master's pause: who leaves the room, and with a rejoin record or not.
TEST_F(MatchRoom, OnlyAnOnlineMasterWithoutBotsLeavesOnPause) {
    struct Case {
        const char* what;
        int teamSize;
        bool start;
        size_t paused;
        bool leaves;
        bool record;
    };
    // A leaving master gets a rejoin record only when a match is running, as there is no seat to
    // return to in the waiting room. Two players in a two-against-two match leave two seats to
    // bots, which is what makes the third case keep its master.
    const Case cases[] = {
        {"playing one against one", 1, true, 0, true, true},
        {"in the waiting room", 1, false, 0, true, false},
        {"with bot seats", 2, true, 0, false, false},
        {"not the master", 1, true, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomBed room(2, c.teamSize);
        ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
        if (c.start) {
            room.On(0, [&] { room.Room(0).ForceStart(); });
            ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
        }
        room.bed[c.paused].world->SetApplicationPaused(true);
        room.bed.Step(4);
        EXPECT_EQ(!room.bed[c.paused].client().inRoom(), c.leaves);
        // The store is a service of the paused peer's world, so it is looked up with that world
        // current.
        room.On(c.paused, [&] {
            EXPECT_EQ(room.bed[c.paused].world->Service<RejoinStore>().info.has_value(), c.record);
        });
        // Leaving because of the pause is the room manager's own doing, so no case shows the
        // connection notice.
        EXPECT_EQ(room.screens[c.paused].connectionLost, 0);
    }
    // Offline the pause changes nothing.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto& client = OpenOfflineRoom(world);
    MatchClient mc(world, MatchConfig{});
    world.RunFrames(1);
    mc.room->ForceStart();
    world.RunFrames(2);
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_TRUE(client.inRoom());
    EXPECT_FALSE(world.Service<RejoinStore>().info.has_value());
}

TEST_F(MatchRoom, ARejoinRecordHoldsForItsRoomAndNinetySeconds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto& client = OpenOfflineRoom(world);
    world.Service<RejoinStore>().info.emplace(GameTeam::TEAM_2, 0, *client.currentRoom());
    EXPECT_TRUE(GameRoomManager::CheckRejoinInfo(*client.currentRoom()));
    // The record is 89 seconds old here and still holds. The further 1.5 seconds bring it to 90.5,
    // past the limit of ninety.
    world.RunFor(89);
    EXPECT_TRUE(GameRoomManager::CheckRejoinInfo(*client.currentRoom()));
    world.RunFor(1.5);
    EXPECT_FALSE(GameRoomManager::CheckRejoinInfo(*client.currentRoom()));

    // A later room of the same name is another room.
    world.Service<RejoinStore>().info.emplace(GameTeam::TEAM_2, 0, *client.currentRoom());
    // The record has just been renewed, so its age cannot be the reason for the refusal below,
    // only that the new room is not the one it was made for.
    client.LeaveRoom();
    world.RunFrames(1);
    client.CreateRoom("Offline", OfflineOptions());
    EXPECT_FALSE(GameRoomManager::CheckRejoinInfo(*client.currentRoom()));
    GameRoomManager::ClearRejoinInfo();
    EXPECT_FALSE(world.Service<RejoinStore>().info.has_value());
}

TEST_F(MatchRoom, AMasterLeavingTheWaitingRoomTakesTheFakeUsersWithIt) {
    RoomBed room(3, 2);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1) && room.Enter(2));
    room.On(0, [&] { room.Room(0).TryGetFakeSlot(GameTeam::TEAM_2, 1, 3); });
    room.bed.Step(4);
    // The third player sits at (T2,0), next to the fake user at (T2,1). The seat is kept to show
    // that it survives the change of master.
    const auto seat2 = room.SeatOf(0, room.actors[2]);
    ASSERT_EQ(room.Room(0).PlayerData().size(), 4u);
    // The client goes before the bed removes its peer, because it was built in that peer's world.
    room.clients[0].reset();
    room.bed.Remove(0);
    // Of four records two remain: the old master's goes with the player, and the fake user's goes
    // with the master.
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Room(1).PlayerData().size() == 2; }));
    room.bed.Step(4);
    EXPECT_EQ(room.SeatOf(1, room.actors[1]), (Seat{GameTeam::TEAM_1, 1}));
    EXPECT_EQ(room.SeatOf(1, room.actors[2]), seat2);
    EXPECT_TRUE(room.Room(1).PlayerData().at(room.actors[1]).IsMaster);
    // The two tables are compared directly, because TablesAgree measures against peer 0, which is
    // gone.
    EXPECT_EQ(room.Room(2).PlayerData(), room.Room(1).PlayerData());
    EXPECT_TRUE(room.bed[1].client().inRoom());
}

TEST_F(MatchRoom, TheMastersSeatGoesToABotAndTheNewMasterGoesOn) {
    RoomBed room(3, 2);
    // Must be set before anyone enters, because Build reads it when it makes the client. Scripted
    // seats count how often they are cleared, which is checked below.
    room.local = MatchClient::LocalSeat::Scripted;
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1) && room.Enter(2));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    // At least one hand is on record at peer 1 before the master goes, so the switch falls in a
    // running match and not in its set-up.
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.clients[1]->table->Log().hands.empty(); }, 2000));
    int recovered[3] = {0, 0, 0};
    for (size_t i = 1; i < 3; ++i)
        room.clients[i]->match->OnRecoverMatch.Add([&recovered, i] { ++recovered[i]; });
    // Each total starts at minus the count before the switch and the count after it is added
    // later, which leaves the difference. With 3 before and 5 after, -3 + 5 gives 2. Missing seats
    // are null and count as 0.
    int cleared[3] = {0, 0, 0};
    for (size_t i = 1; i < 3; ++i)
        for (auto* s : room.clients[i]->scripted) cleared[i] -= s ? s->counts->cleared : 0;
    CountedLooks looks[3];
    // Attached after the start, so the refresh made when the match began is not counted and the
    // expected 1 comes from the switch alone.
    for (size_t i = 1; i < 3; ++i) room.clients[i]->room->SetCardLooks(&looks[i]);
    room.clients[0].reset();
    room.bed.Remove(0);
    room.bed.Step(4);
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto& c = *room.clients[i];
        // Every client dropped what its seat was asked before the switch.
        for (auto* s : c.scripted) cleared[i] += s ? s->counts->cleared : 0;
        EXPECT_GT(cleared[i], 0);
        EXPECT_EQ(looks[i].updates, 1) << "every client refreshes the table's card looks";
        // The old master's seat (T1,0) shows a bot now.
        EXPECT_TRUE(c.players->Players()[0]->Data.IsBot);
        EXPECT_FALSE(c.room->PlayerData().count(room.actors[0]));
    }
    // Playing to the end shows that the new master can drive the match, and that both remaining
    // clients can follow it there.
    ASSERT_TRUE(room.bed.StepUntil(
        [&] {
            return room.clients[1]->table->Log().matchWinner.has_value() &&
                   room.clients[2]->table->Log().matchWinner.has_value();
        },
        400000));
    // The new master recovered once, and told every client.
    EXPECT_EQ(recovered[1], 1);
    EXPECT_EQ(recovered[2], 1);
    // Both clients reach the result through their own logs, so equal winners show that they did
    // not drift apart after the switch.
    EXPECT_EQ(room.clients[2]->table->Log().matchWinner, room.clients[1]->table->Log().matchWinner);
}

TEST_F(MatchRoom, APausedMasterRejoinsItsSeatAndPlaysOnToTheEnd) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.clients[1]->table->Log().hands.empty(); }, 2000));

    // As the app root does: a joined room holds its traffic until the new match scene is up.
    room.bed[0].matchMaker->OnJoinRoom.Add(
        [&](platform::rooms::Room&) { room.bed[0].client().setMessageQueueRunning(false); });
    // The pause makes the master leave with a rejoin record, and the room passes to peer 1.
    room.bed[0].world->SetApplicationPaused(true);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.bed[1].client().isMasterClient(); }));
    room.bed.Step(4);
    // Peer 1 now sees a bot in the old master's seat, so the match can go on while the player is
    // away.
    EXPECT_TRUE(room.clients[1]->players->Players()[0]->Data.IsBot);
    // Coming back is enough to start the rejoin: the test sends no join request of its own.
    room.bed[0].world->SetApplicationPaused(false);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.bed[0].client().inRoom(); }, 600));
    EXPECT_EQ(room.screens[0].toasts, std::vector<std::string>{"Reconectando na sala mesa"});
    // The old scene's objects are destroyed in their own world before Build puts a new client in
    // their place.
    room.On(0, [&] { room.clients[0]->Destroy(); });
    room.Build(0);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Room(0).JoinedGame(); }, 600));
    EXPECT_TRUE(room.Room(0).IsRejoin());
    EXPECT_FALSE(room.Room(0).IsTryingToRejoin());
    // Build has read the number given at the rejoin, so this shows that the returning player's
    // present key holds the old seat.
    EXPECT_EQ(room.SeatOf(1, room.actors[0]), (Seat{GameTeam::TEAM_1, 0}));
    EXPECT_EQ(room.clients[0]->players->LocalPlayerIndex(), 0);
    // The record is used up by a successful rejoin, so a later room does not set off another one.
    room.On(0, [&] { EXPECT_FALSE(room.bed[0].world->Service<RejoinStore>().info.has_value()); });
    ASSERT_TRUE(room.bed.StepUntil(
        [&] {
            return room.clients[0]->table->Log().matchWinner.has_value() &&
                   room.clients[1]->table->Log().matchWinner.has_value();
        },
        400000));
    EXPECT_EQ(room.clients[0]->table->Log().matchWinner, room.clients[1]->table->Log().matchWinner);
    EXPECT_EQ(room.screens[0].connectionLost, 0);
}

TEST_F(MatchRoom, ALateJoinerIsSetUpInOrderAndSeesTheFakeUserAsOthersDo) {
    RoomBed room(3, 2);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).TryGetFakeSlot(GameTeam::TEAM_2, 0, 7); });
    room.bed.Step(4);
    room.On(0, [&] { room.Room(0).ForceStart(); });
    // Only the two players who are present have to start. The third peer has no client yet and is
    // not waited for.
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    ASSERT_TRUE(room.Enter(2));
    // It entered the free seat (T2,1) where a bot plays.
    EXPECT_EQ(room.SeatOf(0, room.actors[2]), (Seat{GameTeam::TEAM_2, 1}));
    // Entering gave the player a seat in the table, but taking part in a match that is already
    // running needs this separate request.
    room.On(2, [&] { room.Room(2).JoinRunningGame(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Room(2).JoinedGame(); }));
    room.bed.Step(4);
    auto& joiner = *room.clients[2];
    // Its own seat was known before any seat was set up, and it took that seat on every client.
    EXPECT_EQ(joiner.players->LocalPlayerIndex(), 3);
    EXPECT_EQ(joiner.players->LocalPlayer()->Controller(), static_cast<IPlayerController*>(joiner.localSeat));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& seats = room.clients[i]->players->Players();
        // The fake identity was given out before the joiner arrived, so it has to be passed on
        // when the joiner's seats are set up.
        EXPECT_EQ(seats[1]->fakeBotID, 7);
        room.On(i, [&] { EXPECT_EQ(seats[3]->OwnerActor(), room.actors[2]); });
    }
    EXPECT_EQ(room.Room(0).PlayerData().at(room.actors[2]).Status, PlayerLobbyStatus::PLAYING);
    // It was brought up to date with the running match once.
    EXPECT_EQ(joiner.table->Log().recoveries, 1);
    platform::engine::LogCapture capture;
    // A repeated request must not start the recovery again, so the count stays at 1.
    room.On(2, [&] { room.Room(2).JoinRunningGame(); });
    room.bed.Step(6);
    EXPECT_TRUE(capture.Contains("already seated"));
    EXPECT_EQ(joiner.table->Log().recoveries, 1);
}

TEST_F(MatchRoom, ALeaveTheRoomManagerDidNotAskForShowsTheConnectionNotice) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    // The client is told to leave directly, so the room manager sees a leave it did not start and
    // treats it as a lost connection.
    room.On(1, [&] { room.bed[1].client().LeaveRoom(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.bed[1].client().inRoom(); }));
    room.bed.Step(2);
    EXPECT_EQ(room.screens[1].connectionLost, 1);
    EXPECT_EQ(room.screens[0].connectionLost, 0);

    // Offline nothing is lost.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto& client = OpenOfflineRoom(world);
    MatchClient mc(world, MatchConfig{});
    FakeScreens screens;
    // No records are needed here, so null is passed for them.
    mc.room->SetServices(nullptr, &screens);
    world.RunFrames(1);
    client.LeaveRoom();
    world.RunFrames(1);
    EXPECT_EQ(screens.connectionLost, 0);
}

// The server goes out of reach of one player mid-match: the player is told, a bot plays the seat,
// and once the server answers again the kept record takes the player back to that seat.
TEST_F(MatchRoom, APlayerWhoLosesTheServerMidMatchCanTakeTheSeatBack) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.clients[1]->table->Log().hands.empty(); }, 2000));
    const auto seat = room.SeatOf(0, room.actors[1]);
    ASSERT_EQ(seat, (Seat{GameTeam::TEAM_2, 0}));

    // The server is put out of reach before the connection is dropped, so the player cannot get
    // back in before the test allows it.
    room.bed.hub().setReachable(false);
    // Only peer 1 loses its connection. Peer 0 stays in the room as master and keeps the match
    // going.
    room.bed.hub().Drop(*room.bed[1].world);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.screens[1].connectionLost > 0; }));
    EXPECT_EQ(room.screens[1].connectionLost, 1);
    room.On(1, [&] {
        const auto* info = GameRoomManager::PendingRejoin();
        // An ASSERT inside a lambda returns from the lambda only. That is enough to keep the lines
        // below from using a null record, but the test itself carries on.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Team(), GameTeam::TEAM_2);
        EXPECT_EQ(info->SeatIndex(), 0);
        EXPECT_EQ(info->RoomName(), "mesa");
    });
    // The lost player's seat (T2,0) is index 0 × 2 + 1 = 1, the one the master must hand to a bot.
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.clients[0]->players->Players()[1]->Data.IsBot; }));

    // The app reconnects once the server answers again, and its menu joins the room.
    room.bed.hub().setReachable(true);
    room.On(1, [&] { room.bed[1].connection->Connect(NetTestBed::kAppId, "sa"); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.bed[1].connection->InLobby(); }));
    // The steps of Enter are spelled out here because the old client must be destroyed first, and
    // the scene is built only once the room has been joined.
    room.On(1, [&] {
        room.clients[1]->Destroy();
        room.bed[1].client().setMessageQueueRunning(false);
        room.bed[1].matchMaker->JoinRoom("mesa");
    });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.bed[1].client().inRoom(); }));
    room.Build(1);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Room(1).JoinedGame(); }, 600));
    EXPECT_TRUE(room.Room(1).IsRejoin());
    // The actor number was read again by Build, so this compares the seat under the player's
    // present key with the one held before the loss.
    EXPECT_EQ(room.SeatOf(0, room.actors[1]), seat);
    EXPECT_EQ(room.clients[1]->players->LocalPlayerIndex(), 1);
    room.On(1, [&] { EXPECT_EQ(GameRoomManager::PendingRejoin(), nullptr); });
    ASSERT_TRUE(room.bed.StepUntil(
        [&] {
            return room.clients[0]->table->Log().matchWinner.has_value() &&
                   room.clients[1]->table->Log().matchWinner.has_value();
        },
        400000));
    EXPECT_EQ(room.clients[0]->table->Log().matchWinner, room.clients[1]->table->Log().matchWinner);
    // Still the one notice from the loss itself: neither reconnecting nor rejoining raised
    // another.
    EXPECT_EQ(room.screens[1].connectionLost, 1);

    // A loss after the match is over keeps no seat.
    room.bed.hub().Drop(*room.bed[0].world);
    room.bed.Step(4);
    room.On(0, [&] { EXPECT_EQ(GameRoomManager::PendingRejoin(), nullptr); });
}

TEST_F(MatchRoom, ARejoinToARoomThatIsGoneEndsOnTheMenu) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0) && room.Enter(1));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.Started(); }));
    room.bed[0].world->SetApplicationPaused(true);
    // Waiting for peer 1 to become master makes sure that the paused player has really left before
    // the last player goes.
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.bed[1].client().isMasterClient(); }));
    // The last player goes too: the room closes.
    room.On(1, [&] { room.bed[1].matchMaker->LeaveRoom(); });
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.bed[1].client().inRoom(); }));
    room.bed.Step(4);
    room.bed[0].world->SetApplicationPaused(false);
    ASSERT_TRUE(room.bed.StepUntil([&] { return room.screens[0].menus > 0; }, 600));
    // The order matters: the attempt is announced first and the failure follows, each of them
    // once.
    EXPECT_EQ(room.screens[0].toasts, (std::vector<std::string>{"Reconectando na sala mesa",
                                                                "Não foi possível encontrar a sala: mesa"}));
    EXPECT_FALSE(room.bed[0].client().inRoom());
    // The record is dropped after the failed attempt, so the player is not sent to look for the
    // same room again.
    room.On(0, [&] { EXPECT_FALSE(room.bed[0].world->Service<RejoinStore>().info.has_value()); });
}

TEST_F(MatchRoom, ASeatPollThatIsRefusedEndsWithoutJoining) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0));
    room.On(0, [&] { room.Room(0).ForceStart(); });
    room.bed.Step(2);
    // A record for the seat the master holds: the poll's request is refused.
    room.On(1, [&] {
        // Added before Enter, so the record is already stored when the new scene starts and looks
        // for one. That is what makes this first visit count as a rejoin.
        room.bed[1].matchMaker->OnJoinRoom.Add([&](platform::rooms::Room& r) {
            room.bed[1].client().setMessageQueueRunning(false);
            room.bed[1].world->Service<RejoinStore>().info.emplace(GameTeam::TEAM_1, 0, r);
        });
    });
    ASSERT_TRUE(room.Enter(1));
    EXPECT_TRUE(room.Room(1).IsRejoin());
    ASSERT_TRUE(room.bed.StepUntil([&] { return !room.Room(1).IsTryingToRejoin(); }));
    // Another 360 steps show that the match is not joined late, after the poll has already ended.
    room.bed.Step(60 * 6);
    EXPECT_FALSE(room.Room(1).JoinedGame());
    room.On(1, [&] { EXPECT_FALSE(room.bed[1].world->Service<RejoinStore>().info.has_value()); });
    // The refused request must not have moved the master out of the seat it asked for.
    EXPECT_EQ(room.SeatOf(0, room.actors[0]), (Seat{GameTeam::TEAM_1, 0}));
}

// A master that never answers the seat request: the poll gives up after its own time, not later.
TEST_F(MatchRoom, ASeatPollWithoutAnAnswerGivesUpAfterItsTime) {
    RoomBed room(2, 1);
    ASSERT_TRUE(room.connected && room.Enter(0));
    room.On(1, [&] {
        room.bed[1].matchMaker->OnJoinRoom.Add([&](platform::rooms::Room& r) {
            room.bed[1].client().setMessageQueueRunning(false);
            // Nobody holds (T2,0), so the request has no reason to be refused and only the missing
            // answer can end the poll.
            room.bed[1].world->Service<RejoinStore>().info.emplace(GameTeam::TEAM_2, 0, r);
        });
    });
    // The master stays in the room but stops handling messages, so the seat request waits there
    // unanswered.
    room.bed[0].client().setMessageQueueRunning(false);
    // Entering runs four frames after the scene (and its poll) started.
    ASSERT_TRUE(room.Enter(1));
    ASSERT_TRUE(room.Room(1).IsTryingToRejoin());
    int frames = 4;
    // The limit of 600 frames keeps a poll that does not end from hanging the test. The time check
    // below would then fail.
    while (room.Room(1).IsTryingToRejoin() && frames < 60 * 10) {
        room.bed.Step();
        ++frames;
    }
    // The poll lasts 1.5 s of the client's clock.
    const double waited = frames * room.bed[1].world->frameDelta();
    EXPECT_GE(waited, 1.5 - 0.05);
    EXPECT_LE(waited, 1.5 + 0.1);
    EXPECT_FALSE(room.Room(1).JoinedGame());
    // Giving up also clears the record, so the same seat is not asked for again in the next scene.
    room.On(1, [&] { EXPECT_FALSE(room.bed[1].world->Service<RejoinStore>().info.has_value()); });
}

}  // namespace
}  // namespace Varnel::Games
