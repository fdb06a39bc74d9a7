/*
 * Plays whole truco matches headless on the simulated clock and checks what each client saw. A
 * test fills a SimOptions, RunMatch plays it, and ExpectSound turns each broken invariant from
 * CheckMatch into a test failure; the tests then assert what is special to their case on the
 * SimResult. The offline group runs one client, the loopback group several clients with master
 * switches, silent seats and forged calls, and the late-join group adds a client to a running
 * match. Results carry logs but no clients, so whatever a test needs from a live client is taken
 * out in setup or onFrame, through counters held by the test.
 */
#include "match/engine/harness/MatchSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "match/engine/TurnLogger.h"
#include "platform/engine/testing/TestWorld.h"

#include "match/engine/GameManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/ScriptedController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Varnel::Games::harness {
namespace {

// Names the failing match so it can be replayed: team size 2 and seed 3 end the text with "2v2
// seed 3".
std::string Describe(const SimOptions& o) {
    return std::string(platform::engine::EnumName(o.config.mode)) + " " + std::to_string(o.config.teamSize) +
           "v" + std::to_string(o.config.teamSize) + " seed " + std::to_string(o.seed);
}

// Failures added here are not fatal, so one run reports every broken invariant and the caller's
// later assertions still run. A test that must stop early needs its own ASSERT.
void ExpectSound(const SimOptions& o, const SimResult& r) {
    auto errors = CheckMatch(o, r);
    for (auto& e : errors) ADD_FAILURE() << Describe(o) << ": " << e;
}

// Keeps console output down to errors while a match runs. TearDown sets Info outright instead of
// restoring the level it found, so a level set elsewhere does not survive these tests. The aliases
// of this fixture only give the groups their own suite names.
struct Quiet : ::testing::Test {
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

using OfflineMatches = Quiet;

// 3 modes, 2 team sizes and 8 seeds make 48 matches, all with the default single client and so
// with no transport involved.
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

// Nothing is asserted here beyond ExpectSound, so what this test can catch depends on the
// invariants CheckMatch holds for the tutorial set in the options.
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
    // Shared ownership keeps the counters alive after RunMatch returns, when the controller that
    // filled them can no longer be reached.
    std::shared_ptr<ScriptedController::Counts> counts;
    o.setup = [&](std::vector<MatchClient*>& clients) { counts = clients[0]->scripted[0]->counts; };
    auto r = RunMatch(o);
    ExpectSound(o, r);
    // Stops before the dereference below if setup never ran. The count then shows that the script
    // was asked for moves, which a sound match alone would not prove.
    ASSERT_TRUE(counts);
    EXPECT_GT(counts->moves, 0);
}

TEST_F(OfflineMatches, TheTurnLogIsWritten) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    SimOptions o;
    o.seed = 13;
    // A folder chosen by the test can still be opened once the match is over, so the log must be
    // read before the folder is removed at the end.
    o.dataDir = dir;
    ExpectSound(o, RunMatch(o));
    std::ifstream in(dir / TurnLogger::FileName);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that could not be opened yields an empty text, and the search below then
    // fails the test.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Cartas:"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The seat that leads a game's first hand comes from the match's seeded stream: one seed always
// gives the same seat, and over seeds every seat leads first.
TEST_F(OfflineMatches, TheFirstLeaderIsDrawnFromTheSeededStream) {
    for (int teamSize : {1, 2}) {
        SCOPED_TRACE(teamSize);
        // Plays just far enough to see the first deal. The time limit cuts the match short, so
        // these results are not passed to ExpectSound, which is meant for whole matches. A run
        // without a deal gives -1 instead of reading an empty list.
        auto firstLeader = [teamSize](std::uint64_t seed) {
            SimOptions o;
            o.config.teamSize = teamSize;
            o.seed = seed;
            // The first hand is dealt 3 s after the start.
            o.timeLimitSeconds = 5;
            auto r = RunMatch(o);
            return r.logs[0].hands.empty() ? -1 : r.logs[0].hands[0].leader;
        };
        std::set<int> leaders;
        for (std::uint64_t seed = 1; seed <= 16; ++seed) leaders.insert(firstLeader(seed));
        // One against one has 2 seats and two against two has 4, and 16 seeds must reach each of
        // them. The size alone is not enough: {-1, 0, 1, 2} also has 4 entries, which is why -1 is
        // ruled out next.
        EXPECT_EQ(leaders.size(), teamSize == 1 ? 2u : 4u);
        EXPECT_FALSE(leaders.count(-1));
        // Two separate runs with one seed must agree, so no state left by the first may leak into
        // the draw of the second.
        EXPECT_EQ(firstLeader(5), firstLeader(5));
    }
}

}  // namespace
}  // namespace Varnel::Games::harness

