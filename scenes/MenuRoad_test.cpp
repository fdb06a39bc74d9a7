// The game walked as a new player walks it, by touches and typed text only: a fresh data folder on
// the on-device backend, the lobby's room server on 127.0.0.1; the first-run story, a new player who
// names himself, the menu's quick match against bots, the results, and the menu's chain taking the
// won trophies in. Then a private room made in one app and joined from another.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "framework/hub/VNTools.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetMatchMaker.h"
#include "menus/CutsceneController.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyTexts.h"
#include "menus/LoginTexts.h"
#include "menus/NickNameView.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/WheelSpinner.h"
#include "scenes/LobbyServer.h"
#include "scenes/MatchScene.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/results/EndGameView.h"
#include "table/waiting/LoginGameAccountView.h"

namespace {
namespace G = Varnel::Games;
using platform::engine::GameObject;
using platform::engine::testing::WaitUntil;
using scenes::testing::AppTestWorld;

// The lobby's room server, as truco-server serves it, on a free port of 127.0.0.1 and a thread of
// its own; up before the first app starts.
class RoomHost {
  public:
    RoomHost() {
        platform::rooms::TcpServerSettings tcp;
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        platform::rooms::ServerSettings core;
        core.appIds = {LobbyManager::kAppId};
        core.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
        // The tests run game time far faster than a person plays: no operation is over the rate.
        core.opsPerSecond = core.opsBurst = 1e9;
        core.bytesPerSecond = core.bytesBurst = 1e12;
        server_ = std::make_unique<platform::rooms::TcpRoomServer>(tcp, core);
        server_->Start();
        thread_ = std::thread([server = server_.get()] { server->Run(); });
    }
    ~RoomHost() {
        server_->Stop();
        thread_.join();
    }
    // What `--server` names.
    std::string address() const { return "127.0.0.1:" + std::to_string(server_->port()); }

  private:
    std::unique_ptr<platform::rooms::TcpRoomServer> server_;
    std::thread thread_;
};

// The app started with `--server` naming the host (see apps/truco/main.cpp), drawing seldom: the
// road reads its texts, not its pixels.
std::unique_ptr<AppTestWorld> StartApp(const RoomHost& host, std::uint64_t seed) {
    AppTestWorld::Settings settings;
    settings.frameDelta = 0.1f;
    return std::make_unique<AppTestWorld>(settings, [&](AppTestWorld& w) {
        w.Service<platform::render::Renderer>().SetDrawInterval(10);
        // As `--seed`: the deals and the bots' draws.
        w.Service<G::MatchRandom>().Seed(seed);
        auto& lobby = w.Service<LobbyServer>();
        lobby.enabled = true;
        lobby.address = host.address();
        lobby.ConfigureClient();
    });
}

std::string Text(AppTestWorld& world, const std::string& name) {
    auto* object = world.FindAny(name);
    auto* label = object ? object->GetComponent<platform::ui::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// The text of the label `name` under the object `parent`.
std::string TextIn(AppTestWorld& world, const std::string& parent, const std::string& name) {
    auto* root = world.FindAny(parent);
    std::string text;
    if (root)
        root->Visit([&](GameObject& go) {
            if (go.name() == name)
                if (auto* label = go.GetComponent<platform::ui::Label>()) text = label->text();
        });
    return text;
}

// A tap on the field (which takes the keyboard's focus), what it holds selected and erased, then the
// typed text.
void Type(AppTestWorld& world, const std::string& field, const std::string& text) {
    world.TapOn(field);
    auto& keys = world.Service<platform::ui::InputService>();
    keys.KeyDown(platform::ui::Key::A, {.shift = false, .control = true});
    world.RunFrames(1);
    keys.KeyUp(platform::ui::Key::A);
    keys.KeyDown(platform::ui::Key::Backspace);
    world.RunFrames(1);
    keys.KeyUp(platform::ui::Key::Backspace);
    keys.TextInput(text);
    world.RunFrames(1);
}

// Runs frames until `condition` holds, for what waits on the room server: it answers on real time,
// so the wait is bound by real time (generously) besides `seconds` of game time.
bool UntilServed(AppTestWorld& world, const std::function<bool()>& condition, float seconds = 60) {
    const double limit = world.clock().timeAsDouble() + seconds;
    return WaitUntil([&] {
               if (condition()) return true;
               world.RunFrames(1);
               return world.clock().timeAsDouble() > limit;
           }) &&
           condition();
}

bool InLobby(AppTestWorld& world) {
    auto* manager = world.FindObjectOfType<LobbyManager>();
    return manager && manager->InLobby();
}

bool Shown(const platform::engine::Ref<platform::ui::Button>& button) {
    return button && button->gameObject().activeInHierarchy() && button->interactable();
}

// The first-run story by taps: a tap while a page is typed shows its whole text, the next turns the
// page; after the seventh the choice shows.
void WalkTheStory(AppTestWorld& world) {
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    auto* story = world.FindObjectOfType<CutsceneController>();
    ASSERT_TRUE(story);
    std::set<std::string> counters;
    for (int page = 1; page <= 7; ++page) {
        SCOPED_TRACE(page);
        const std::string counter = std::to_string(page) + "/7";
        ASSERT_TRUE(world.RunUntil([&] { return Text(world, "StoryCounter") == counter; }, 5));
        counters.insert(counter);
        // Part of the page is typed, then the tap completes it.
        world.RunFor(page == 1 ? 1.1f : 0.1f);
        const std::string typed = Text(world, "StoryDialog");
        world.TapOn("StoryNext");
        const std::string whole = Text(world, "StoryDialog");
        EXPECT_GT(whole.size(), typed.size()) << "the tap shows the whole page";
        world.RunFor(1);
        EXPECT_EQ(Text(world, "StoryDialog"), whole) << "nothing more is typed";
        EXPECT_EQ(Text(world, "StoryCounter"), counter) << "the completing tap does not turn the page";
        world.TapOn("StoryNext");
    }
    EXPECT_EQ(counters.size(), 7u);
    ASSERT_TRUE(world.RunUntil([&] { return story->SkipPanel->activeInHierarchy(); }, 2));
    EXPECT_FALSE(world.FindAny("StoryNext")) << "the next button goes with the last page";
}

// A new player: the choice's skip, the sign-in choice's anonymous button, then the first visit's
// name prompt, which refuses a name of five letters and takes one of six.
void BecomeANewPlayer(AppTestWorld& world, const std::string& nick) {
    world.TapOn("SkipTutorial");
    auto* choice = world.FindObjectOfType<G::LoginGameAccountView>();
    ASSERT_TRUE(world.RunUntil([&] { return choice && choice->shown(); }, 2));
    world.RunFor(0.5f);
    world.TapOn("Guest");
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU, 60)) << "the new player's menu";
    auto* prompt = world.FindObjectOfType<ChangeNameGameView>();
    ASSERT_TRUE(world.RunUntil([&] { return prompt && prompt->shown(); }, 10)) << "the name prompt";
    world.RunFor(4);  // the themed loading fades out

