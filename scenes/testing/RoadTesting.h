#pragma once
// The steps of a new player's road through the app, by touches and typed text only, shared by the
// whole-road tests: the lobby's room server, the first-run story, the new player's name, a quick
// match against bots.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "menus/CutsceneController.h"
#include "menus/LobbyManager.h"
#include "menus/LoginTexts.h"
#include "menus/NickNameView.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "scenes/LobbyServer.h"
#include "scenes/MatchScene.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/results/EndGameView.h"
#include "table/waiting/LoginGameAccountView.h"

namespace road_testing {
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
// `dataDir` keeps the data folder across a restart; `setup` adds to the services before the start.
inline std::unique_ptr<AppTestWorld> StartApp(const RoomHost& host, std::uint64_t seed,
                                              const std::filesystem::path& dataDir = {},
                                              const std::function<void(AppTestWorld&)>& setup = {}) {
    AppTestWorld::Settings settings;
    settings.frameDelta = 0.1f;
    settings.dataDir = dataDir;
    return std::make_unique<AppTestWorld>(settings, [&](AppTestWorld& w) {
        if (setup) setup(w);
        w.Service<platform::render::Renderer>().SetDrawInterval(10);
        // As `--seed`: the deals and the bots' draws.
        w.Service<G::MatchRandom>().Seed(seed);
        auto& lobby = w.Service<LobbyServer>();
        lobby.enabled = true;
        lobby.address = host.address();
        lobby.ConfigureClient();
    });
}

inline std::string Text(AppTestWorld& world, const std::string& name) {
    auto* object = world.FindAny(name);
    auto* label = object ? object->GetComponent<platform::ui::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// The text of the label `name` under the object `parent`.
inline std::string TextIn(AppTestWorld& world, const std::string& parent, const std::string& name) {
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
inline void Type(AppTestWorld& world, const std::string& field, const std::string& text) {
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
inline bool UntilServed(AppTestWorld& world, const std::function<bool()>& condition, float seconds = 60) {
    const double limit = world.clock().timeAsDouble() + seconds;
    return WaitUntil([&] {
               if (condition()) return true;
               world.RunFrames(1);
               return world.clock().timeAsDouble() > limit;
           }) &&
           condition();
}

inline bool InLobby(AppTestWorld& world) {
    auto* manager = world.FindObjectOfType<LobbyManager>();
    return manager && manager->InLobby();
}

inline bool Shown(const platform::engine::Ref<platform::ui::Button>& button) {
    return button && button->gameObject().activeInHierarchy() && button->interactable();
}

// The first-run story by taps: a tap while a page is typed shows its whole text, the next turns the
// page; after the seventh the choice shows.
inline void WalkTheStory(AppTestWorld& world) {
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
inline void BecomeANewPlayer(AppTestWorld& world, const std::string& nick) {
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
inline void DragOntoTheTable(AppTestWorld& world, GameObject& card) {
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
// `onTable` looks at the table once the local player's first move is asked.
inline Played PlayAQuickMatch(AppTestWorld& world, const std::function<void(G::TableScene&)>& onTable = {}) {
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
    if (onTable) onTable(table);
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

}  // namespace road_testing