namespace Varnel::Games::harness {
namespace {

using LoopbackMatches = Quiet;

// 3 modes, 2 team sizes and 2 seeds make 12 matches. Comparing the clients' logs is left to
// CheckMatch through ExpectSound.
TEST_F(LoopbackMatches, EveryClientSeesTheSameMatch) {
    for (auto mode : {TrucoMode::PAULISTA_SUJO, TrucoMode::PAULISTA_LIMPO, TrucoMode::MINEIRO}) {
        for (int teamSize : {1, 2}) {
            for (std::uint64_t seed = 1; seed <= 2; ++seed) {
                SimOptions o;
                o.config.mode = mode;
                o.config.teamSize = teamSize;
                o.seed = seed;
                // In two against two, 3 clients leave the fourth seat to a bot, so people's seats
                // and a bot run by the master meet in one match.
                o.clients = teamSize == 1 ? 2 : 3;
                ExpectSound(o, RunMatch(o));
            }
        }
    }
}

// Takes the points from the enum itself, so a newly added recovery point is tested without
// touching this loop. The number of clients leaves at least one behind to take over after the
// single switch.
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
            // A point that is never stored would let the match end without a handover and still
            // look sound, so the switch itself has to be counted.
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
    // The points are consumed in order: FINISH_ROUND counts only after the leave at NEXT_MOVE, and
    // START_TURN only after both. With 4 clients and 3 leaves, one client is left to finish the
    // match.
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
    // The counter goes up for moves asked of the seat even though it never answers. More than 5
    // makes sure the match really waited on it repeatedly.
    EXPECT_GT(silent->moves, 5);
    // Every one of its moves ran out its 15 s (scaled by its segments).
    EXPECT_GT(r.simSeconds, silent->moves * 3.0);
}

// Every client sees the same first leader, the lead moves one seat on per hand, and a new master
// goes on from the same first leader.
TEST_F(LoopbackMatches, TheLeadMovesOneSeatPerHandAcrossAMasterSwitch) {
    // Index 0 gathers the first leaders of one against one, index 1 those of two against two. They
    // are collected over the seeds for the last check: {0} alone fails it, while {2} or {0, 1}
    // passes.
    std::set<int> firstLeaders[2];
    for (int teamSize : {1, 2}) {
        for (std::uint64_t seed : {3, 4, 5}) {
            SCOPED_TRACE(std::to_string(teamSize) + "v" + std::to_string(teamSize) + " seed " +
                         std::to_string(seed));
            SimOptions o;
            o.config.teamSize = teamSize;
            o.clients = teamSize == 1 ? 2 : 3;
            o.seed = seed;
            o.switchAt = {TurnRecoverPoint::NEXT_MOVE};
            o.switchAfterHands = 2;
            auto r = RunMatch(o);
            ExpectSound(o, r);
            // Without a switch the lead would be followed under one master only and the test would
            // prove nothing, so it stops here.
            ASSERT_EQ(r.switches, 1);
            const int seats = teamSize == 1 ? 2 : 4;
            // The final master stayed to the end, so its log is the reference for the others. The
            // at() call throws instead of reading past the end if no hand was logged.
            const int first = r.logs[static_cast<size_t>(r.finalMaster)].hands.at(0).leader;
            firstLeaders[teamSize - 1].insert(first);
            for (size_t c = 0; c < r.logs.size(); ++c) {
                const auto& hands = r.logs[c].hands;
                // Each log is walked to its own length, because a client that left has fewer
                // hands. With 4 seats and first leader 3, hand 2 must be led by seat (3 + 2) % 4 =
                // 1.
                for (size_t h = 0; h < hands.size(); ++h)
                    EXPECT_EQ(hands[h].leader, (first + static_cast<int>(h)) % seats)
                        << "client " << c << " hand " << h;
            }
        }
    }
    // A new master that started over from seat 0 would pass where the first leader was seat 0.
    for (const auto& leaders : firstLeaders) EXPECT_TRUE(leaders.size() > 1 || !leaders.count(0));
}

TEST_F(LoopbackMatches, InvalidAnswersAreReplacedByTheDefault) {
    SimOptions o;
    o.clients = 2;
    o.seed = 5;
    o.scriptedSeats = true;
    o.setup = [&](std::vector<MatchClient*>& clients) {
        // Index 2 is the table position of client 1's own seat, not its seat number, which is 1.
        auto* seat = clients[1]->scripted[2];
        // Always the last slot, face down even in the first round; then a card already played.
        seat->move = [](const MoveInfo&) { return MoveAnswer(MoveAnswerId::PLAY, 2, true); };
        seat->truco = [](const TrucoInfo&) { return static_cast<TrucoAnswerId>(7); };
    };
    // Has to exist before the match starts, since the lines it is searched for are written while
    // RunMatch is running.
    platform::engine::LogCapture capture;
    auto r = RunMatch(o);
    ExpectSound(o, r);
    // One rejected answer is enough to pass. The check does not tell whether the move or the truco
    // answer was replaced.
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
        // The callback runs for every client on every frame, so this guard makes the calls go out
        // exactly once, from the client that is not the master. Frame 400 at 60 frames a second is
        // about 6.7 simulated seconds of play.
        if (client != 1 || frame != 400) return;
        auto& engines = mc.game->gameObject();
        // The component is added to the object that holds the game engine, so its calls travel on
        // that object's view and differ from real events only in who sends them.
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
        // No captured line is looked up for this call; it is covered only by the match staying
        // sound.
        seatForger->RPC("RPC_SetGomus", Varnel::BaseNetworking::RpcTarget::All, std::int32_t{99});
    };
    auto r = RunMatch(o);
    ExpectSound(o, r);
    // The match staying sound is not enough, as a forged event might happen to do no harm. The log
    // lines prove that these calls arrived and were turned away.
    EXPECT_TRUE(capture.Contains("RPC_UpdatePointsEvent dropped"));
    EXPECT_TRUE(capture.Contains("RPC_TurnFinishedEvent dropped"));
    EXPECT_TRUE(capture.Contains("move answer for seat"));
}

