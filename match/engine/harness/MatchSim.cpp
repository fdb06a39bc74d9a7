#include "match/engine/harness/MatchSim.h"

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "match/rules/CardExtensions.h"
#include "match/rules/TrucoModeExtensions.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"

namespace Varnel::Games::harness {

using platform::engine::World;
using platform::engine::testing::TestWorld;
using Varnel::BaseNetworking::NetRoom;

namespace {

platform::rooms::RoomOptions RoomOptionsFor(const MatchConfig& c) {
    return TrucoRoom::CreateOptions(c.mode, GameMode::TROFEU, c.teamSize > 1 ? TeamMode::X2 : TeamMode::X1,
                                    GameLevel::BAR, c.bestOfThree, 0, 0, false, "");
}

void Finish(SimResult& r, const MatchClient& master, double now) {
    const auto& log = master.table->Log();
    r.completed = log.matchWinner.has_value();
    r.winner = log.matchWinner.value_or(GameTeam::NONE);
    r.team1 = master.game->TeamPoints(GameTeam::TEAM_1);
    r.team2 = master.game->TeamPoints(GameTeam::TEAM_2);
    r.hands = static_cast<int>(log.hands.size());
    r.simSeconds = now;
}

SimResult RunOffline(const SimOptions& o) {
    SimResult r;
    platform::engine::testing::TestWorldSettings ws;
    ws.frameDelta = o.frameSeconds;
    ws.seed = o.seed;
    ws.dataDir = o.dataDir;
    TestWorld world(ws);
    World::Scope scope(world);
    world.Service<MatchRandom>().Seed(o.seed);
    auto& client = world.Service<platform::rooms::Client>();
    client.setOffline(true);
    client.CreateRoom("Offline", RoomOptionsFor(o.config));
    MatchClient mc(world, o.config,
                   o.scriptedSeats ? MatchClient::LocalSeat::Scripted : MatchClient::LocalSeat::Bot);
    // The scene starts: the room manager seats the master.
    world.RunFrames(1);
    std::vector<MatchClient*> all{&mc};
    if (o.setup) o.setup(all);
    mc.room->ForceStart();
    while (!mc.table->Log().matchWinner && world.clock().timeAsDouble() < o.timeLimitSeconds)
        world.RunFrames(1);
    Finish(r, mc, world.clock().timeAsDouble());
    r.logs.push_back(mc.table->Log());
    r.left.push_back(false);
    return r;
}

constexpr const char* kRoomName = "Partida";

// Whether the seat record of `actor` in c's table holds the seat (team, index).
bool Seated(const MatchClient& c, std::int32_t actor, GameTeam team, std::int32_t index) {
    const auto& table = c.room->PlayerData();
    auto it = table.find(actor);
    return it != table.end() && it->second.Team == team && it->second.SlotIndex == index;
}

SimResult RunLoopback(const SimOptions& o) {
    using Varnel::Games::testing::NetTestBed;
    SimResult r;
    const int n = o.clients;
    // The late joiner is the last peer; it waits in the lobby until its moment comes.
    const int total = n + (o.joinWhen ? 1 : 0);
    const auto at = [](int i) { return static_cast<size_t>(i); };
    auto settings = NetTestBed::DefaultSettings();
    // As the room server is set up: players ask the room manager for seats and the late join.
    settings.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
    NetTestBed bed(total, settings, o.latencyFrames);
    std::vector<std::unique_ptr<MatchClient>> clients(at(total));
    std::vector<TableLog> logs(at(total));
    std::vector<bool> left(at(total), false);
    auto build = [&](int i) {
        auto& world = *bed[at(i)].world;
        world.Service<MatchRandom>().Seed(o.seed * 131 + static_cast<std::uint64_t>(i));
        clients[at(i)] = std::make_unique<MatchClient>(
            world, o.config,
            o.scriptedSeats ? MatchClient::LocalSeat::Scripted : MatchClient::LocalSeat::Bot);
    };
    if (!bed.ConnectAll()) return r;
    // Peers 0 to n - 1 come into the room one after the other, each opening its match scene as the
    // app does (the room's traffic held until the scene is up), and ask for seat i: (i % 2, i / 2).
    // Any further peer stays in the lobby.
    for (int i = 0; i < n; ++i) {
        bed.With(at(i), [&] {
            bed[at(i)].client().setMessageQueueRunning(false);
            if (i == 0)
                bed[0].matchMaker->CreateRoom(kRoomName, RoomOptionsFor(o.config));
            else
                bed[at(i)].matchMaker->JoinRoom(kRoomName);
        });
        if (!bed.StepUntil([&] { return bed[at(i)].client().inRoom(); })) return r;
        std::int32_t actor = 0;
        bed.With(at(i), [&] {
            build(i);
            actor = NetRoom::LocalActor();
        });
        auto& c = *clients[at(i)];
        if (!bed.StepUntil([&] { return c.room->PlayerData().count(actor) > 0; })) return r;
        const auto team = i % 2 == 0 ? GameTeam::TEAM_1 : GameTeam::TEAM_2;
        const auto index = static_cast<std::int32_t>(i / 2);
        bed.With(at(i), [&] { c.room->TryGetSlot(team, index); });
        if (!bed.StepUntil(
                [&] { return Seated(*clients[0], actor, team, index) && Seated(c, actor, team, index); }))
            return r;
    }
    bed.Step(2);
    std::vector<MatchClient*> all;
    for (int i = 0; i < n; ++i) all.push_back(clients[at(i)].get());
    if (o.setup) o.setup(all);
    bed.With(0, [&] { clients[0]->room->ForceStart(); });

    // A client takes part once its match objects exist, until it leaves.
    auto present = [&](int i) { return !left[at(i)] && clients[at(i)]; };
    size_t nextSwitch = 0;
    auto masterIndex = [&] {
        for (int i = 0; i < total; ++i) {
            if (!present(i)) continue;
            bool m = false;
            bed.With(at(i), [&] { m = NetRoom::IsMasterClient(); });
            if (m) return i;
        }
        return -1;
    };
    auto done = [&] {
        for (int i = 0; i < total; ++i)
            if (present(i) && !clients[at(i)]->table->Log().matchWinner) return false;
        return true;
    };
    enum class Join { None, Waiting, Entering, Joined };
    auto join = o.joinWhen ? Join::Waiting : Join::None;
    const int joiner = n;
    double now = 0;
    for (int frame = 0; !done() && now < o.timeLimitSeconds; ++frame) {
        bed.Step(1);
        now += o.frameSeconds;
        if (join == Join::Entering && bed[at(joiner)].client().inRoom()) {
            // The match scene of the joiner opens on the running match: it asks the master for the
            // seat it was given when it entered.
            bed.With(at(joiner), [&] {
                build(joiner);
                clients[at(joiner)]->room->JoinRunningGame();
            });
            join = Join::Joined;
            r.joined = joiner;
        } else if (join == Join::Waiting) {
            int m = masterIndex();
            if (m >= 0 && o.joinWhen(*clients[at(m)])) {
                bed.With(at(joiner), [&] {
                    // As while a match scene loads: what the room sends waits until the scene is up.
                    bed[at(joiner)].client().setMessageQueueRunning(false);
                    bed[at(joiner)].matchMaker->JoinRoom(kRoomName);
                });
                join = Join::Entering;
            }
        }
        if (o.onFrame)
            for (int i = 0; i < total; ++i)
                if (present(i)) bed.With(at(i), [&] { o.onFrame(frame, i, *clients[at(i)]); });
        if (nextSwitch >= o.switchAt.size()) continue;
        int remaining = 0;
        for (int i = 0; i < total; ++i) remaining += present(i) ? 1 : 0;
        int m = masterIndex();
        if (m < 0 || remaining < 2) continue;
        auto& mc = *clients[at(m)];
        if (static_cast<int>(mc.table->Log().hands.size()) <= o.switchAfterHands) continue;
        const auto target = o.switchAt[nextSwitch];
        // A hand never rests at NEXT_ROUND or PERFORM_MOVE between frames: the step that stores them
        // goes on in the same frame. A master that stopped right after storing one is staged from a
        // frame where the hand waits on the move that follows.
        const bool staged =
            target == TurnRecoverPoint::NEXT_ROUND || target == TurnRecoverPoint::PERFORM_MOVE;
        if (staged) {
            if (mc.turn->RecoverPoint != TurnRecoverPoint::NEXT_MOVE || !mc.turn->IsRunning) continue;
            if (target == TurnRecoverPoint::NEXT_ROUND && mc.turn->RoundMoves != 0) continue;
            bed.With(at(m), [&] {
                if (target == TurnRecoverPoint::PERFORM_MOVE) {
                    int seat = mc.turn->GetCurrentPlayer();
                    int card = HandRules::FirstUnplayedCard(mc.turn->View(), seat);
                    MoveAnswer answer(MoveAnswerId::PLAY, std::max(card, 0), false);
                    NetRoom::SetRoomProperties(
                        {{std::string(mc.turn->FullClassName()) + ".LastMoveAnswer",
                          platform::rooms::Value(RoomPropJson<MoveAnswer>::Write(answer))}});
                }
                mc.turn->SetRecoverPoint(target);
            });
            bed.Step(1);
        } else if (mc.turn->RecoverPoint != target) {
            continue;
        }
        logs[at(m)] = mc.table->Log();
        clients[at(m)].reset();
        bed.Remove(at(m));
        left[at(m)] = true;
        ++r.switches;
        ++nextSwitch;
    }
    int m = masterIndex();
    if (m >= 0) {
        Finish(r, *clients[at(m)], now);
        r.finalMaster = m;
    }
    for (int i = 0; i < total; ++i)
        if (present(i)) logs[at(i)] = clients[at(i)]->table->Log();
    // The worlds go before the clients' handles to them.
    clients.clear();
    // A joiner that never came in saw nothing.
    if (o.joinWhen && r.joined < 0) {
        logs.pop_back();
        left.pop_back();
    }
    r.logs = std::move(logs);
    r.left = std::move(left);
    return r;
}

}  // namespace

SimResult RunMatch(const SimOptions& options) {
    return options.clients <= 1 ? RunOffline(options) : RunLoopback(options);
}

std::vector<std::string> CheckMatch(const SimOptions& o, const SimResult& r) {
    std::vector<std::string> errors;
    auto fail = [&](std::string what) { errors.push_back(std::move(what)); };
    if (!r.completed) fail("the match did not complete");
    if (r.winner != GameTeam::TEAM_1 && r.winner != GameTeam::TEAM_2) fail("no winner");
    int winnerPoints = r.winner == GameTeam::TEAM_1 ? r.team1 : r.team2;
    if (winnerPoints < 12) fail("the winner has fewer than 12 points");
    if (std::max(r.team1, r.team2) > 12 + 12) fail("a score above any hand's reach");

    const auto& values = TrucoModeExtensions::PointValues().at(o.config.mode);
    for (size_t c = 0; c < r.logs.size(); ++c) {
        const auto& log = r.logs[c];
        const std::string who = "client " + std::to_string(c) + ": ";
        const bool joiner = static_cast<int>(c) == r.joined;
        int p1 = 0, p2 = 0;
        size_t score = 0;
        // A joiner's first score is the one it was brought up to date with.
        if (joiner) {
            if (log.scores.empty())
                fail(who + "joined and got no score");
            else
                std::tie(p1, p2) = log.scores[score++];
        }
        if (r.switches == 0) {
            if (joiner && log.recoveries != 1)
                fail(who + "joined and rebuilt its table " + std::to_string(log.recoveries) + " times");
            if (!joiner && log.recoveries != 0) fail(who + "rebuilt its table without a change of master");
        }
        size_t roundsInHands = 0;
        for (size_t h = 0; h < log.hands.size(); ++h) {
            const auto& hand = log.hands[h];
            const std::string which = " in hand " + std::to_string(h);
            std::set<std::pair<int, int>> cards, plays;
            for (auto& card : hand.cards)
                if (!CardExtensions::IsCovered(card) &&
                    !cards.insert({static_cast<int>(card.NumberId), static_cast<int>(card.SuitId)}).second)
                    fail(who + "a card dealt twice" + which);
            for (auto& p : hand.plays)
                if (!plays.insert(p).second) fail(who + "a card played twice" + which);
            if (hand.maxStake > static_cast<int>(TurnPoints::MAX)) fail(who + "the stake passed MAX");
            roundsInHands += hand.rounds.size();
            // Nothing is announced twice: the rounds of a hand count up from the first (from the
            // rounds caught up with, for a rebuilt hand) and each raise lifts the stake by one.
            if (r.switches == 0) {
                for (size_t i = 1; i < hand.rounds.size(); ++i)
                    if (hand.rounds[i] != hand.rounds[i - 1] + 1) fail(who + "rounds out of order" + which);
                if (!hand.rebuilt && !hand.rounds.empty() && hand.rounds.front() != 1)
                    fail(who + "the first round announced is not round 1" + which);
                if (hand.finished &&
                    static_cast<int>(hand.stake) - static_cast<int>(hand.stakeAtStart) != hand.raises)
                    fail(who + std::to_string(hand.raises) + " stake raises for a hand at " +
                         std::string(platform::engine::EnumName(hand.stake)) + which);
            }
            if (!hand.finished) {
                // A joiner that came in between hands rebuilt the last one, which had ended.
                bool rebuiltEnded = joiner && h == 0 && hand.rebuilt;
                if (h + 1 != log.hands.size() && !rebuiltEnded)
                    fail(who + "hand " + std::to_string(h) + " never finished");
                continue;
            }
            if (hand.winner == GameTeam::NONE) continue;
            // Each won hand is scored once, at its stake's value.
            if (score >= log.scores.size()) {
                if (!r.left[c]) fail(who + "hand " + std::to_string(h) + " was not scored");
                continue;
            }
            int value = values[static_cast<size_t>(hand.stake)];
            (hand.winner == GameTeam::TEAM_1 ? p1 : p2) += value;
            if (log.scores[score] != std::make_pair(p1, p2))
                fail(who + "hand " + std::to_string(h) + " scored " +
                     std::to_string(log.scores[score].first) + ":" +
                     std::to_string(log.scores[score].second) + ", expected " + std::to_string(p1) + ":" +
                     std::to_string(p2));
            ++score;
        }
        if (score != log.scores.size()) fail(who + "more score updates than won hands");
        if (r.switches == 0 && !joiner && roundsInHands != log.rounds.size())
            fail(who + "a round announced while no hand was on the table");
        if (!r.left[c]) {
            if (log.matchWinner != r.winner) fail(who + "saw another winner");
            if (p1 != r.team1 || p2 != r.team2) fail(who + "ended with another score");
        }
    }
    // Every client saw the same scores and round results (a client that left, a prefix of them; the
    // joiner, what came after it was brought up to date).
    const TableLog* ref = nullptr;
    for (size_t c = 0; c < r.logs.size(); ++c)
        if (!r.left[c] && static_cast<int>(c) != r.joined) ref = &r.logs[c];
    if (ref) {
        auto prefix = [](const auto& a, const auto& b) {
            return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
        };
        auto suffix = [](const auto& a, const auto& b) {
            return a.size() <= b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin());
        };
        for (size_t c = 0; c < r.logs.size(); ++c) {
            const auto& log = r.logs[c];
            const std::string who = "client " + std::to_string(c);
            if (static_cast<int>(c) == r.joined) continue;
            bool sameScores = r.left[c] ? prefix(log.scores, ref->scores) : log.scores == ref->scores;
            if (!sameScores) fail(who + " saw other scores");
            if (r.switches == 0 && log.rounds != ref->rounds) fail(who + " saw other rounds");
        }
        if (r.joined >= 0) {
            const auto& log = r.logs[static_cast<size_t>(r.joined)];
            const std::string who = "the joiner ";
            if (!log.scores.empty()) {
                std::vector<std::pair<int, int>> after(log.scores.begin() + 1, log.scores.end());
                if (!suffix(after, ref->scores)) {
                    fail(who + "saw other scores after it joined");
                } else {
                    size_t before = ref->scores.size() - after.size();
                    auto expected = before == 0 ? std::make_pair(0, 0) : ref->scores[before - 1];
                    if (log.scores.front() != expected) fail(who + "was given another score");
                }
            }
            if (r.switches == 0) {
                if (!suffix(log.rounds, ref->rounds))
                    fail(who + "saw other rounds");
                else if (!log.rounds.empty() && log.rounds.front().second != 1)
                    fail(who + "missed the first rounds of its hand");
            }
            // Its hands are the last ones, from the rebuilt one on, played as everyone saw them.
            if (log.hands.size() > ref->hands.size()) {
                fail(who + "saw more hands");
            } else {
                size_t offset = ref->hands.size() - log.hands.size();
                for (size_t h = 0; h < log.hands.size(); ++h) {
                    const auto& mine = log.hands[h];
                    const auto& theirs = ref->hands[offset + h];
                    const std::string which = " in its hand " + std::to_string(h);
                    bool sameCards = mine.cards.size() == theirs.cards.size();
                    for (size_t i = 0; sameCards && i < mine.cards.size(); ++i)
                        sameCards =
                            mine.cards[i] == theirs.cards[i] || CardExtensions::IsCovered(mine.cards[i]);
                    if (!sameCards) fail(who + "saw other cards" + which);
                    if (mine.plays != theirs.plays) fail(who + "saw other plays" + which);
                    if (mine.finished && (mine.winner != theirs.winner || mine.stake != theirs.stake))
                        fail(who + "saw another result" + which);
                }
            }
        }
    }
    // The close: the match ends 11 s after the winning hand is scored (at once in a tutorial).
    if (r.switches == 0 && !r.logs.empty()) {
        const auto& log = r.logs[static_cast<size_t>(r.finalMaster)];
        double gap = log.matchCompleteTime - log.lastScoreTime;
        double expected = o.config.tutorial == KindOfTutorial::none ? 11.0 : 2.0;
        if (gap < expected - 1e-3 || gap > expected + 0.1)
            fail("the match closed " + std::to_string(gap) + " s after the winning hand");
    }
    return errors;
}

}  // namespace Varnel::Games::harness
