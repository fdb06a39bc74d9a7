#include <CLI/CLI.hpp>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AppExit.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/services/StartupSettings.h"
#include "match/engine/MatchRandom.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/backend/Backend.h"
#include "platform/backend/RoomTokenKeeper.h"
#include "platform/di/Scopes.h"
#include "platform/engine/DataFolderLock.h"
#include "platform/engine/Enum.h"
#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/ServerAddress.h"
#include "platform/rooms/Tls.h"
#include "scenes/AppInstaller.h"
#include "scenes/DemoScene.h"
#include "scenes/LobbyServer.h"
#include "scenes/QuickMatch.h"
#include "scenes/TrucoScenes.h"

using namespace platform::engine;
using Varnel::Games::GameTeam;

namespace {

// SIGUSR1 does what F9 does, for a window-less app (the end-to-end tests pause a master this way).
std::atomic<bool> pauseToggle{false};
void OnPauseSignal(int) {
    pauseToggle = true;
}

// A refusal at start goes to stderr and, for a windowed game, which may have no terminal to show
// it, to a message box too (it fails harmlessly where there is no display). The exit code is 2.
int RefuseStart(const std::string& text, bool windowed) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (windowed) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Truco", text.c_str(), nullptr);
    return 2;
}

// Holds the data folder while the game runs; 0, or the exit code of a refusal.
int HoldDataFolder(DataFolderLock& lock, const std::filesystem::path& folder, bool windowed) {
    std::string why;
    const std::string name = folder.string();
    switch (lock.Acquire(folder, &why)) {
        case DataFolderLockResult::Held:
            return 0;
        case DataFolderLockResult::InUse:
            return RefuseStart("A pasta de dados " + name + " já está em uso por outro truco.", windowed);
        case DataFolderLockResult::NotAFolder:
            return RefuseStart("A pasta de dados " + name + " não é uma pasta: esse caminho é um arquivo.",
                               windowed);
        case DataFolderLockResult::Failed:
            break;
    }
    return RefuseStart("A pasta de dados " + name + " não pode ser usada: " + why + ".", windowed);
}