// Two players and two bots: the line each seat says for its side's answer is heard on every client,
// whoever decides for the seat; a line for a player's seat sent by anyone else is dropped.
TEST_F(LoopbackMatches, EveryAnswerLineIsHeardOnEveryClient) {
    // Sums the answers per seat over both seeds, because a single match need not have an answer
    // from every kind of seat. The per-match counters below are compared exactly.
    std::array<int, 4> answers{};
    int dropped = 0;
    for (std::uint64_t seed : {21, 22}) {
        SCOPED_TRACE(seed);
        SimOptions o;
        o.config.teamSize = 2;
        o.clients = 2;
        o.seed = seed;
        // Filled by reference from the handlers added in setup, so it has to outlive RunMatch.
        std::array<int, 4> asked{};
        // Only client 0's events are counted. It is the master for the whole match, as no switch
        // is asked for, and this one count is what both clients' lines are measured against.
        o.setup = [&](std::vector<MatchClient*>& clients) {
            auto* turn = clients[0]->turn;
            turn->OnTeamRespondTruco.Add([&asked, turn](NetTrucoPlayer* seat, TrucoAnswerId) {
                ++asked[static_cast<size_t>(turn->GetPlayerId(seat))];
            });
            // Match point answers go into the same counters as truco answers, because the voice
            // lines counted below are Accept and Decline whichever question was asked.
            turn->OnTeamRespondMatchPoint.Add([&asked, turn](NetTrucoPlayer* seat, bool) {
                ++asked[static_cast<size_t>(turn->GetPlayerId(seat))];
            });
        };
        std::array<std::array<int, 4>, 2> lines{};
        // Figures keep running totals, so each frame overwrites the previous copy and the last
        // frame leaves the final numbers. Adding here instead would count one line again on every
        // frame.
        o.onFrame = [&](int frame, int client, MatchClient& mc) {
            const auto& seats = mc.turn->Players();
            for (size_t s = 0; s < seats.size(); ++s)
                if (auto* figure = dynamic_cast<HeadlessFigure*>(seats[s]->Character()))
                    lines[static_cast<size_t>(client)][s] =
                        figure->lines[VoiceClip::Accept] + figure->lines[VoiceClip::Decline];
            // The master itself, for the seat of the other player.
            if (client == 0 && frame == 400) {
                // Seat 1 belongs to client 1. Being master does not entitle client 0 to speak for
                // it, while the lines of bot seats do come from the master.
                auto* forger = seats[1]->gameObject().AddComponent<Forger>();
                forger->RPC("RPC_PlayVoice", Varnel::BaseNetworking::RpcTarget::All, VoiceClip::Rival,
                            std::int32_t{0}, std::int32_t{0});
            }
        };
        platform::engine::LogCapture capture;
        auto r = RunMatch(o);
        ExpectSound(o, r);
        // Exact equality per seat catches both a line that got lost on the way and one that was
        // heard twice.
        for (size_t c = 0; c < 2; ++c) EXPECT_EQ(lines[c], asked) << "client " << c;
        for (const auto& [level, text] : capture.Lines())
            if (text.find("voice line for seat") != std::string::npos) ++dropped;
        for (size_t s = 0; s < 4; ++s) answers[s] += asked[s];
    }
    // The player's seat of client 1 and a bot seat both answered at least once.
    EXPECT_GT(answers[1], 0);
    // Seats 2 and 3 are the bots, and an answer from either of them is enough.
    EXPECT_GT(answers[2] + answers[3], 0);
    // Only the forged line, on each of the two clients, in each match.
    EXPECT_EQ(dropped, 4);
}

}  // namespace
}  // namespace Varnel::Games::harness

