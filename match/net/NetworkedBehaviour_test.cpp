/*
 * Exercises networked objects on one offline client and then on several clients in one process.
 * Probe is the common subject: it registers its properties and calls in Awake, and its handlers
 * record what they saw, so the tests compare those records. Online tests connect a bed, bring its
 * clients into one room and build a probe with the same view id on each. They act for a client
 * inside bed.With and step the bed so that messages arrive before the results are checked.
 */
#include "match/net/NetworkedBehaviour.h"

#include <gtest/gtest.h>

#include "match/net/GamePropsBehaviour.h"
#include "match/net/NetRoom.h"
#include "match/net/PlayerExternalData.h"
#include "platform/rooms/Client.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

using namespace Varnel::Games;
using namespace Varnel::BaseNetworking;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using Varnel::Games::testing::NetTestBed;

namespace {

// The two-client tests keep the default X1, and the three-client tests pass X2.
platform::rooms::RoomOptions Options(TeamMode team = TeamMode::X1) {
    return TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, team, GameLevel::BAR, false, 0, 0,
                                    false, "");
}

// A small engine: a few synced properties and calls, as the match engines have.
class Probe : public GamePropsBehaviour {
public:
    // Read from a field so that one test can make two probes pose as different classes; the class
    // name is the first part of a property's room key.
    std::string FullClassName() const override { return className; }
    std::string className = "Varnel.Games.Probe";

    std::int32_t Round = 0;
    bool IsRunning = false;
    GameTeam Team = GameTeam::NONE;
    std::vector<CardData> Cards;
    std::map<GameTeam, std::int32_t> Points;
    std::vector<std::int32_t> RoundWinners;

    std::vector<std::string> calls;
    std::vector<std::int32_t> seenRounds;
    int netStarts = 0;

    void Awake() override {
        RegisterProp("Round", Round);
        RegisterProp("IsRunning", IsRunning);
        RegisterProp("Team", Team);
        RegisterJsonProp("Cards", Cards);
        RegisterJsonProp("Points", Points);
        RegisterJsonProp("RoundWinners", RoundWinners);
        RegisterRpc("RPC_Ping", &Probe::RPC_Ping);
        RegisterRpc("RPC_FromWhom", &Probe::RPC_FromWhom);
    }
    void NetworkStart() override { ++netStarts; }

    void RPC_Ping(std::int32_t n, GameTeam team) {
        // Reads Round back from the room before recording it, so seenRounds shows what the room
        // held when the call was handled, not what the local field happened to contain.
        GetNetworkProps({"Round"});
        seenRounds.push_back(Round);
        calls.push_back("ping " + std::to_string(n) + " " + std::string(platform::engine::EnumName(team)));
    }
    void RPC_FromWhom(const NetMessageInfo& info) { calls.push_back("from " + std::to_string(info.SenderActor)); }

    using GamePropsBehaviour::RPC;
    using GamePropsBehaviour::RPCToOwner;
    using GamePropsBehaviour::SendProps;
};

Probe* MakeProbe(World& world, std::int32_t viewId = 7) {
    auto* go = world.CreateGameObject("Engines");
    // The object is inactive while it is put together, so the view already has its id when the
    // probe is activated.
    go->SetActive(false);
    auto* probe = go->AddComponent<Probe>();
    probe->SetViewId(viewId);
    go->SetActive(true);
    return probe;
}

struct Offline : ::testing::Test {
    TestWorld world;
    // NetRoom works on the current world, so the scope must exist before a test calls it. Members
    // are destroyed in reverse order, which ends the scope before its world goes.
    World::Scope scope{world};
    NetConnection connection{world};
    void EnterOfflineRoom() {
        // Offline mode is switched on before the room is created. A failed ASSERT leaves only this
        // helper, and the test that called it carries on.
        ASSERT_TRUE(connection.client().setOffline(true));
        ASSERT_TRUE(connection.client().CreateRoom("Offline", Options()));
    }
};

}  // namespace

TEST_F(Offline, RoomIsJoinedAtOnceAsMasterAndLooksConnected) {
    EnterOfflineRoom();
    EXPECT_TRUE(NetRoom::InRoom());
    EXPECT_TRUE(NetRoom::IsMasterClient());
    EXPECT_TRUE(connection.IsConnected());
    // The two answers differ on purpose: the connection object counts offline play as connected,
    // while the client underneath has no server connection.
    EXPECT_FALSE(connection.client().isConnected());
}