    Type(world, "NameField", nick.substr(0, 5));
    world.TapOn("NameConfirm");
    EXPECT_TRUE(prompt->shown());
    EXPECT_EQ(Text(world, "NameToastText"), LoginTexts::NameMinCharacters);
    Type(world, "NameField", nick);
    world.TapOn("NameConfirm");
    ASSERT_TRUE(world.RunUntil([&] { return !prompt->shown(); }, 2)) << "a name of six letters is taken";
    EXPECT_EQ(Text(world, "PerfilName"), nick);
}

// Down on the card, a motion up onto the table in small steps, up.
void DragOntoTheTable(AppTestWorld& world, GameObject& card) {
    const auto r = world.PixelRect(card);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    auto& input = world.Service<platform::ui::InputService>();
    input.PointerDown(0, {x, y});
    world.RunFrames(1);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        input.PointerMove(0, {x, y - 110.0f * i / kSteps});
        world.RunFrames(1);
    }
    input.PointerUp(0, {x, y - 110});
    world.RunFrames(1);
}

struct Played {
    bool ended = false;
    bool won = false;
};

// "JOGAR" on the menu, the match against bots with one card dragged onto the table and the rest
// left to the time limits' answers, the results' Continue and Leave back to the menu.
Played PlayAQuickMatch(AppTestWorld& world) {
    Played played;
    EXPECT_TRUE(UntilServed(world, [&] { return InLobby(world); })) << "the menu joins the lobby";
    world.TapOn("HomePlay");
    if (!UntilServed(world, [&] { return world.activeScene() == static_cast<int>(TrucoScene::GAME); })) {
        ADD_FAILURE() << "JOGAR leads to the match";
        return played;
    }
    auto* scene = world.FindObjectOfType<MatchScene>();
    if (!scene || !scene->table) {
        ADD_FAILURE() << "no match table";
        return played;
    }
    auto& table = *scene->table;
    auto winner = std::make_shared<std::optional<G::GameTeam>>();
    table.match->OnMatchComplete.Add([winner](G::GameTeam team) { *winner = team; });
    G::testing::PointerPlayer player(world, table, 0);
    // The waiting room fills the free seats with bots and starts on its own.
    auto* ui = table.controls.controller;
    if (!ui || !world.RunUntil([&] { return ui->MovePending() && player.Shown("Card0"); }, 600)) {
        ADD_FAILURE() << "the local player's first move is asked";
        return played;
    }
    DragOntoTheTable(world, *player.Shown("Card0"));
    EXPECT_FALSE(ui->MovePending()) << "the dragged card is played";

    auto& view = *table.endGameView;
    played.ended = world.RunUntil([&] { return *winner && Shown(view._ContinueButton); }, 3 * 3600);
    if (!played.ended) {
        ADD_FAILURE() << "the match did not reach its results";
        return played;
    }
    played.won = **winner == table.players->LocalTeam();
    player.Tap(view._ContinueButton->gameObject());
    EXPECT_TRUE(world.RunUntil([&] { return Shown(view._LeaveButton); }, 20));
    player.Tap(view._LeaveButton->gameObject());
    EXPECT_TRUE(world.ReachScene(TrucoScene::MENU, 60)) << "Leave goes back to the menu";
    world.RunFor(4);  // the themed loading fades out
    return played;
}

