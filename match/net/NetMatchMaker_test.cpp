/*
 * Runs NetMatchMaker and NetConnection mostly against a test bed of several clients, stepping it
 * until an awaited state is reached. The match maker tests record callbacks in a log or flag, and
 * check that each outcome reaches just the request it belongs to and that RoomCache is updated
 * before listeners run. The connection tests follow the connecting flag through refusals and
 * disconnects, and the switch to offline mode. One test needs no server and feeds list updates
 * straight into the callbacks.
 */
#include "match/net/NetMatchMaker.h"

#include <gtest/gtest.h>

#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/engine/GameObject.h"
#include "platform/rooms/Errors.h"

using namespace Varnel::Games;
using namespace Varnel::BaseNetworking;
using Varnel::Games::testing::NetTestBed;
using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {
platform::rooms::RoomOptions Options() {
    return TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, GameLevel::BAR, false, 0, 0,
                                    false, "");
}
// Cast to the type in which the failure callbacks receive their code.
constexpr std::int16_t kGone = static_cast<std::int16_t>(platform::rooms::ErrorCode::RoomDoesNotExist);
}  // namespace

// Creation fails because client 0 stays in the room and keeps its name taken. That failure must
// also discard the queued "create done", or the later join would run it, as creations and joins
// share one completion queue.
TEST(NetMatchMaker, FailedCreationThenJoinCallsOnlyTheJoinCompletion) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("taken", 0, Options()));
    bed.With(1, [&] { bed[1].matchMaker->LeaveRoom(); });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].connection->InLobby(); }));

    std::vector<std::string> log;
    bed.With(1, [&] {
        bed[1].matchMaker->CreateRoom(
            "taken", Options(), [&] { log.push_back("create done"); },
            [&](std::int16_t, const std::string&) { log.push_back("create failed"); });
    });
    ASSERT_TRUE(bed.StepUntil([&] { return !log.empty(); }));
    bed.With(1, [&] {
        bed[1].matchMaker->JoinRoom(
            "taken", [&] { log.push_back("join done"); },
            [&](std::int16_t, const std::string&) { log.push_back("join failed"); });
    });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].client().inRoom(); }));
    // Gives a stray callback two more steps to show up before the log is compared as a whole.
    bed.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"create failed", "join done"}));
}

// Covers the order inside JoinRoom: the clean-up queued first must erase and announce the room
// before the caller's failure runs.
TEST(NetMatchMaker, JoiningAVanishedCachedRoomDropsItBeforeTheCallersFailure) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    bed.With(0, [&] { bed[0].matchMaker->CreateRoom("short-lived", Options()); });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].matchMaker->RoomCache.count("short-lived") == 1; }));

    // The room goes away on the server, but this client has not heard yet.
    auto stale = bed[1].matchMaker->RoomCache.at("short-lived");
    bed.With(0, [&] { bed[0].matchMaker->LeaveRoom(); });
    bed.Step(1);

    std::vector<std::string> log;
    bed.With(1, [&] {
        auto& mm = *bed[1].matchMaker;
        // Put back in case the update has already removed it. Without a cached entry
        // RemoveInvalidRoom returns early and announces nothing.
        mm.RoomCache["short-lived"] = stale;
        // The entry is logged only if the room is already out of the cache when its removal is
        // announced.
        mm.OnUpdateRoomList.Add([&](const std::vector<platform::rooms::RoomInfo>& rooms) {
            for (auto& r : rooms)
                if (r.name == "short-lived" && r.removedFromList && mm.RoomCache.count(r.name) == 0)
                    log.push_back("list without it");
        });
        mm.JoinRoom("short-lived", {}, [&](std::int16_t code, const std::string&) {
            log.push_back("failed " + std::to_string(code));
        });
    });
    ASSERT_TRUE(bed.StepUntil([&] {
        return std::find_if(log.begin(), log.end(), [](auto& l) { return l.rfind("failed", 0) == 0; }) != log.end();
    }));
    ASSERT_FALSE(log.empty());
    // Only the first and last entries are checked, so the lobby's own removal notice may add
    // another announcement in between.
    EXPECT_EQ(log.front(), "list without it");
    EXPECT_EQ(log.back(), "failed " + std::to_string(kGone));
}

// If the refused request's callbacks stayed queued, joining room "b" would run "stale done"
// together with "done".
TEST(NetMatchMaker, ARefusedRequestKeepsNoCallbacksForTheNextOutcome) {
    NetTestBed bed(1);
    std::vector<std::string> log;
    bed.With(0, [&] {
        // Not connected: the client refuses at once.
        EXPECT_FALSE(bed[0].matchMaker->CreateRoom("a", Options(), [&] { log.push_back("stale done"); },
                                                   [&](std::int16_t, const std::string&) { log.push_back("stale failed"); }));
    });
    ASSERT_TRUE(bed.ConnectAll());
    bed.With(0, [&] { bed[0].matchMaker->CreateRoom("b", Options(), [&] { log.push_back("done"); }); });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[0].client().inRoom(); }));
    bed.Step(1);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

// The owner dies between the request and its outcome, so the entry is still queued but its
// lifetime has ended and Alive turns it down.
TEST(NetMatchMaker, CallbacksOfADestroyedOwnerAreSkipped) {
    NetTestBed bed(1);
    ASSERT_TRUE(bed.ConnectAll());
    bool called = false;
    bed.With(0, [&] {
        auto* screen = bed[0].world->CreateGameObject("screen");
        bed[0].matchMaker->CreateRoom("c", Options(), [&] { called = true; }, {}, screen);
        bed[0].world->DestroyImmediate(screen);
    });
    // Being in the room proves that the outcome did arrive, so `called` is false because the
    // callback was skipped and not because it is still waiting.
    ASSERT_TRUE(bed.StepUntil([&] { return bed[0].client().inRoom(); }));
    EXPECT_FALSE(called);
}