TEST_F(Offline, NetworkStartWaitsForTheRoomThenCachesOwnership) {
    auto* probe = MakeProbe(world);
    world.RunFrames(3);
    // Three frames pass without a room, and the waiting routine must still be looping.
    EXPECT_EQ(probe->netStarts, 0);
    EnterOfflineRoom();
    // One frame is enough, because the routine checks for the room again each time it resumes.
    world.RunFrames(1);
    EXPECT_EQ(probe->netStarts, 1);
    EXPECT_TRUE(probe->IsOwner());
    world.RunFrames(3);
    // The routine ends after its first success, so further frames must not start the network
    // again.
    EXPECT_EQ(probe->netStarts, 1);
}

TEST_F(Offline, CallToAllRunsTheOwnHandlerInsideTheSend) {
    EnterOfflineRoom();
    auto* probe = MakeProbe(world);
    world.RunFrames(1);
    probe->RPC("RPC_Ping", RpcTarget::All, std::int32_t{3}, GameTeam::TEAM_2);
    // No frame runs between the send and this check, so the handler can only have run inside the
    // RPC call itself.
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0], "ping 3 TEAM_2");
    probe->RPC("RPC_Ping", RpcTarget::MasterClient, std::int32_t{4}, GameTeam::TEAM_1);
    probe->RPCToOwner("RPC_FromWhom");
    // The offline client is also the master, so the calls to the master and to the owner come back
    // here as well: "ping 3", "ping 4" and "from" make three.
    ASSERT_EQ(probe->calls.size(), 3u);
    EXPECT_EQ(probe->calls[2], "from " + std::to_string(NetRoom::LocalActor()));
}

TEST_F(Offline, CallsOutsideARoomReachNobody) {
    auto* probe = MakeProbe(world);
    LogCapture log;
    probe->RPC("RPC_Ping", RpcTarget::All, std::int32_t{1}, GameTeam::TEAM_1);
    EXPECT_TRUE(probe->calls.empty());
    // The lower bound leaves room for more than one warning about the same lost call.
    EXPECT_GE(log.Count(LogLevel::Warning), 1);
}

TEST_F(Offline, SyncedPropertiesRoundTripThroughTheRoom) {
    EnterOfflineRoom();
    auto* probe = MakeProbe(world);
    world.RunFrames(1);
    probe->Round = 2;
    probe->IsRunning = true;
    probe->Team = GameTeam::TEAM_2;
    probe->Cards = {CardData::Null, CardData{CardNumber::THREE, CardSuit::CUBS}};
    probe->Points = {{GameTeam::TEAM_1, 11}, {GameTeam::TEAM_2, 4}};
    probe->RoundWinners = {0, -1, 1};
    // The last name was never registered; it must be skipped without stopping the other six from
    // being sent.
    probe->SendProps({"Round", "IsRunning", "Team", "Cards", "Points", "RoundWinners", "NotRegistered"});

    auto& props = NetRoom::RoomProperties();
    ASSERT_TRUE(props.count("Varnel.Games.Probe.Round"));
    // An enum property travels as a 16-bit integer, and get returns null for a value of another
    // type, so this checks the stored type and not the number.
    EXPECT_NE(props.at("Varnel.Games.Probe.Team").get<std::int16_t>(), nullptr);
    EXPECT_EQ(props.count("Varnel.Games.Probe.NotRegistered"), 0u);

    // Room keys are built from the class name and not from the view id, so a probe with view 8
    // finds what the probe with view 7 wrote.
    auto* copy = MakeProbe(world, 8);  // a second object of the same class reads into itself
    copy->RecoverNetworkProps();
    EXPECT_EQ(copy->Round, 2);
    EXPECT_TRUE(copy->IsRunning);
    EXPECT_EQ(copy->Team, GameTeam::TEAM_2);
    EXPECT_EQ(copy->Cards, probe->Cards);
    EXPECT_EQ(copy->Points, probe->Points);
    EXPECT_EQ(copy->RoundWinners, probe->RoundWinners);
    // The map is stored as JSON text with enum names as its keys, so the exact string is part of
    // what clients exchange.
    EXPECT_EQ(*props.at("Varnel.Games.Probe.Points").get<std::string>(), R"({"TEAM_1":11,"TEAM_2":4})");
}