TEST(MenuRoad, ANewPlayerWalksFromTheStoryThroughAQuickMatchToHisTrophies) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
    RoomHost host;
    auto app = StartApp(host, 5);
    auto& world = *app;
    ASSERT_NO_FATAL_FAILURE(WalkTheStory(world));
    ASSERT_NO_FATAL_FAILURE(BecomeANewPlayer(world, "Marias"));

    // A player plays on until he wins one; a lost match of a new player costs him no trophies. The
    // server's thread makes the order of frames, so the outcomes, vary from run to run: the bound
    // leaves a run of losses long enough to fail almost never.
    Played played;
    constexpr int kMatches = 12;
    for (int match = 0; match < kMatches && !played.won; ++match) {
        SCOPED_TRACE(match);
        played = PlayAQuickMatch(world);
        ASSERT_TRUE(played.ended);
        auto* header = world.FindObjectOfType<TrophyHeaderView>();
        ASSERT_TRUE(header);
        if (!played.won) {
            EXPECT_EQ(header->pointsText->text(), "0");
        }
    }
    ASSERT_TRUE(played.won) << "no match won in " << kMatches;

    // The chain: the bonus wheel on the won trophies, spun and collected by taps, then the
    // header's intake counts them in.
    auto* wheel = world.FindObjectOfType<FortuneWheelView>();
    ASSERT_TRUE(wheel && world.RunUntil([&] { return wheel->shown(); }, 5)) << "the chain's bonus wheel";
    world.RunFor(2);  // the slots come in before the spin is offered
    world.TapOn("BonusSpin");
    auto* spinner = wheel->fortuneWheel.Get();
    ASSERT_TRUE(spinner && world.RunUntil([&] { return spinner->stoppedOn() >= 0; }, 30));
    world.RunFor(1);
    world.TapOn("BonusCollect");
    auto* chain = world.FindObjectOfType<MenuChain>();
    ASSERT_TRUE(chain && world.RunUntil([&] { return !chain->Running(); }, 30)) << "the chain ends";
    auto* header = world.FindObjectOfType<TrophyHeaderView>();
    ASSERT_TRUE(header);
    const std::string shown = header->pointsText->text();
    EXPECT_NE(shown, "0") << "the won trophies are in the header";
    EXPECT_EQ(shown, std::to_string(VNTools::Profile()->User()->TrophyRoadData.Points));
    EXPECT_EQ(VNTools::Profile()->User()->TrophyRoadData.PointsToReceive, 0);

    // Unblocked: a home button answers the next tap.
    world.TapOn("RulesButton");
    EXPECT_TRUE(world.RunUntil([&] { return world.FindAny("GameModeInfoPanel") != nullptr; }, 2))
        << "the menu takes taps again";
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

// Two apps, each with its own data folder, meet on the room server: one makes a private room in the
// create panel, the other joins it by its name from the private-room panel, refused on a wrong
// password, let in on the right one. The apps share nothing but the server.
class PrivateRoomRoad : public ::testing::Test {
  protected:
    PrivateRoomRoad() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        for (std::size_t i = 0; i < 2; ++i) apps[i] = StartApp(host, 1 + i);
    }
    ~PrivateRoomRoad() override {
        apps[1].reset();
        apps[0].reset();
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    // `fn` with app `i`'s world current, as each app runs in a process of its own.
    template <class F>
    auto With(std::size_t i, F&& fn) {
        platform::engine::World::Scope scope(*apps[i]);
        return fn(*apps[i]);
    }
    // A frame of each app in turn until `condition` holds; the server answers on real time.
    bool Until(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            if (condition()) return true;
            for (auto& app : apps) app->RunFrames(1);
            return false;
        });
    }
    bool InGame(std::size_t i) {
        return With(i, [](AppTestWorld& w) {
            auto* flow = VNTools::Scene();
            return w.activeScene() == static_cast<int>(TrucoScene::GAME) && flow && !flow->Loading;
        });
    }
    std::size_t Players(std::size_t i) {
        return With(i, [](AppTestWorld& w) {
            auto* room = w.Service<platform::rooms::Client>().currentRoom();
            return room ? room->playerCount() : std::size_t{0};
        });
    }

    RoomHost host;
    std::array<std::unique_ptr<AppTestWorld>, 2> apps;
};