namespace Varnel::Games::harness {
namespace {

using LateJoin = Quiet;

// The joiner's seats hold the dealt cards of the hand it was given, the played ones used.
std::vector<std::string> TableShowsTheHand(const MatchClient& mc) {
    // Collects every mismatch instead of stopping at the first, so a wrong rebuild shows its whole
    // pattern. An empty result means the table agrees with the turn's own lists.
    std::vector<std::string> errors;
    const auto& turn = *mc.turn;
    const auto& seats = turn.Players();
    for (size_t s = 0; s < seats.size(); ++s) {
        for (int i = 0; i < 3; ++i) {
            // Cards are dealt three to a seat in seat order, so seat 2 slot 1 is deal index 2 * 3
            // + 1 = 7.
            const auto deal = static_cast<std::int32_t>(s * 3) + i;
            // Slots beyond the dealt cards are not checked, so a table with nothing dealt passes
            // with no errors.
            if (deal >= static_cast<std::int32_t>(turn.TurnCards.size())) continue;
            const std::string where = "seat " + std::to_string(s) + " slot " + std::to_string(i);
            auto* card = seats[s]->Cards()[static_cast<size_t>(i)].Get();
            // The checks below dereference the card, so an empty slot is reported once and
            // skipped.
            if (!card) {
                errors.push_back(where + " is empty");
                continue;
            }
            if (card->Data != turn.TurnCards[static_cast<size_t>(deal)])
                errors.push_back(where + " holds another card");
            // TurnPlayedCards holds deal indexes and not cards, so it is searched for the index.
            // The comparison works both ways: a played card left unused and an unplayed card
            // marked used are both errors.
            bool played = std::find(turn.TurnPlayedCards.begin(), turn.TurnPlayedCards.end(), deal) !=
                          turn.TurnPlayedCards.end();
            if (card->Used != played)
                errors.push_back(where + (played ? " is not marked played" : " is marked played"));
        }
    }
    return errors;
}

TEST_F(LateJoin, AClientThatJoinsARunningMatchIsBroughtUpToDateAndFollowsItToTheEnd) {
    struct Case {
        const char* name;
        TrucoMode mode;
        int clients;
        std::uint64_t seed;
        std::function<bool(const MatchClient&)> when;
        // What the joiner's first hand must show of the catch-up.
        std::function<void(const TableLog::Hand&, const TableLog&)> expect;
        // The seats of people are scripted, the joiner's included.
        bool scripted = false;
    };
    // Asks for at least two logged hands, so the joiner enters a match with some history and not
    // its opening hand. It is evaluated on the master's client.
    auto running = [](const MatchClient& m, TurnRecoverPoint p) {
        return m.turn->IsRunning && m.turn->RecoverPoint == p && m.table->Log().hands.size() >= 2;
    };
    const std::vector<Case> cases = {
        {"in the second round of a hand", TrucoMode::PAULISTA_SUJO, 2, 21,
         [&](const MatchClient& m) {
             // The first round is over, with one play by each of the 4 seats, and at least one
             // card of the second is down. That gives the 4 + 1 = 5 plays expected of the joiner's
             // first hand.
             return running(m, TurnRecoverPoint::NEXT_MOVE) && m.turn->TurnRound == 1 &&
                    m.turn->RoundMoves >= 1;
         },
         [](const TableLog::Hand& first, const TableLog& log) {
             EXPECT_TRUE(first.rebuilt);
             // The first round came with the catch-up, the rest as everybody saw them.
             ASSERT_FALSE(log.rounds.empty());
             EXPECT_EQ(log.rounds.front().second, 1);
             // The first round must not be announced again. The list may also be empty, when the
             // hand ends without another round being recorded.
             EXPECT_TRUE(first.rounds.empty() || first.rounds.front() == 2);
             EXPECT_GE(first.plays.size(), 5u);
         },
         true},
        {"after a truco was accepted", TrucoMode::PAULISTA_LIMPO, 2, 21,
         [&](const MatchClient& m) {
             // Waiting for NEXT_MOVE with a raised stake means the call has been settled; a call
             // still open would stand at RAISE_VALUE, which the next case covers.
             return running(m, TurnRecoverPoint::NEXT_MOVE) && m.turn->TurnPoints >= TurnPoints::TRUCO;
         },
         [](const TableLog::Hand& first, const TableLog&) {
             EXPECT_TRUE(first.rebuilt);
             // The joiner never saw the raise, so its hand has to start at the raised stake it was
             // given.
             EXPECT_GE(first.stakeAtStart, TurnPoints::TRUCO);
         }},
        {"while a truco call waits for its answer", TrucoMode::MINEIRO, 3, 24,
         [&](const MatchClient& m) { return running(m, TurnRecoverPoint::RAISE_VALUE); },
         [](const TableLog::Hand& first, const TableLog&) { EXPECT_TRUE(first.rebuilt); }},
        {"while a settled round waits to be announced", TrucoMode::PAULISTA_SUJO, 3, 24,
         [&](const MatchClient& m) { return running(m, TurnRecoverPoint::FINISH_ROUND); },
         [](const TableLog::Hand& first, const TableLog&) { EXPECT_TRUE(first.rebuilt); }},
        {"during the deal", TrucoMode::MINEIRO, 2, 25,
         [&](const MatchClient& m) { return running(m, TurnRecoverPoint::START_TURN); },
         [](const TableLog::Hand& first, const TableLog&) {
             EXPECT_TRUE(first.rebuilt);
             // 4 seats with 3 cards each: the joiner gets the full deal even though it enters
             // while the cards are still being dealt.
             EXPECT_EQ(first.cards.size(), 12u);
         }},
        {"between hands", TrucoMode::PAULISTA_SUJO, 2, 26,
         [](const MatchClient& m) {
             // The turn has stopped while the game goes on, which separates the pause between two
             // hands from the end of the match.
             return !m.turn->IsRunning && m.game->IsRunning && m.table->Log().hands.size() >= 2;
         },
         [](const TableLog::Hand& first, const TableLog& log) {
             // The hand that had just ended is rebuilt; the next one is dealt as for everyone.
             EXPECT_TRUE(first.rebuilt);
             // The end of that hand came before the join, so the joiner's log must not record it
             // as finished.
             EXPECT_FALSE(first.finished);
             ASSERT_GE(log.hands.size(), 2u);
             EXPECT_FALSE(log.hands[1].rebuilt);
         },
         true},
        {"before the first hand", TrucoMode::MINEIRO, 3, 27,
         [](const MatchClient& m) { return m.table->Log().hands.empty(); },
         [](const TableLog::Hand& first, const TableLog& log) {
             // There is no hand to rebuild yet, so the first hand reaches the joiner by the normal
             // deal and its score log opens at 0 to 0.
             EXPECT_FALSE(first.rebuilt);
             EXPECT_EQ(log.scores.front(), std::make_pair(0, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions o;
        o.config.mode = c.mode;
        o.config.teamSize = 2;
        o.clients = c.clients;
        o.seed = c.seed;
        o.joinWhen = c.when;
        o.scriptedSeats = c.scripted;
        bool rebuiltChecked = false;
        std::shared_ptr<ScriptedController::Counts> joinerSeat;
        o.onFrame = [&](int, int client, MatchClient& mc) {
            // The starting clients are numbered from 0, so the joiner's index equals their count.
            if (client != o.clients) return;
            int local = mc.players->LocalPlayerIndex();
            // The local index is negative until the joiner has a seat, so this is retried each
            // frame and the counters are taken once.
            if (c.scripted && !joinerSeat && local >= 0)
                joinerSeat = mc.scripted[static_cast<size_t>(local)]->counts;
            // The table is compared on the first frame that shows a recovery, and only then. The
            // flag is also the proof, asserted after the run, that a catch-up took place at all.
            if (rebuiltChecked || mc.table->Log().recoveries == 0) return;
            rebuiltChecked = true;
            for (auto& e : TableShowsTheHand(mc)) ADD_FAILURE() << c.name << ": " << e;
        };
        auto r = RunMatch(o);
        // Stops here if nobody joined, because -1 would otherwise be used as an index into the
        // logs.
        ASSERT_EQ(r.joined, c.clients);
        // Besides the joiner's own checks, these hold that no other client was told anything twice.
        ExpectSound(o, r);
        EXPECT_TRUE(rebuiltChecked);
        const auto& joiner = r.logs[static_cast<size_t>(r.joined)];
        ASSERT_FALSE(joiner.hands.empty());
        c.expect(joiner.hands.front(), joiner);
        // From then on the joiner decides for its seat.
        if (c.scripted) {
            ASSERT_TRUE(joinerSeat);
            EXPECT_GT(joinerSeat->moves, 3);
        }
    }
}

TEST_F(LateJoin, AJoinerCanBecomeTheMasterAndFinishTheMatch) {
    SimOptions o;
    o.config.teamSize = 2;
    o.clients = 2;
    o.seed = 21;
    o.joinWhen = [](const MatchClient& m) { return m.turn->IsRunning && m.table->Log().hands.size() >= 2; };
    // Both clients that started the match leave after the join; the joiner resumes it.
    o.switchAt = {TurnRecoverPoint::NEXT_MOVE, TurnRecoverPoint::FINISH_ROUND};
    // The join needs 2 logged hands and the leaves wait for 4, so the joiner is in the room before
    // the first master goes. With fewer hands here it could miss its chance to take over.
    o.switchAfterHands = 4;
    auto r = RunMatch(o);
    ASSERT_EQ(r.joined, 2);
    EXPECT_EQ(r.switches, 2);
    // With both starting clients gone the joiner is the only one left, so the match can finish
    // only from the state it was given and what it followed since.
    EXPECT_EQ(r.finalMaster, r.joined);
    ExpectSound(o, r);
}

}  // namespace
}  // namespace Varnel::Games::harness