TEST_F(Offline, TheTwoIsRunningKeysAreDistinct) {
    EnterOfflineRoom();
    auto* turn = MakeProbe(world, 1);
    turn->className = "Varnel.Games.TurnManager";
    // The class name was changed after MakeProbe had activated the object, so Awake is called by
    // hand to register once more with the new name in place.
    turn->Awake();
    auto* game = MakeProbe(world, 2);
    game->className = "Varnel.Games.GameManager";
    game->Awake();
    turn->IsRunning = true;
    game->IsRunning = false;
    // Opposite values are sent under the same short name; if the keys were shared, the second send
    // would overwrite the first and the check for true would fail.
    turn->SendProps({"IsRunning"});
    game->SendProps({"IsRunning"});
    auto& props = NetRoom::RoomProperties();
    EXPECT_EQ(*props.at("Varnel.Games.TurnManager.IsRunning").get<bool>(), true);
    EXPECT_EQ(*props.at("Varnel.Games.GameManager.IsRunning").get<bool>(), false);
}

TEST_F(Offline, UnreadableRoomValuesLeaveThePropertyUnchanged) {
    EnterOfflineRoom();
    auto* probe = MakeProbe(world);
    probe->Round = 5;
    probe->Cards = {CardData{CardNumber::AS, CardSuit::SPADES}};
    // Three different faults: Round is sent as 16 bits where the field has 32, Cards is cut-off
    // JSON, and 42 is not accepted as a team. The 9 would fit the field, so it is the type alone
    // that is refused.
    NetRoom::SetRoomProperties({{"Varnel.Games.Probe.Round", platform::rooms::Value(std::int16_t{9})},
                                {"Varnel.Games.Probe.Cards", platform::rooms::Value(std::string("[{"))},
                                {"Varnel.Games.Probe.Team", platform::rooms::Value(std::int16_t{42})}});
    // Capturing starts after the bad values are written, so the three warnings counted below come
    // from the recovery, one for each key.
    LogCapture log;
    probe->RecoverNetworkProps();
    EXPECT_EQ(probe->Round, 5);
    EXPECT_EQ(probe->Cards.size(), 1u);
    EXPECT_EQ(probe->Team, GameTeam::NONE);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(Offline, SendingForAClassThatRegisteredNothingIsAProgrammingError) {
    EnterOfflineRoom();
    // Nothing has registered a property for this class name. That raises an exception, unlike a
    // single unknown name in a registered class, which is merely skipped.
    EXPECT_THROW(RoomProps::SendProps("Varnel.Games.Nobody", {"X"}), std::logic_error);
}

TEST(NetworkedBehaviourOnline, ArgumentsThatDoNotMatchTheHandlerAreDropped) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("r", 0, Options()));
    Probe* a = nullptr;
    Probe* b = nullptr;
    bed.With(0, [&] { a = MakeProbe(*bed[0].world); });
    bed.With(1, [&] { b = MakeProbe(*bed[1].world); });
    // Lets both probes get through their network start before calls are sent.
    bed.Step(2);
    bed.With(0, [&] {
        // Sent through the view directly so the types can be wrong.
        a->NetView()->Rpc("RPC_Ping", platform::rooms::RpcTarget::Others,
                          {platform::rooms::Value(std::int16_t{1}), platform::rooms::Value(std::int16_t{0})});
        // One argument where the handler takes two, so the count check drops it before a
        // conversion is tried.
        a->NetView()->Rpc("RPC_Ping", platform::rooms::RpcTarget::Others, {platform::rooms::Value(std::int32_t{1})});
        a->NetView()->Rpc("RPC_Ping", platform::rooms::RpcTarget::Others,
                          {platform::rooms::Value(std::int32_t{1}), platform::rooms::Value(std::int16_t{9})});
        // The only well-formed call, sent last: its arrival shows that the three bad ones had
        // their chance and did not block the handler.
        a->RPC("RPC_Ping", RpcTarget::All, std::int32_t{2}, GameTeam::TEAM_1);
    });
    bed.Step(5);
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(b->calls[0], "ping 2 TEAM_1");
}

TEST(NetworkedBehaviourOnline, PropertiesWrittenBeforeACallAreSeenByItsHandlerEverywhere) {
    NetTestBed bed(3);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("r", 0, Options(TeamMode::X2)));
    std::vector<Probe*> probes(3);
    for (size_t i = 0; i < 3; ++i) bed.With(i, [&] { probes[i] = MakeProbe(*bed[i].world); });
    bed.Step(2);
    bed.With(0, [&] {
        // All three rounds are sent without a step in between. If property writes could overtake
        // calls, or calls overtake writes, a client might record 3, 3, 3 or a stale value; the
        // expected 1, 2, 3 needs each write to land just ahead of its own call.
        for (int round = 1; round <= 3; ++round) {
            probes[0]->Round = round;
            probes[0]->SendProps({"Round"});
            probes[0]->RPC("RPC_Ping", RpcTarget::All, std::int32_t{round}, GameTeam::TEAM_1);
        }
    });
    bed.Step(6);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(probes[i]->seenRounds, (std::vector<std::int32_t>{1, 2, 3})) << i;
}

