// The first tutorial over a real match against a bot, played through pointer events only.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "framework/hub/testing/MemoryRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/BaseView.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/LocalSeatController.h"
#include "match/engine/harness/MatchSim.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/controls/CardButton.h"
#include "table/controls/PlayerControlsBuilder.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"
#include "table/tutorial/TutorialView.h"

namespace Varnel::Games {
namespace {

using platform::engine::Vector2;
using namespace harness;

// Counts how often the panel opens, so that a test can tell a single sign-in choice from none or
// from a repeat.
class SignInChoice : public BaseView {
  public:
    int opened = 0;

  protected:
    void CheckOpenPanel() override { ++opened; }
    void CheckClosePanel() override {}
};

// Runs the player's step every frame of the offline match.
class FrameDriver : public platform::engine::Component {
  public:
    // May be empty: the component is added before the function is assigned, and Update skips an
    // empty one.
    std::function<void()> tick;
    void Update() override {
        if (tick) tick();
    }
};

// The local seat of the offline client: the controls and the tutorial overlay, driven by taps.
class TutorialPlayer {
  public:
    // Skips with the skip button once the tutorial reaches this index (never when 0).
    int skipAt = 0;

    // Builds the table around the client's local seat and hooks this object into the match. The
    // callbacks keep this object and the client by address, so both have to outlive the match. The
    // order matters: the records come before the controls, because the view's Awake reads the
    // saved mode from them to choose its tutorial.
    void Attach(MatchClient& client) {
        platform::engine::World::Scope scope(client.world);
        world = &client.world;
        // No pixels are read: drawing one frame in ten still draws the whole match.
        client.world.Service<platform::render::Renderer>().SetDrawInterval(10);
        auto* hub = client.world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        // "TUTORIAL" with a truco mode that names no rules tutorial makes KindFromSaved answer
        // firstTutorial.
        hub->AddComponent<MemoryRecords>()->SetMatchChoice("TUTORIAL", "NONE");
        auto* canvas = client.world.CreateGameObject("Canvas")->AddComponent<platform::ui::Canvas>();
        controls = PlayerControlsBuilder::Build(client.world, canvas->gameObject(), false);
        controls.controller->_turnManager = client.turn;
        view = controls.tutorial;
        view->BuildOverlay(client.world, canvas->gameObject());
        auto* panel = client.world.CreateGameObject("LoginGameAccountView", &canvas->gameObject());
        panel->AddComponent<platform::ui::RectTransform>();
        signIn = panel->AddComponent<SignInChoice>();
        signIn->Init();
        view->loginGameAccountView = signIn;
        canvas->UpdateLayout();
        std::array<IPlayerController*, 4> deciders;
        deciders.fill(controls.controller);
        // The seat's player is read before Setup and handed back after it, so the controls end up
        // on the same player whatever Setup assigns.
        auto* seat = client.localSeat->Player();
        client.localSeat->Setup(client.seats, deciders);
        client.localSeat->SetPlayer(seat);
        // The engine asks the table for the running tutorial.
        client.table->tutorial = view->kindOfTutorial;
        // The step is read when the engine reports the play, not when the tap was queued. A tap
        // that moves the tutorial on first is therefore recorded under the later step, as with the
        // covered card: tapped at 11, recorded at 12.
        client.turn->OnPlayCard.Add([this](NetTrucoPlayer* by, int slot, bool cover, int, int, GameTeam) {
            if (by && by == controls.controller->Player())
                plays.push_back({view->tutorialIndex, slot, cover});
        });
        client.world.CreateGameObject("Driver")->AddComponent<FrameDriver>()->tick = [this, &client] {
            Frame(client);
        };
    }

    // Copies the view's state first, so the results survive the world, and then does one thing:
    // send a queued pointer event or decide the next tap. While events are queued nothing new is
    // decided, so a press and its release fall in different frames and a tap under way is not
    // started again.
    void Frame(MatchClient& client) {
        // Refreshed here because the kind drops to none when the tutorial ends, and the table has
        // to learn of it during the match.
        client.table->tutorial = view->kindOfTutorial;
        if (auto* seat = controls.controller->Player()) team = seat->Team;
        seen.endGameCalled = view->endGameCalled;
        seen.skiped = view->skiped;
        seen.tutorialIndex = view->tutorialIndex;
        seen.kind = view->kindOfTutorial;
        seen.signInOpened = signIn->opened;
        if (!steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return;
        }
        if (view->InTutorial())
            TutorialStep(client);
        else
            Play();
    }

