/*
 * Drives the local seat of the first of two simulated clients through whole matches, using pointer
 * events alone. PointerPlayer builds the controls in that client's world and installs a
 * CountingSeat as the seat's decider, so match requests reach the controls through it and answers
 * are tallied on the way back. Each frame of that client runs one queued gesture step or, when the
 * queue is empty, chooses the next gesture from what is on screen. The test then compares the
 * gestures made with the answers sent, which shows that taps and not timeouts played the hand.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "match/engine/TurnManager.h"
#include "match/engine/harness/LocalSeatController.h"
#include "match/engine/harness/MatchSim.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/controls/CardButton.h"
#include "table/controls/PlayerControlsBuilder.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"

namespace Varnel::Games {
namespace {

using platform::engine::Vector2;
using namespace harness;

// Passes the seat's requests to the controls and counts the answers that come back from them.
class CountingSeat : public IPlayerController {
  public:
    explicit CountingSeat(UIPlayerController& ui) : ui_(ui) {}
    NetTrucoPlayer* Player() const override { return ui_.Player(); }
    void SetPlayer(NetTrucoPlayer* player) override { ui_.SetPlayer(player); }
    void OnReceiveCard(int index, CardData card) override { ui_.OnReceiveCard(index, card); }
    void OnUseCard(int index) override { ui_.OnUseCard(index); }
    void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) override {
        // Counts first and forwards afterwards, so the tally is already right if the callback
        // starts the next request at once. The lambda captures this, so the seat has to outlive
        // the requests passed through it.
        ui_.MoveRequested(info, [this, callback](MoveAnswer a) {
            ++moves;
            covered += a.Cover ? 1 : 0;
            trucos += a.Id == MoveAnswerId::TRUCO ? 1 : 0;
            callback(a);
        });
    }
    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) override {
        ui_.TrucoRequested(info, [this, callback](TrucoAnswerId a) {
            ++answers;
            callback(a);
        });
    }
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) override {
        ui_.MatchPointRequested(info, [this, callback](bool a) {
            ++answers;
            callback(a);
        });
    }
    void ClearRequests() override { ui_.ClearRequests(); }

    // A truco call counts in moves as well as in trucos, because it too answers a move request.
    // Truco and match-point replies share answers, to match panelAnswers, which does not tell the
    // two questions apart.
    int moves = 0, covered = 0, trucos = 0, answers = 0;

  private:
    UIPlayerController& ui_;
};

// Plays the local seat of one client through pointer events only: taps, sideways covers from the
// second round, truco calls, and answers in the panel.
class PointerPlayer {
  public:
    void Attach(MatchClient& client) {
        // Keeps the client's own world current until Attach returns; the simulation has one for
        // each client.
        platform::engine::World::Scope scope(client.world);
        client.world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
        auto* canvas = client.world.CreateGameObject("Canvas")->AddComponent<platform::ui::Canvas>();
        canvas->UpdateLayout();
        controls = PlayerControlsBuilder::Build(client.world, canvas->gameObject(), false);
        controls.controller->_turnManager = client.turn;
        seatCounts = std::make_unique<CountingSeat>(*controls.controller);
        std::array<IPlayerController*, 4> deciders;
        // Every entry points to the same wrapper, so the decider is this one whichever entry the
        // seat uses.
        deciders.fill(seatCounts.get());
        // Read before Setup and set again after it, so the seat ends up with the player it started
        // with.
        auto* seat = client.localSeat->Player();
        client.localSeat->Setup(client.seats, deciders);
        client.localSeat->SetPlayer(seat);
        world = &client.world;
    }

    // One pointer step a frame; a new gesture is chosen when the last one is done.
    void Frame(MatchClient& client) {
        // Returns after one step, so pointer down and up fall in different frames and no new
        // gesture is chosen halfway through another.
        if (!steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return;
        }
        auto* ui = controls.controller;
        // An open question goes before the pending move, since the panel has to be answered first.
        if (controls.panel->shown()) {
            ++panelAnswers;
            // The count has already been raised, so the first question is accepted, the second
            // declined, and so on in turn.
            auto& button = panelAnswers % 2 ? controls.panel->_acceptButton : controls.panel->_declineButton;
            Tap(Centre(button.Get()->gameObject()));
            return;
        }
        if (!ui->MovePending()) return;
        int slot = FirstShownCard();
        // With no card on show the frame passes without counting a move, so moves stays equal to
        // the gestures that can answer.
        if (slot < 0) return;
        ++moves;
        auto* truco = ui->_trucoButton.Get();
        // Moves 2, 8, 14 and so on try truco. If the button is disabled, the same move goes on to
        // play a card instead.
        if (moves % 6 == 2 && truco->IsInteractable()) {
            ++trucos;
            Tap(Centre(truco->gameObject()));
            return;
        }
        Vector2 at = Centre(ui->_cardsButtons[slot].Get()->gameObject());
        // From the second round on, moves 3, 6, 9 and so on slide the card before playing it. The
        // slide sends no answer by itself, so the code runs on to the Tap below: four steps for
        // the cover and two for the tap.
        if (client.turn->TurnRound > 0 && moves % 3 == 0) {
            ++covers;
            Push([this, at] { Input().PointerDown(0, Pixels(at)); });
            Push([this, at] { Input().PointerMove(0, Pixels(at + Vector2{10, 0})); });
            // Both offsets are measured from the card's centre, so the slide ends 24 units to the
            // side, not 34.
            Push([this, at] { Input().PointerMove(0, Pixels(at + Vector2{24, 0})); });
            Push([this, at] { Input().PointerUp(0, Pixels(at + Vector2{24, 0})); });
        }
        Tap(at);
    }

    PlayerControls controls;
    std::unique_ptr<CountingSeat> seatCounts;
    platform::engine::World* world = nullptr;
    int moves = 0, covers = 0, trucos = 0, panelAnswers = 0;

  private:
    platform::ui::InputService& Input() { return world->Service<platform::ui::InputService>(); }
    Vector2 Pixels(Vector2 canvasPoint) {
        auto& screen = world->Service<platform::render::Renderer>().screen();
        auto up = screen.CanvasToScreen(canvasPoint);
        // The canvas conversion measures y from the bottom and the pointer input from the top, so
        // y is flipped: on a screen 1000 high, 300 becomes 700.
        return {up.x, screen.height() - up.y};
    }
    Vector2 Centre(platform::engine::GameObject& object) {
        auto r = platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    int FirstShownCard() {
        for (int i = 0; i < 3; ++i)
            if (controls.controller->_cardsButtons[i].Get()->gameObject().activeSelf()) return i;
        return -1;
    }
    void Push(std::function<void()> step) { steps.push_back(std::move(step)); }
    void Tap(Vector2 at) {
        Push([this, at] { Input().PointerDown(0, Pixels(at)); });
        Push([this, at] { Input().PointerUp(0, Pixels(at)); });
    }

    // The steps hold this and a copy of their point, so the object must not move while steps are
    // queued.
    std::deque<std::function<void()>> steps;
};

TEST(UIPlayerControllerMatch, ALocalSeatPlaysAWholeMatchByPointer) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    for (int teamSize : {1, 2}) {
        SCOPED_TRACE(teamSize);
        SimOptions o;
        o.clients = 2;
        o.config.teamSize = teamSize;
        // One match runs one against one and the other with pairs, each in a different mode.
        o.config.mode = teamSize == 1 ? TrucoMode::PAULISTA_SUJO : TrucoMode::MINEIRO;
        o.seed = 21;
        PointerPlayer player;
        o.setup = [&](std::vector<MatchClient*>& clients) { player.Attach(*clients[0]); };
        o.onFrame = [&](int, int client, MatchClient& c) {
            // The other client is left to the simulation; pointer steps go to client 0.
            if (client == 0) player.Frame(c);
        };
        auto r = RunMatch(o);
        EXPECT_TRUE(r.completed);
        for (auto& e : CheckMatch(o, r)) ADD_FAILURE() << e;
        auto& sent = *player.seatCounts;
        EXPECT_GT(sent.moves, 10) << "the hand was played by taps, not by the time limit";
        // Equality means that each chosen gesture gave exactly one answer, with none lost and none
        // sent twice.
        EXPECT_EQ(sent.moves, player.moves);
        EXPECT_GT(sent.covered, 0);
        // An upper bound: a card may go out covered no more often than a slide was made.
        EXPECT_LE(sent.covered, player.covers);
        EXPECT_EQ(sent.trucos, player.trucos);
        EXPECT_EQ(sent.answers, player.panelAnswers);
    }
    // The console level is static and outlasts this test, so it is set back for those that follow.
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

}  // namespace
}  // namespace Varnel::Games