TEST(NetworkedBehaviourOnline, NewMasterKeepsItsCachedOwnershipButTestsTrue) {
    NetTestBed bed(3);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("r", 0, Options(TeamMode::X2)));
    std::vector<Probe*> probes(3);
    for (size_t i = 0; i < 3; ++i) bed.With(i, [&] { probes[i] = MakeProbe(*bed[i].world); });
    bed.Step(2);
    bed.With(1, [&] {
        EXPECT_FALSE(probes[1]->IsOwner());
        EXPECT_FALSE(probes[1]->TestOwnership());
    });
    bed.Remove(0);
    // The change of master takes an unknown number of steps, so the test waits for the condition
    // instead of stepping a fixed count.
    ASSERT_TRUE(bed.StepUntil([&] {
        bool master = false;
        bed.With(1, [&] { master = NetRoom::IsMasterClient(); });
        return master;
    }));
    bed.With(1, [&] {
        // Losing the old master hands over the room, not the view, so no transfer callback
        // refreshes the recorded false. The live test is true because a master answers for a view
        // that has no present owner.
        EXPECT_FALSE(probes[1]->IsOwner());
        EXPECT_TRUE(probes[1]->TestOwnership());
        // A later master reads back exactly what it has just sent.
        probes[1]->Round = 42;
        probes[1]->SendProps({"Round"});
        // The local field is cleared after the send, so the 42 recorded by the handler can only
        // have come from the room properties.
        probes[1]->Round = 0;
        probes[1]->RPC("RPC_Ping", RpcTarget::All, std::int32_t{1}, GameTeam::TEAM_2);
        EXPECT_EQ(probes[1]->seenRounds.back(), 42);
    });
}

TEST(NetworkedBehaviourOnline, TransferredOwnershipRefreshesTheCachedValue) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("r", 0, Options()));
    std::vector<Probe*> probes(2);
    for (size_t i = 0; i < 2; ++i) bed.With(i, [&] { probes[i] = MakeProbe(*bed[i].world); });
    bed.Step(2);
    // Actor numbers are given out by the room and need not match the bed's client index, so client
    // 1 is asked for its own.
    std::int32_t actor1 = 0;
    bed.With(1, [&] { actor1 = NetRoom::LocalActor(); });
    bed.With(0, [&] { probes[0]->TransferOwnership(actor1); });
    bed.Step(4);
    // IsOwner returns the recorded value, which was false at the network start; true here means
    // the transfer callback refreshed it.
    bed.With(1, [&] { EXPECT_TRUE(probes[1]->IsOwner()); });
    bed.With(0, [&] {
        EXPECT_FALSE(probes[0]->IsOwner());
        EXPECT_EQ(probes[0]->OwnerActor(), actor1);
        // To the owner, not the master.
        probes[0]->RPCToOwner("RPC_FromWhom");
    });
    bed.Step(4);
    // Client 0 is still the master, so one call at client 1 and none at client 0 shows that the
    // actor number was used and not the master fallback.
    ASSERT_EQ(probes[1]->calls.size(), 1u);
    EXPECT_TRUE(probes[0]->calls.empty());
}

TEST(PlayerExternalData, GetPlayerFindsOnlyPresentPlayers) {
    TestWorld world;
    World::Scope scope(world);
    auto& client = world.Service<platform::rooms::Client>();
    ASSERT_TRUE(client.setOffline(true));
    ASSERT_TRUE(client.CreateRoom("Offline", Options()));
    PlayerExternalData seat;
    // A seat with its default id matches nobody, even though a player is in the room.
    EXPECT_EQ(seat.GetPlayer(), nullptr);
    seat.PlayerId = client.localPlayer().actorNumber();
    ASSERT_NE(seat.GetPlayer(), nullptr);
    EXPECT_TRUE(seat.GetPlayer()->isLocal());
    // No player in this one-person room has the number 99, so the lookup gives null rather than
    // the player found before.
    seat.PlayerId = 99;
    EXPECT_EQ(seat.GetPlayer(), nullptr);
}