    // What the tutorial showed by the last frame: the match's world is gone once it is over.
    struct Seen {
        bool endGameCalled = false;
        bool skiped = false;
        int tutorialIndex = 0;
        KindOfTutorial kind = KindOfTutorial::none;
        int signInOpened = 0;
    } seen;
    PlayerControls controls;
    TutorialView* view = nullptr;
    SignInChoice* signIn = nullptr;
    GameTeam team = GameTeam::NONE;
    // Index of the hand in the table's log in which truco was called, or -1 while no call was
    // made.
    int trucoHand = -1;
    // Counts card taps made by Play, which runs outside the tutorial; the taps of the tutorial's
    // own steps are left out.
    int tappedMoves = 0;
    // The local seat's plays as the engine took them, with the tutorial step they came at.
    struct LocalPlay {
        int step;
        int slot;
        bool covered;
        bool operator==(const LocalPlay&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const LocalPlay& p) {
            return os << "step " << p.step << " slot " << p.slot << (p.covered ? " covered" : " face up");
        }
    };
    std::vector<LocalPlay> plays;

  private:
    // Checks in order of priority: skip, click step, open panel, then a card or the truco button.
    // The index is one ahead of the text on screen, because ClickButton raises it after showing
    // the text. Index 3, for example, goes with text 2, which asks for a card.
    void TutorialStep(MatchClient& client) {
        auto* ui = controls.controller;
        int index = view->tutorialIndex;
        if (skipAt > 0 && index >= skipAt) {
            // The view's timer stops growing once it reaches 0.5 and ClickButton refuses taps
            // below 0.4, so 0.45 is sure to be reached and lies past the refusal.
            if (view->delayToClick >= 0.45f) TapAt(view->_SkipButton.Get()->gameObject());
            return;
        }
        // The view switches this button off for steps that wait for a move, so its state tells the
        // two sorts of step apart.
        bool continueOn = view->_ClickButton.Get()->enabled();
        if (continueOn) {
            // A click step: wait until the last step is old enough, then tap the middle of the table.
            if (view->delayToClick >= 0.45f) Tap({540, 960});
            return;
        }
        // An open panel is answered before a card is tried. It is declined here, whereas Play
        // accepts.
        if (controls.panel->shown()) {
            TapAt(controls.panel->_declineButton.Get()->gameObject());
            return;
        }
        if (!ui->MovePending()) return;
        switch (index) {
            case 3:
                // Slot 0 is the card that step 2 lit.
                TapAt(ui->_cardsButtons[0].Get()->gameObject());
                break;
            case 10:
                // Waits for a later round of the hand, since the tutorial teaches covering for the
                // second or third round. Slot 1 is the card lit by step 9.
                if (client.turn->TurnRound > 0) Cover(1);
                break;
            case 11:
                TapAt(ui->_cardsButtons[1].Get()->gameObject());
                break;
            case 16:
                if (ui->_trucoButton.Get()->IsInteractable()) {
                    // The last logged hand is the one in play: with two hands logged the index is
                    // 1. An empty log would give -1, which the test rejects.
                    trucoHand = static_cast<int>(client.table->Log().hands.size()) - 1;
                    TapAt(ui->_trucoButton.Get()->gameObject());
                }
                break;
            default:
                break;
        }
    }

    void Play() {
        auto* ui = controls.controller;
        if (controls.panel->shown()) {
            TapAt(controls.panel->_acceptButton.Get()->gameObject());
            return;
        }
        if (!ui->MovePending()) return;
        // Taps the lowest slot whose button is still active, and just one, because the next choice
        // has to wait until this tap has been sent.
        for (int i = 0; i < 3; ++i)
            if (ui->_cardsButtons[i].Get()->gameObject().activeSelf()) {
                ++tappedMoves;
                TapAt(ui->_cardsButtons[i].Get()->gameObject());
                return;
            }
    }

