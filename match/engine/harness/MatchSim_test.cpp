#include "match/engine/harness/MatchSim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "match/engine/TurnLogger.h"
#include "platform/engine/testing/TestWorld.h"

#include "match/engine/GameManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/harness/ScriptedController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Varnel::Games::harness {
namespace {

std::string Describe(const SimOptions& o) {
    return std::string(platform::engine::EnumName(o.config.mode)) + " " + std::to_string(o.config.teamSize) +
           "v" + std::to_string(o.config.teamSize) + " seed " + std::to_string(o.seed);
}

void ExpectSound(const SimOptions& o, const SimResult& r) {
    auto errors = CheckMatch(o, r);
    for (auto& e : errors) ADD_FAILURE() << Describe(o) << ": " << e;
}

struct Quiet : ::testing::Test {
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

using OfflineMatches = Quiet;

TEST_F(OfflineMatches, BotsPlayWholeMatchesInEveryVariant) {
    for (auto mode : {TrucoMode::PAULISTA_SUJO, TrucoMode::PAULISTA_LIMPO, TrucoMode::MINEIRO}) {
        for (int teamSize : {1, 2}) {
            for (std::uint64_t seed = 1; seed <= 8; ++seed) {
                SimOptions o;
                o.config.mode = mode;
                o.config.teamSize = teamSize;
                o.seed = seed;
                auto r = RunMatch(o);
                ExpectSound(o, r);
            }
        }
    }
}

TEST_F(OfflineMatches, ATutorialClosesAtOnceAfterTheGameEnds) {
    SimOptions o;
    o.config.tutorial = KindOfTutorial::firstTutorial;
    o.seed = 11;
    ExpectSound(o, RunMatch(o));
}

TEST_F(OfflineMatches, AScriptedLocalSeatPlaysTheWholeMatch) {
    SimOptions o;
    o.config.teamSize = 2;
    o.config.mode = TrucoMode::MINEIRO;
    o.scriptedSeats = true;
    o.seed = 12;
    std::shared_ptr<ScriptedController::Counts> counts;
    o.setup = [&](std::vector<MatchClient*>& clients) { counts = clients[0]->scripted[0]->counts; };
    auto r = RunMatch(o);
    ExpectSound(o, r);
    ASSERT_TRUE(counts);
    EXPECT_GT(counts->moves, 0);
}

TEST_F(OfflineMatches, TheTurnLogIsWritten) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    SimOptions o;
    o.seed = 13;
    o.dataDir = dir;
    ExpectSound(o, RunMatch(o));
    std::ifstream in(dir / TurnLogger::FileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Cartas:"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Varnel::Games::harness

namespace Varnel::Games::harness {
namespace {

using LoopbackMatches = Quiet;

TEST_F(LoopbackMatches, EveryClientSeesTheSameMatch) {
    for (auto mode : {TrucoMode::PAULISTA_SUJO, TrucoMode::PAULISTA_LIMPO, TrucoMode::MINEIRO}) {
        for (int teamSize : {1, 2}) {
            for (std::uint64_t seed = 1; seed <= 2; ++seed) {
                SimOptions o;
                o.config.mode = mode;
                o.config.teamSize = teamSize;
                o.seed = seed;
                o.clients = teamSize == 1 ? 2 : 3;
                ExpectSound(o, RunMatch(o));
            }
        }
    }
}

TEST_F(LoopbackMatches, ANewMasterResumesFromEveryRecoveryPoint) {
    for (auto point : platform::engine::EnumValues<TurnRecoverPoint>()) {
        for (int teamSize : {1, 2}) {
            SimOptions o;
            o.config.mode = teamSize == 1 ? TrucoMode::MINEIRO : TrucoMode::PAULISTA_SUJO;
            o.config.teamSize = teamSize;
            o.seed = 3;
            o.clients = teamSize == 1 ? 2 : 3;
            o.switchAt = {point};
            o.switchAfterHands = 2;
            auto r = RunMatch(o);
            EXPECT_EQ(r.switches, 1) << platform::engine::EnumName(point) << " " << teamSize;
            ExpectSound(o, r);
        }
    }
}

TEST_F(LoopbackMatches, SeveralSwitchesInOneMatch) {
    SimOptions o;
    o.config.teamSize = 2;
    o.clients = 4;
    o.seed = 9;
    o.switchAt = {TurnRecoverPoint::NEXT_MOVE, TurnRecoverPoint::FINISH_ROUND, TurnRecoverPoint::START_TURN};
    o.switchAfterHands = 1;
    auto r = RunMatch(o);
    EXPECT_EQ(r.switches, 3);
    ExpectSound(o, r);
}

TEST_F(LoopbackMatches, ASeatThatNeverAnswersPlaysItsDefaults) {
    SimOptions o;
    o.config.mode = TrucoMode::PAULISTA_LIMPO;
    o.clients = 2;
    o.seed = 4;
    o.scriptedSeats = true;
    std::shared_ptr<ScriptedController::Counts> silent;
    o.setup = [&](std::vector<MatchClient*>& clients) {
        // Client 1 sits in seat 1, the table object of position 2 in one against one.
        clients[1]->scripted[2]->never = true;
        silent = clients[1]->scripted[2]->counts;
    };
    auto r = RunMatch(o);
    ExpectSound(o, r);
    ASSERT_TRUE(silent);
    EXPECT_GT(silent->moves, 5);
    // Every one of its moves ran out its 15 s (scaled by its segments).
    EXPECT_GT(r.simSeconds, silent->moves * 3.0);
}

TEST_F(LoopbackMatches, InvalidAnswersAreReplacedByTheDefault) {
    SimOptions o;
    o.clients = 2;
    o.seed = 5;
    o.scriptedSeats = true;
    o.setup = [&](std::vector<MatchClient*>& clients) {
        auto* seat = clients[1]->scripted[2];
        // Always the last slot, face down even in the first round; then a card already played.
        seat->move = [](const MoveInfo&) { return MoveAnswer(MoveAnswerId::PLAY, 2, true); };
        seat->truco = [](const TrucoInfo&) { return static_cast<TrucoAnswerId>(7); };
    };
    platform::engine::LogCapture capture;
    auto r = RunMatch(o);
    ExpectSound(o, r);
    EXPECT_TRUE(capture.Contains("which it may not: taking the default"));
}

}  // namespace
}  // namespace Varnel::Games::harness

namespace Varnel::Games::harness {
namespace {

// Sends calls on the view of the object it is put on, as a tampered client could.
class Forger : public Varnel::BaseNetworking::NetworkedBehaviour {
  public:
    using NetworkedBehaviour::RPC;
};

TEST_F(LoopbackMatches, ForgedEventsAndAnswersAreDropped) {
    SimOptions o;
    o.clients = 2;
    o.seed = 6;
    platform::engine::LogCapture capture;
    std::vector<std::pair<int, int>> forgedScores;
    o.onFrame = [&](int frame, int client, MatchClient& mc) {
        if (client != 1 || frame != 400) return;
        auto& engines = mc.game->gameObject();
        auto* forger = engines.AddComponent<Forger>();
        forger->RPC("RPC_UpdatePointsEvent", Varnel::BaseNetworking::RpcTarget::All, std::int32_t{12},
                    std::int32_t{0});
        forger->RPC("RPC_TurnFinishedEvent", Varnel::BaseNetworking::RpcTarget::All, GameTeam::TEAM_2,
                    TurnPoints::MAX);
        // An answer from the seat it owns while nothing is asked of it.
        auto* seat = mc.players->LocalPlayer();
        auto* seatForger = seat->gameObject().AddComponent<Forger>();
        seatForger->RPC("RPC_MoveResponded", Varnel::BaseNetworking::RpcTarget::MasterClient,
                        MoveAnswer(MoveAnswerId::GIVE_UP));
        seatForger->RPC("RPC_SetGomus", Varnel::BaseNetworking::RpcTarget::All, std::int32_t{99});
    };
    auto r = RunMatch(o);
    ExpectSound(o, r);
    EXPECT_TRUE(capture.Contains("RPC_UpdatePointsEvent dropped"));
    EXPECT_TRUE(capture.Contains("RPC_TurnFinishedEvent dropped"));
    EXPECT_TRUE(capture.Contains("move answer for seat"));
}

}  // namespace
}  // namespace Varnel::Games::harness
