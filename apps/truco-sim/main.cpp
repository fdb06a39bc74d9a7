// Runs whole bot matches headless on the simulated clock and prints each result and the totals.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "match/engine/harness/MatchSim.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"

using namespace Varnel::Games;
using namespace Varnel::Games::harness;

// Parses the options, refuses what it cannot run, then plays the matches one after another,
// printing each as it ends. Exits 0 when every match completed, no check failed and the balance
// limit held, 1 when one of these did not, and 2 for an unknown mode or recovery point, or a
// switch with one client; the parse macro returns its own code.
int main(int argc, char** argv) {
    CLI::App app{"Simulador de partidas de Truco entre bots"};
    std::string mode = "PAULISTA_SUJO";
    int teamSize = 1;
    std::uint64_t seed = 1;
    int matches = 10;
    int clients = 1;
    int latency = 1;
    std::vector<std::string> switches;
    bool tutorial = false;
    bool check = true;
    double maxDeviation = 0;
    app.add_option("-m,--mode", mode, "PAULISTA_SUJO, PAULISTA_LIMPO or MINEIRO")->capture_default_str();
    app.add_option("-t,--team-size", teamSize, "players per team: 1 or 2")
        ->check(CLI::Range(1, 2))
        ->capture_default_str();
    app.add_option("-s,--seed", seed, "seed of the first match; match k uses seed + k")
        ->capture_default_str();
    app.add_option("-n,--matches", matches, "matches to run")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("-c,--clients", clients, "1: the offline room; more: clients over the loopback transport")
        ->check(CLI::Range(1, 4))
        ->capture_default_str();
    app.add_option("--latency", latency, "loopback latency in frames")
        ->check(CLI::Range(0, 60))
        ->capture_default_str();
    app.add_option("--switch-at", switches, "force a master switch at these recovery points, in order");
    app.add_flag("--tutorial", tutorial, "run as a tutorial match");
    // The leading "!" makes the flag store false, so check stays true unless --no-check is given.
    app.add_flag("!--no-check", check, "skip the invariant checks");
    app.add_option("--max-sd", maxDeviation,
                   "fail when TEAM_1's wins lie more than this many standard deviations from half the "
                   "matches (0: no such check)")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);

    // NONE is a name the enum knows, so it parses and has to be refused separately.
    auto parsedMode = platform::engine::EnumFromName<TrucoMode>(mode);
    if (!parsedMode || *parsedMode == TrucoMode::NONE) {
        fmt::print(stderr, "unknown mode {}\n", mode);
        return 2;
    }
    // Names are converted before any match runs, so a misspelt one ends the run at once. Their
    // order is kept, and every match gets the same list.
    std::vector<TurnRecoverPoint> points;
    for (auto& s : switches) {
        auto p = platform::engine::EnumFromName<TurnRecoverPoint>(s);
        if (!p) {
            fmt::print(stderr, "unknown recovery point {}\n", s);
            return 2;
        }
        points.push_back(*p);
    }
    // The default is one client, so --switch-at without --clients 2 or more stops here.
    if (!points.empty() && clients < 2) {
        fmt::print(stderr, "a master switch needs at least two clients\n");
        return 2;
    }
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);

    std::map<GameTeam, int> wins;
    int hands = 0, failures = 0, incomplete = 0;
    double simSeconds = 0;
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < matches; ++k) {
        SimOptions o;
        o.config.mode = *parsedMode;
        o.config.teamSize = teamSize;
        o.config.tutorial = tutorial ? KindOfTutorial::firstTutorial : KindOfTutorial::none;
        // k counts from 0 while the printed match number is k + 1: with --seed 5 the third match
        // uses seed 7. The printed seed, given with -n 1 and the same other options, selects that
        // match alone.
        o.seed = seed + static_cast<std::uint64_t>(k);
        o.clients = clients;
        o.latencyFrames = latency;
        o.switchAt = points;
        auto r = RunMatch(o);
        // With --no-check the list stays empty, so failures remains 0, but a match that did not
        // complete still makes the run exit 1.
        auto errors = check ? CheckMatch(o, r) : std::vector<std::string>{};
        if (!r.completed) ++incomplete;
        if (!errors.empty()) ++failures;
        // Counted for incomplete matches too, under whatever winner the result holds.
        ++wins[r.winner];
        hands += r.hands;
        simSeconds += r.simSeconds;
        fmt::print("partida {:>4} semente {:>6}: {} {:>2} x {:<2} {:>3} mãos {:>7.1f} s{}{}\n", k + 1, o.seed,
                   platform::engine::EnumToString(r.winner), r.team1, r.team2, r.hands, r.simSeconds,
                   r.switches ? fmt::format(", {} trocas de mestre", r.switches) : std::string(),
                   errors.empty() ? std::string() : " FALHOU");
        for (auto& e : errors) fmt::print("    {}\n", e);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fmt::print("\ntotal: {} partidas, TEAM_1 {}, TEAM_2 {}, sem fim {}, falhas {}\n", matches,
               wins[GameTeam::TEAM_1], wins[GameTeam::TEAM_2], incomplete, failures);
    fmt::print("{} mãos, {:.0f} s simulados em {:.2f} s ({:.0f}x tempo real)\n", hands, simSeconds, wall,
               wall > 0 ? simSeconds / wall : 0.0);
    // A fair match is a coin toss between the teams: TEAM_1's wins over n matches have a standard
    // deviation of sqrt(n) / 2 around n / 2.
    const double deviation = (wins[GameTeam::TEAM_1] - matches / 2.0) / (std::sqrt(matches) / 2.0);
    // With 100 matches and 60 wins this is (60 - 50) / 5 = +2.00. The divisor cannot be zero,
    // because --matches accepts only positive numbers. A match without TEAM_1 as its winner weighs
    // against it.
    fmt::print("TEAM_1 a {:+.2f} desvios-padrão do equilíbrio\n", deviation);
    // The limit applies to both sides, and a deviation equal to it still passes.
    const bool balanced = maxDeviation <= 0 || std::abs(deviation) <= maxDeviation;
    if (!balanced) fmt::print("desequilíbrio acima de {} desvios-padrão\n", maxDeviation);
    return failures == 0 && incomplete == 0 && balanced ? 0 : 1;
}
