#pragma once
#include <optional>
#include <string>

#include "match/engine/EngineEnums.h"
#include "match/rules/MatchEnums.h"
#include "platform/rooms/RoomOptions.h"

namespace platform::engine {
class World;
}
namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking

// The command line's way into a match until the menus exist: an offline automatic room, or a named
// room on a room server that the first player creates and the others join. A world service.
class QuickMatch {
  public:
    struct Options {
        bool enabled = false;
        Varnel::Games::TrucoMode variant = Varnel::Games::TrucoMode::PAULISTA_SUJO;
        int teamSize = 1;
        Varnel::Games::GameLevel level = Varnel::Games::GameLevel::BAR;
        Varnel::Games::GameMode mode = Varnel::Games::GameMode::TROFEU;
        Varnel::Games::KindOfTutorial tutorial = Varnel::Games::KindOfTutorial::none;
        bool headless = false;
        // A bot plays the local seat (always so headless, where nobody can touch the table).
        bool autoplay = false;
        // Empty: offline.
        std::string server;
        std::string room;
        std::string name;
    };

    explicit QuickMatch(platform::engine::World& world) : world_(world) {}

    Options options;
    // The master asked for the start (Enter) before the room filled up.
    bool startRequested = false;
    // The end of the match, for the headless run to report.
    std::optional<Varnel::Games::GameTeam> winner;
    int team1 = 0;
    int team2 = 0;
    // The results booked the match in the player's records.
    bool settled = false;

    bool Online() const { return !options.server.empty(); }
    platform::rooms::RoomOptions RoomOptions() const;
    // The room's variant: a rules tutorial plays its own.
    Varnel::Games::TrucoMode Variant() const;
    // Saves a tutorial as the player's last choice, where the match's tutorial reads it (Begin does);
    // any other match replaces a saved tutorial by its own mode.
    void SaveTutorialChoice();
    // Publishes the player and goes to the room: at once offline, once connected online.
    void Begin(Varnel::BaseNetworking::NetConnection& connection,
               Varnel::BaseNetworking::NetMatchMaker& matchMaker);
    // Called every frame once the start-up chain runs: on the login screen it signs in as a guest
    // (once), so the match is booked in a player's records; on the menu, with no load under way, it
    // begins the match. True once begun.
    bool Advance(Varnel::BaseNetworking::NetConnection& connection,
                 Varnel::BaseNetworking::NetMatchMaker& matchMaker);
    bool begun() const { return begun_; }

  private:
    void PublishPlayer();
    void JoinOrCreate(Varnel::BaseNetworking::NetMatchMaker& matchMaker);

    platform::engine::World& world_;
    bool asked_ = false;
    bool signingIn_ = false;
    bool begun_ = false;
};
