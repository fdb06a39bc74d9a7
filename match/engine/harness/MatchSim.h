#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/engine/harness/MatchClient.h"
#include "match/engine/harness/TableLog.h"

namespace Varnel::Games::harness {

struct SimOptions {
    MatchConfig config;
    std::uint64_t seed = 1;
    // 1: the offline room of one client; more: that many clients over the loopback transport, each
    // in one seat (the rest are bots of the master).
    int clients = 1;
    int latencyFrames = 1;
    float frameSeconds = 1.0f / 60.0f;
    // The master leaves the first time its hand engine stores each of these points, in order
    // (after `switchAfterHands` hands have been dealt).
    std::vector<TurnRecoverPoint> switchAt;
    int switchAfterHands = 0;
    // The local seat of each client is a scripted controller instead of a bot.
    bool scriptedSeats = false;
    // Called once every client is built, before the start (to script controllers).
    std::function<void(std::vector<MatchClient*>&)> setup;
    // Called after every frame for every client still in the match, with its world current.
    std::function<void(int frame, int client, MatchClient&)> onFrame;
    // Loopback only: one more client enters the room the first frame this holds for the master's
    // match (checked once the match has started); the master seats it where a bot plays and brings
    // it up to date. Its seat is decided like the others' (a bot, or a scripted controller).
    std::function<bool(const MatchClient& master)> joinWhen;
    double timeLimitSeconds = 4 * 3600;
    // The offline world's data folder (the turn log goes there); empty: a temporary one.
    std::filesystem::path dataDir;
};

struct SimResult {
    bool completed = false;
    GameTeam winner = GameTeam::NONE;
    int team1 = 0;
    int team2 = 0;
    int hands = 0;
    int switches = 0;
    double simSeconds = 0;
    // One log per client, in client order; a client that left keeps what it saw until then.
    std::vector<TableLog> logs;
    std::vector<bool> left;
    // The client that was master at the end.
    int finalMaster = 0;
    // The client that joined the running match (the last log), -1 when none did.
    int joined = -1;
};

// Runs one whole match headless on the simulated clock.
SimResult RunMatch(const SimOptions& options);

// The invariants every match must keep; empty when all hold, otherwise what broke.
std::vector<std::string> CheckMatch(const SimOptions& options, const SimResult& result);

}  // namespace Varnel::Games::harness