TEST_F(PrivateRoomRoad, AFriendJoinsByTheRoomsNameAfterAWrongPassword) {
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(With(i, [](AppTestWorld& w) { return w.SignInAsGuest(); }));
        With(i, [](AppTestWorld& w) { w.RunFor(4); });  // the themed loading fades out
        ASSERT_TRUE(Until([&] { return With(i, [](AppTestWorld& w) { return InLobby(w); }); }));
    }

    // Ana: the lobby, its create panel, the private toggle, a password, create.
    With(0, [](AppTestWorld& w) {
        w.TapOn("HomeRooms");
        w.RunFor(0.5f);
        w.TapOn("LobbyCreate");
        w.RunFor(0.5f);
        EXPECT_FALSE(w.FindAny("CreatePassField")) << "no password before the toggle";
        w.TapOn("CreatePrivate");
        ASSERT_TRUE(w.FindAny("CreatePassField"));
        Type(w, "CreatePassField", "segredo");
        w.TapOn("CreateGo");
    });
    ASSERT_TRUE(Until([&] { return InGame(0); })) << "the creator waits at the table";
    // The waiting room shows the private room's name, for Ana to pass on with the password.
    std::string shown;
    ASSERT_TRUE(Until([&] {
        shown = With(0, [](AppTestWorld& w) { return Text(w, "RoomIdText"); });
        return !shown.empty();
    }));
    const std::string prefix = "ID: ";
    ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    const std::string name = shown.substr(prefix.size());
    EXPECT_EQ(name, With(0, [](AppTestWorld& w) {
                  return w.Service<platform::rooms::Client>().currentRoom()->name();
              }));
    With(0, [](AppTestWorld& w) {
        w.Service<platform::render::Renderer>().SetDrawInterval(1);
        w.RunFor(3);  // the table's loading fades out
        w.Render();
        w.SaveArtifact("menus/waiting_private_room.png");
        EXPECT_TRUE(w.HasText("RoomIdText"));
        w.Service<platform::render::Renderer>().SetDrawInterval(10);
    });
    // Bia's lobby has heard of the room, so the refusal below is the server's.
    ASSERT_TRUE(Until([&] {
        return With(1, [&](AppTestWorld& w) {
            auto& matchMaker =
                platform::di::Scopes::Of(w).app().Resolve<Varnel::BaseNetworking::NetMatchMaker>();
            return matchMaker.RoomCache.contains(name);
        });
    }));

    // Bia: the lobby lists no row for it; the private-room panel with the name and a wrong password.
    const auto toast = [&] {
        return With(1, [](AppTestWorld& w) { return TextIn(w, "PrivateToast", "LobbyToastText"); });
    };
    With(1, [&](AppTestWorld& w) {
        w.TapOn("HomeRooms");
        w.RunFor(0.5f);
        w.TapOn("LobbyPrivate");
        w.RunFor(0.5f);
        Type(w, "PrivateNameField", name);
        Type(w, "PrivatePassField", "errada");
        EXPECT_EQ(TextIn(w, "PrivatePassField", "PrivatePassText"), "******") << "the password is masked";
        w.TapOn("PrivateJoin");
    });
    ASSERT_TRUE(Until([&] { return toast() == LobbyTexts::kPrivateNotFound; })) << toast();
    EXPECT_FALSE(InGame(1));
    EXPECT_EQ(Players(0), 1u);

    // The right password lets her in: both sit in the waiting room of the one room.
    With(1, [&](AppTestWorld& w) {
        Type(w, "PrivatePassField", "segredo");
        w.TapOn("PrivateJoin");
    });
    ASSERT_TRUE(Until([&] { return InGame(1) && Players(0) == 2 && Players(1) == 2; }));
    EXPECT_EQ(
        With(1, [](AppTestWorld& w) { return w.Service<platform::rooms::Client>().currentRoom()->name(); }),
        name);
    EXPECT_TRUE(InGame(0)) << "the creator is still at the table";
}

}  // namespace
