#include "match/engine/harness/MatchSim.h"

#include <algorithm>
#include <memory>
#include <set>

#include "match/engine/GameManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HarnessRoom.h"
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
    world.RunFrames(1);
    mc.InitMatch();
    std::vector<MatchClient*> all{&mc};
    if (o.setup) o.setup(all);
    mc.room->ForceStart({NetRoom::LocalActor(), 0, 0, 0}, mc.SeatCount());
    while (!mc.table->Log().matchWinner && world.clock().timeAsDouble() < o.timeLimitSeconds)
        world.RunFrames(1);
    Finish(r, mc, world.clock().timeAsDouble());
    r.logs.push_back(mc.table->Log());
    r.left.push_back(false);
    return r;
}

SimResult RunLoopback(const SimOptions& o) {
    using Varnel::Games::testing::NetTestBed;
    SimResult r;
    const int n = o.clients;
    NetTestBed bed(n, NetTestBed::DefaultSettings(), o.latencyFrames);
    if (!bed.ConnectAll() || !bed.MeetInRoom("Partida", 0, RoomOptionsFor(o.config))) return r;
    std::vector<std::unique_ptr<MatchClient>> clients(static_cast<size_t>(n));
    std::vector<TableLog> logs(static_cast<size_t>(n));
    std::vector<bool> left(static_cast<size_t>(n), false);
    std::array<std::int32_t, 4> actors{};
    for (int i = 0; i < n; ++i)
        bed.With(static_cast<size_t>(i), [&] {
            auto& world = *bed[static_cast<size_t>(i)].world;
            world.Service<MatchRandom>().Seed(o.seed * 131 + static_cast<std::uint64_t>(i));
            clients[static_cast<size_t>(i)] = std::make_unique<MatchClient>(
                world, o.config,
                o.scriptedSeats ? MatchClient::LocalSeat::Scripted : MatchClient::LocalSeat::Bot);
            if (i < 4) actors[static_cast<size_t>(i)] = NetRoom::LocalActor();
        });
    bed.Step(2);
    for (int i = 0; i < n; ++i)
        bed.With(static_cast<size_t>(i), [&] { clients[static_cast<size_t>(i)]->InitMatch(); });
    std::vector<MatchClient*> all;
    for (auto& c : clients) all.push_back(c.get());
    if (o.setup) o.setup(all);
    const int seats = clients[0]->SeatCount();
    for (int s = n; s < 4; ++s) actors[static_cast<size_t>(s)] = 0;
    bed.With(0, [&] { clients[0]->room->ForceStart(actors, seats); });

    size_t nextSwitch = 0;
    auto masterIndex = [&] {
        for (int i = 0; i < n; ++i) {
            if (left[static_cast<size_t>(i)]) continue;
            bool m = false;
            bed.With(static_cast<size_t>(i), [&] { m = NetRoom::IsMasterClient(); });
            if (m) return i;
        }
        return -1;
    };
    auto done = [&] {
        for (int i = 0; i < n; ++i)
            if (!left[static_cast<size_t>(i)] && !clients[static_cast<size_t>(i)]->table->Log().matchWinner)
                return false;
        return true;
    };
    double now = 0;
    for (int frame = 0; !done() && now < o.timeLimitSeconds; ++frame) {
        bed.Step(1);
        now += o.frameSeconds;
        if (o.onFrame)
            for (int i = 0; i < n; ++i)
                if (!left[static_cast<size_t>(i)])
                    bed.With(static_cast<size_t>(i),
                             [&] { o.onFrame(frame, i, *clients[static_cast<size_t>(i)]); });
        if (nextSwitch >= o.switchAt.size()) continue;
        int remaining = static_cast<int>(std::count(left.begin(), left.end(), false));
        int m = masterIndex();
        if (m < 0 || remaining < 2) continue;
        auto& mc = *clients[static_cast<size_t>(m)];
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
            bed.With(static_cast<size_t>(m), [&] {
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
        logs[static_cast<size_t>(m)] = mc.table->Log();
        clients[static_cast<size_t>(m)].reset();
        bed.Remove(static_cast<size_t>(m));
        left[static_cast<size_t>(m)] = true;
        ++r.switches;
        ++nextSwitch;
    }
    int m = masterIndex();
    if (m >= 0) {
        Finish(r, *clients[static_cast<size_t>(m)], now);
        r.finalMaster = m;
    }
    for (int i = 0; i < n; ++i)
        if (!left[static_cast<size_t>(i)])
            logs[static_cast<size_t>(i)] = clients[static_cast<size_t>(i)]->table->Log();
    // The worlds go before the clients' handles to them.
    clients.clear();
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
        int p1 = 0, p2 = 0;
        size_t score = 0;
        for (size_t h = 0; h < log.hands.size(); ++h) {
            const auto& hand = log.hands[h];
            std::set<std::pair<int, int>> cards, plays;
            for (auto& card : hand.cards)
                if (!CardExtensions::IsCovered(card) &&
                    !cards.insert({static_cast<int>(card.NumberId), static_cast<int>(card.SuitId)}).second)
                    fail(who + "a card dealt twice in hand " + std::to_string(h));
            for (auto& p : hand.plays)
                if (!plays.insert(p).second) fail(who + "a card played twice in hand " + std::to_string(h));
            if (hand.maxStake > static_cast<int>(TurnPoints::MAX)) fail(who + "the stake passed MAX");
            if (!hand.finished) {
                if (h + 1 != log.hands.size()) fail(who + "hand " + std::to_string(h) + " never finished");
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
        if (!r.left[c]) {
            if (log.matchWinner != r.winner) fail(who + "saw another winner");
            if (p1 != r.team1 || p2 != r.team2) fail(who + "ended with another score");
        }
    }
    // Every client saw the same scores and round results (a client that left, a prefix of them).
    const TableLog* ref = nullptr;
    for (size_t c = 0; c < r.logs.size(); ++c)
        if (!r.left[c]) ref = &r.logs[c];
    if (ref) {
        for (size_t c = 0; c < r.logs.size(); ++c) {
            const auto& log = r.logs[c];
            auto prefix = [&](const auto& a, const auto& b) {
                return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
            };
            bool sameScores = r.left[c] ? prefix(log.scores, ref->scores) : log.scores == ref->scores;
            if (!sameScores) fail("client " + std::to_string(c) + " saw other scores");
            if (r.switches == 0 && log.rounds != ref->rounds)
                fail("client " + std::to_string(c) + " saw other rounds");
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