// A malformed server address is refused at start rather than tried again for ever: 0 when every
// address given (by where it was given) is well formed, else 2.
int CheckServerAddresses(const std::vector<std::pair<std::string, std::string>>& given) {
    for (const auto& [option, address] : given) {
        std::string why;
        if (address.empty() || platform::rooms::ParseServerAddress(address, &why)) continue;
        std::fprintf(stderr,
                     "%s: o endereço \"%s\" não é válido (%s); use HOST:PORTA, como 127.0.0.1:5055.\n",
                     option.c_str(), address.c_str(), why.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before SDL starts, which then leaves SIGTERM and SIGINT to the frame loop below.
    ExitSignals::Install();
    CLI::App cli{"Truco: Paulista sujo, Paulista limpo and Mineiro against bots or people."};
    bool headless = false;
    long long frames = -1;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string screenshot;
    bool demo = false;
    std::string probeUrl;
    cli.add_flag("--headless", headless, "Run without a window or sound");
    cli.add_option("--frames", frames, "Stop after this many frames (default: run until closed)");
    cli.add_option("--data-dir", dataDir, "Persistent data folder (overrides TRUCO_DATA_DIR)");
    std::string backendServer;
    cli.add_option("--backend", backendServer,
                   "Accounts and player records on this truco-server backend (host:port; overrides "
                   "TRUCO_BACKEND; default: kept on this device)");
    cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--screenshot", screenshot,
                   "Write frame N (--frames, default 1) to this PNG file and exit");
    cli.add_flag("--demo", demo, "Open the engine's demo scene instead of the game");
    float timeScale = 1;
    cli.add_option("--time-scale", timeScale, "Game time runs this many times faster than real time (tests)")
        ->check(CLI::Range(0.1f, 100.0f));

    QuickMatch::Options quick;
    bool quickMatch = false;
    bool autoplay = false;
    std::string variant = "sujo", level = "bar", mode = "trofeu", tutorial;
    int team = 1;
    cli.add_flag("--quick-match", quickMatch, "Go straight to an offline match against bots");
    cli.add_option("--variant", variant, "Rule variant: sujo, limpo or mineiro")
        ->check(CLI::IsMember({"sujo", "limpo", "mineiro"}))
        ->capture_default_str();
    cli.add_option("--team", team, "Players per team: 1 or 2")
        ->check(CLI::Range(1, 2))
        ->capture_default_str();
    std::map<std::string, Varnel::Games::GameLevel> levels;
    for (auto value : platform::engine::EnumValues<Varnel::Games::GameLevel>()) {
        std::string name(platform::engine::EnumName(value));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (value != Varnel::Games::GameLevel::NONE) levels[name] = value;
    }
    cli.add_option("--level", level, "Table scenery (bar, matrix, darkflorest, ...)")
        ->check(CLI::IsMember(levels))
        ->capture_default_str();
    cli.add_option("--mode", mode, "Match mode: trofeu or blackout")
        ->check(CLI::IsMember({"trofeu", "blackout"}))
        ->capture_default_str();
    cli.add_option("--tutorial", tutorial, "Play the tutorial: first, sujo, limpo or mineiro")
        ->check(CLI::IsMember({"first", "sujo", "limpo", "mineiro"}));
    cli.add_flag("--autoplay", autoplay, "A bot plays the local seat (always so with --headless)");
    cli.add_option(
        "--server", quick.server,
        "The lobby's truco-server (host:port; default 127.0.0.1:5055, hosted by the game itself when "
        "nothing answers there); with --room or --name, play online there at once");
    cli.add_option("--room", quick.room, "With --server: the room to join, created when it does not exist")
        ->default_str("mesa1");
    cli.add_option("--name", quick.name, "With --server: the player's name at the table");
    cli.add_option("--probe-url", probeUrl,
                   "Page whose Date header sets the online clock at start-up (default: the device's clock)");
    // The room and backend links go over TLS to any server off this machine; --tls makes them do so
    // on it too (a server on 127.0.0.1 with a certificate for that address).
    platform::rooms::TlsClientPolicy tls;
    cli.add_flag("--tls", tls.always, "Reach the room and backend servers over TLS even on this machine");
    cli.add_option("--ca", tls.caFile,
                   "PEM file of the authorities a server's certificate is checked against (else $TRUCO_CA, "
                   "else the system's)")
        ->check(CLI::ExistingFile);
    CLI11_PARSE(cli, argc, argv);
    if (tls.caFile.empty())
        if (const char* ca = std::getenv("TRUCO_CA")) tls.caFile = ca;
    platform::rooms::SetTlsClientPolicy(tls);
    const std::string backendAddress = platform::backend::BackendOptions::ServerFrom(backendServer);
    if (int refused = CheckServerAddresses(
            {{"--server", quick.server},
             {backendServer.empty() ? platform::backend::BackendOptions::kServerEnv : "--backend",
              backendAddress}}))
        return refused;
    if (quick.room.empty()) quick.room = "mesa1";
    // --server alone names the lobby's server; with --room or --name it is the command line's match.
    quick.enabled =
        quickMatch || (!quick.server.empty() && (cli.count("--room") > 0 || cli.count("--name") > 0));
    quick.headless = headless;
    quick.autoplay = autoplay;
    quick.teamSize = team;
    quick.variant =
        std::map<std::string, Varnel::Games::TrucoMode>{{"sujo", Varnel::Games::TrucoMode::PAULISTA_SUJO},
                                                        {"limpo", Varnel::Games::TrucoMode::PAULISTA_LIMPO},
                                                        {"mineiro", Varnel::Games::TrucoMode::MINEIRO}}
            .at(variant);
    quick.level = levels.at(level);
    quick.mode = mode == "blackout" ? Varnel::Games::GameMode::BLACKOUT : Varnel::Games::GameMode::TROFEU;
    if (!tutorial.empty())
        quick.tutorial =
            std::map<std::string, Varnel::Games::KindOfTutorial>{
                {"first", Varnel::Games::KindOfTutorial::firstTutorial},
                {"sujo", Varnel::Games::KindOfTutorial::paulistaDirtyTutorial},
                {"limpo", Varnel::Games::KindOfTutorial::paulistaCleanTutorial},
                {"mineiro", Varnel::Games::KindOfTutorial::mineiroTutorial}}
                .at(tutorial);

    WorldOptions options;
    options.clock = Clock::Source::Real;
    options.headless = headless;
    options.seed = seed;
    options.dataDir = dataDir;
    // Made before the world, so the folder stays held while the world's last writes go out.
    DataFolderLock dataLock;
    World world(options);
    World::Scope scope(world);
    world.clock().setNormalTimeScale(timeScale);
    // The match's deals and the bots' draws have streams of their own: the seed reaches them too.
    if (seed) world.Service<Varnel::Games::MatchRandom>().Seed(*seed);
    Log::Info("data folder: {}", world.persistentDataPath().string());
    if (int refused = HoldDataFolder(dataLock, world.persistentDataPath(), !headless)) return refused;

    world.Service<StartupSettings>().probeUrl = probeUrl;
    platform::backend::BackendOptions backendOptions;
    backendOptions.server = backendAddress;
    if (!backendOptions.server.empty()) {
        Log::Info("backend server: {}", backendOptions.server);
        world.SetService<platform::backend::Backend>(
            std::make_shared<platform::backend::Backend>(world, std::move(backendOptions)));
    }
    auto& renderer = world.Service<platform::render::Renderer>();
    if (!screenshot.empty() && frames <= 0) frames = 1;
    bool shotOk = screenshot.empty();

    // The room client outlives the app scope that holds its connection; the injection scopes hook the
    // scene loads, so they exist before the first one.
    world.Service<platform::rooms::Client>();
    // With a server backend the room client's Hello carries the account's ID token.
    world.Service<platform::backend::RoomTokenKeeper>();
    auto& scopes = platform::di::Scopes::Of(world);
    if (demo) {
        DemoScene::Register(world);
    } else {
        scopes.app().Install<AppInstaller>();
        TrucoScenes::Register(world);
    }
    // The splash scene (or the demo) has build index 0.
    world.scenes().LoadScene(0);
    auto* match = quick.enabled && !demo ? &world.Service<QuickMatch>() : nullptr;
    if (match) match->options = quick;
    // The menu's lobby: the given server, else 127.0.0.1:5055, hosted by the game itself when
    // nothing answers there. A headless run stays off the network unless a server is given.
    if (!match && !demo && (!headless || !quick.server.empty())) {
        auto& lobby = world.Service<LobbyServer>();
        lobby.enabled = true;
        if (!quick.server.empty())
            lobby.address = quick.server;
        else
            lobby.StartFallback();
        lobby.ConfigureClient();
    }
    std::signal(SIGUSR1, OnPauseSignal);
    // Developer keys: F9 pauses and resumes the app as a phone's suspension does; Enter asks the
    // master to start the match with bots in the free seats.
    renderer.sdlEvents.Add([&](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        if (e.key.keysym.sym == SDLK_F9) world.SetApplicationPaused(!world.applicationPaused());
        if (e.key.keysym.sym == SDLK_RETURN && match) match->startRequested = true;
    });

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long long frame = 0; frames < 0 || frame < frames; ++frame) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!screenshot.empty() && frame == frames - 1)
            renderer.RequestCapture([&](std::shared_ptr<platform::render::Texture> image) {
                std::string error = "no frame";
                shotOk = image && image->SavePng(screenshot, &error);
                if (!shotOk) Log::Error("screenshot: {}", error);
            });
        if (AppExit::StopSignalled()) break;
        if (pauseToggle.exchange(false)) world.SetApplicationPaused(!world.applicationPaused());
        // A suspended phone app runs nothing until it is resumed. Without a window only the signal
        // resumes it, so the world waits; with one, F9 must still be read, so it goes on running.
        if (world.applicationPaused() && !renderer.hasWindow()) {
            --frame;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        world.Frame(std::min(dt, 1.0f / 3.0f));
        if (renderer.quitRequested() || world.quitRequested()) break;
        // The command line's match takes the menus' place once the start-up chain has handed over
        // to the menu (signing in as a guest on a first start): begun earlier, the chain's own
        // hand-over would take the player out of the match.
        if (match && !match->begun()) {
            auto& app = scopes.app();
            match->Advance(app.Resolve<Varnel::BaseNetworking::NetConnection>(),
                           app.Resolve<Varnel::BaseNetworking::NetMatchMaker>());
        }
        // Headless, the run ends once the results have booked the match in the records.
        if (match && headless && match->winner && match->settled) {
            std::printf("%s venceu: %d x %d\n", std::string(EnumName(*match->winner)).c_str(), match->team1,
                        match->team2);
            std::fflush(stdout);
            break;
        }
        if (world.targetFrameRate > 0) {
            auto next = now + std::chrono::microseconds(1000000 / world.targetFrameRate);
            std::this_thread::sleep_until(next);
        }
    }
    AppExit::LeaveRoom(world.Service<platform::rooms::Client>());
    // From here on the services are going: nothing asks the hub for them.
    VNTools::SetApplicationIsQuitting(true);
    return shotOk ? 0 : 1;
}