    platform::ui::InputService& Input() { return world->Service<platform::ui::InputService>(); }
    // Turns a canvas point into a pointer position by flipping y. On a screen 1920 high, a point
    // 300 up from the bottom becomes 1620.
    Vector2 Pixels(Vector2 canvasPoint) {
        auto& screen = world->Service<platform::render::Renderer>().screen();
        auto up = screen.CanvasToScreen(canvasPoint);
        return {up.x, screen.height() - up.y};
    }
    Vector2 Centre(platform::engine::GameObject& object) {
        auto r = platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Push(std::function<void()> step) { steps.push_back(std::move(step)); }
    // The canvas point is fixed when the tap is queued, while its conversion to pixels happens as
    // each event is sent. Press and release use the same point, so this does not count as a drag.
    void Tap(Vector2 at) {
        Push([this, at] { Input().PointerDown(0, Pixels(at)); });
        Push([this, at] { Input().PointerUp(0, Pixels(at)); });
    }
    void TapAt(platform::engine::GameObject& object) { Tap(Centre(object)); }
    // Drags a card sideways over four frames. The offsets are measured from the press and do not
    // add up: a press at x 300 moves to 310, then 324, and is released at 324.
    void Cover(int slot) {
        Vector2 at = Centre(controls.controller->_cardsButtons[slot].Get()->gameObject());
        Push([this, at] { Input().PointerDown(0, Pixels(at)); });
        Push([this, at] { Input().PointerMove(0, Pixels(at + Vector2{10, 0})); });
        Push([this, at] { Input().PointerMove(0, Pixels(at + Vector2{24, 0})); });
        Push([this, at] { Input().PointerUp(0, Pixels(at + Vector2{24, 0})); });
    }

    // Set by Attach and valid only while the match's world exists.
    platform::engine::World* world = nullptr;
    std::deque<std::function<void()>> steps;
};

// Seats the player at the first client through the setup hook. The caller owns the player and
// reads its copied results after the match has returned.
SimResult RunTutorialMatch(TutorialPlayer& player, std::uint64_t seed) {
    SimOptions o;
    o.seed = seed;
    o.timeLimitSeconds = 1800;
    o.setup = [&](std::vector<MatchClient*>& clients) { player.Attach(*clients[0]); };
    return RunMatch(o);
}

TEST(TutorialMatch, TheFirstTutorialIsPlayedByTapsToTheSignInChoice) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    for (std::uint64_t seed : {3u}) {
        SCOPED_TRACE(seed);
        TutorialPlayer player;
        auto r = RunTutorialMatch(player, seed);
        EXPECT_TRUE(r.completed) << "the match goes on under the tutorial and after it";
        EXPECT_TRUE(player.seen.endGameCalled);
        EXPECT_FALSE(player.seen.skiped);
        // The list has 25 texts, steps 0 to 24. The click at 25 finds no text and ends the
        // tutorial, and ClickButton then raises the index to 26.
        EXPECT_EQ(player.seen.tutorialIndex, 26) << "every step ran once";
        EXPECT_EQ(player.seen.signInOpened, 1);
        EXPECT_GT(player.tappedMoves, 0) << "the hand was played after the tutorial";
        // During the tutorial the local seat played twice: the lit card face up, and later the card
        // turned sideways, face down. The covered play's tap moves the tutorial on at once, before the
        // engine takes the card; the sideways turn itself played nothing.
        using Play = TutorialPlayer::LocalPlay;
        std::vector<Play> during;
        for (const auto& p : player.plays)
            if (p.step < 26) during.push_back(p);
        EXPECT_EQ(during, (std::vector<Play>{{3, 0, false}, {12, 1, true}}));
        ASSERT_GE(player.trucoHand, 0) << "truco was called at its step";
        ASSERT_FALSE(r.logs.empty());
        const auto& hands = r.logs[0].hands;
        ASSERT_LT(player.trucoHand, static_cast<int>(hands.size()));
        const auto& hand = hands[player.trucoHand];
        EXPECT_TRUE(hand.finished);
        EXPECT_EQ(hand.raises, 0) << "the bot declined the call";
        EXPECT_EQ(hand.winner, player.team);
    }
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

TEST(TutorialMatch, ASkippedTutorialLeavesTheHandPlayable) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    // Index 2 comes before the first card, which is played at 3. Index 12 comes right after the
    // tap on the covered card. The skip is thus tried with the hand untouched and with it partly
    // played.
    for (int skipAt : {2, 12}) {
        SCOPED_TRACE(skipAt);
        TutorialPlayer player;
        player.skipAt = skipAt;
        auto r = RunTutorialMatch(player, 5);
        EXPECT_TRUE(r.completed);
        EXPECT_TRUE(player.seen.skiped);
        // The kind becomes none in EndTutorial, so this shows that the skip went through the whole
        // ending and did not just set its flag.
        EXPECT_EQ(player.seen.kind, KindOfTutorial::none);
        EXPECT_EQ(player.seen.signInOpened, 1);
        // Six taps are what two full hands of three cards take, so play went on beyond the hand
        // that was skipped in.
        EXPECT_GT(player.tappedMoves, 5) << "the rest of the match was played by taps";
    }
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

}  // namespace
}  // namespace Varnel::Games