TEST(NetMatchMaker, RoomListUpdatesReplaceByNameAndAnnounceRemovalsOfUnknownRooms) {
    TestWorld world;
    World::Scope scope(world);
    NetConnection connection(world);
    // Declared after the connection so that it is destroyed first: its destructor still removes a
    // listener from that connection.
    NetMatchMaker mm(connection);
    std::vector<size_t> announced;
    mm.OnUpdateRoomList.Add([&](const std::vector<platform::rooms::RoomInfo>& rooms) { announced.push_back(rooms.size()); });

    platform::rooms::RoomInfo a;
    a.name = "a";
    a.playerCount = 1;
    mm.OnRoomListUpdate({a});
    a.playerCount = 2;
    // The same name again replaces the entry instead of adding one, so the player count goes from
    // 1 to 2.
    mm.OnRoomListUpdate({a});
    EXPECT_EQ(mm.RoomCache.at("a").playerCount, 2);

    platform::rooms::RoomInfo ghost;
    ghost.name = "ghost";
    ghost.removedFromList = true;
    // Erasing an unknown name leaves the cache at one room, yet the update is still announced,
    // which gives the third 1 in `announced`.
    mm.OnRoomListUpdate({ghost});
    EXPECT_EQ(mm.RoomCache.size(), 1u);
    EXPECT_EQ(announced, (std::vector<size_t>{1, 1, 1}));

    mm.OnLeftRoom();
    EXPECT_TRUE(mm.RoomCache.empty());
}

// The second call is stopped by isConnecting_ before it reaches the client. The flag has to be
// clear again by the time the lobby is joined, and a new attempt must start after a disconnect.
TEST(NetConnection, ASecondConnectWhileConnectingIsRefusedAndWorksAgainAfterwards) {
    NetTestBed bed(1);
    bool again = true;
    bed.With(0, [&] {
        EXPECT_TRUE(bed[0].connection->Connect(NetTestBed::kAppId, "sa"));
        EXPECT_TRUE(bed[0].connection->IsConnecting());
        again = bed[0].connection->Connect(NetTestBed::kAppId, "sa");
    });
    EXPECT_FALSE(again);
    ASSERT_TRUE(bed.StepUntil([&] { return bed[0].connection->InLobby(); }));
    EXPECT_FALSE(bed[0].connection->IsConnecting());
    bed.With(0, [&] { bed[0].connection->Disconnect(); });
    ASSERT_TRUE(bed.StepUntil([&] { return !bed[0].client().isConnected(); }));
    bed.With(0, [&] { EXPECT_TRUE(bed[0].connection->Connect(NetTestBed::kAppId, "sa")); });
}

// No attempt is running here, so the call gets past the isConnecting_ check and the refusal comes
// from the client itself, after the flag was set.
TEST(NetConnection, ARefusedConnectDoesNotLeaveItConnecting) {
    NetTestBed bed(1);
    ASSERT_TRUE(bed.ConnectAll());
    bed.With(0, [&] {
        // Already connected: the client refuses, and nothing would ever clear the flag.
        EXPECT_FALSE(bed[0].connection->Connect(NetTestBed::kAppId, "sa"));
        EXPECT_FALSE(bed[0].connection->IsConnecting());
    });
}

// ConnectOffline starts from a live connection, so it has to disconnect and wait before it
// switches modes and calls back.
TEST(NetConnection, OfflineModeSkipsTheLobbyAndCountsAsConnected) {
    NetTestBed bed(1);
    ASSERT_TRUE(bed.ConnectAll());
    bool done = false;
    bed.With(0, [&] { bed[0].connection->ConnectOffline([&] { done = true; }); });
    ASSERT_TRUE(bed.StepUntil([&] { return done; }));
    bed.With(0, [&] {
        EXPECT_TRUE(bed[0].connection->IsOffline());
        // IsConnected counts offline mode as connected, while the client's own isConnected,
        // checked next, reports the real link.
        EXPECT_TRUE(bed[0].connection->IsConnected());
        EXPECT_FALSE(bed[0].client().isConnected());
        bed[0].matchMaker->CreateRoom("Offline", Options());
        // Checked without a step in between: offline, the room is entered during the CreateRoom
        // call.
        EXPECT_TRUE(bed[0].matchMaker->InRoom());
        bed[0].matchMaker->LeaveRoom();
    });
    // A few steps leave time for a late callback, which must not lead to joining the lobby.
    bed.Step(3);
    EXPECT_FALSE(bed[0].connection->InLobby());
}

// The match maker clears its cache through its own OnDisconnect listener, so no room list update
// is needed for it.
TEST(NetConnection, DisconnectEmptiesTheRoomCache) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    bed.With(0, [&] { bed[0].matchMaker->CreateRoom("x", Options()); });
    ASSERT_TRUE(bed.StepUntil([&] { return !bed[1].matchMaker->RoomCache.empty(); }));
    // None marks that no event has come yet; the wait below ends when the listener overwrites it.
    platform::rooms::DisconnectCause cause = platform::rooms::DisconnectCause::None;
    bed[1].connection->OnDisconnect.Add([&](platform::rooms::DisconnectCause c) { cause = c; });
    bed.With(1, [&] { bed[1].connection->Disconnect(); });
    ASSERT_TRUE(bed.StepUntil([&] { return cause != platform::rooms::DisconnectCause::None; }));
    EXPECT_EQ(cause, platform::rooms::DisconnectCause::ClientRequest);
    EXPECT_TRUE(bed[1].matchMaker->RoomCache.empty());
}
