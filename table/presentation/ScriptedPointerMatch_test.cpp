// Whole matches played on the visible table through pointer events only: the local player's cards
// are tapped or dragged up, covered by a sideways drag from the second round on, truco is called
// with the truco button and answered with the panel's buttons. The match's invariants hold at the
// end, as they do for the headless engine.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/harness/MatchSim.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/TableRecorder.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;

// Plays the local seat with the mouse as a person would, deciding from what the screen shows.
class PointerPlayer {
  public:
    PointerPlayer(testing::OfflineTable& table, std::uint64_t seed) : t_(table), rng_(seed) {}

    struct Counts {
        int taps = 0, drags = 0, covers = 0, trucos = 0, answers = 0;
    } counts;

    // One decision when something is asked of the local player.
    void Step() {
        auto& s = *t_.scene;
        auto* ui = s.controls.controller;
        auto* panel = s.controls.panel;
        const bool asked = panel && panel->_onRespond;
        if (!asked && !(ui && ui->MovePending())) return;
        if (auto* accept = Shown("AcceptButton");
            panel && panel->_onRespond && accept && Interactable(*accept)) {
            const char* choice = Chance(0.75) ? "AcceptButton" : "DeclineButton";
            if (auto* raise = Shown("RaiseButton"); raise && Interactable(*raise) && Chance(0.2))
                choice = "RaiseButton";
            Tap(*Shown(choice));
            ++counts.answers;
            return;
        }
        if (!ui || !ui->MovePending()) return;
        if (auto* truco = Shown("TrucoButton"); truco && Interactable(*truco) && Chance(0.08)) {
            Tap(*truco);
            ++counts.trucos;
            return;
        }
        std::vector<GameObject*> cards;
        for (const char* name : {"Card0", "Card1", "Card2"})
            if (auto* card = Shown(name)) cards.push_back(card);
        if (cards.empty()) return;
        auto& card = *cards[std::uniform_int_distribution<size_t>(0, cards.size() - 1)(rng_)];
        if (ui->TurnRound() > 0 && Chance(0.3)) {
            // Sideways turns it face down and plays nothing; the next touch plays it so.
            Drag(card, {45, 0});
            ++counts.covers;
            if (!ui->MovePending()) ADD_FAILURE() << "a sideways drag played the card";
        }
        if (Chance(0.5)) {
            Tap(card);
            ++counts.taps;
        } else {
            Drag(card, {0, -110});
            ++counts.drags;
        }
    }

  private:
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    GameObject* Shown(const std::string& name) {
        GameObject* found = nullptr;
        t_.scene->canvas->gameObject().Visit([&](GameObject& go) {
            if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
        });
        return found;
    }
    static bool Interactable(GameObject& go) {
        auto* button = go.GetComponent<platform::ui::Button>();
        return !button || button->interactable();
    }
    // The object's centre in window pixels, origin top-left.
    Vector2 Centre(GameObject& go) {
        auto* rt = go.GetComponent<platform::ui::RectTransform>();
        Vector2 c[4];
        rt->GetWorldCorners(c);
        const auto& screen = t_.scene->canvas->screen();
        auto at = screen.CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        return {at.x, static_cast<float>(screen.height()) - at.y};
    }
    void Tap(GameObject& go) {
        auto& input = t_.world.Service<platform::ui::InputService>();
        const auto at = Centre(go);
        input.PointerDown(0, at);
        t_.world.RunFrames(1);
        input.PointerUp(0, at);
        t_.world.RunFrames(1);
    }
    // Down, a motion in small steps (the gesture sees all of it), up.
    void Drag(GameObject& go, Vector2 by) {
        auto& input = t_.world.Service<platform::ui::InputService>();
        const auto from = Centre(go);
        input.PointerDown(0, from);
        t_.world.RunFrames(1);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            input.PointerMove(0, {from.x + by.x * i / kSteps, from.y + by.y * i / kSteps});
            t_.world.RunFrames(1);
        }
        input.PointerUp(0, {from.x + by.x, from.y + by.y});
        t_.world.RunFrames(1);
    }

    testing::OfflineTable& t_;
    std::mt19937_64 rng_;
};

struct MatchCase {
    TrucoMode mode;
    int teamSize;
    std::uint64_t seed;
};

class ScriptedPointerMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ScriptedPointerMatch, PlaysTheWholeMatchByPointerEvents) {
    const auto c = GetParam();
    platform::engine::testing::TestWorldSettings ws;
    ws.frameDelta = 1.0f / 30.0f;
    testing::OfflineTable t({c.mode, c.teamSize, KindOfTutorial::none, false}, c.seed, ws);
    auto& s = *t.scene;
    testing::TableRecorder recorder(t.world, *s.turn, *s.game, *s.match);
    PointerPlayer player(t, c.seed);
    // No pixels are read: drawing one frame in ten still draws the whole match.
    t.world.Service<platform::render::Renderer>().SetDrawInterval(10);
    s.room->ForceStart();
    const double limit = 4 * 3600;
    while (!recorder.log.matchWinner && t.world.clock().timeAsDouble() < limit) {
        player.Step();
        t.world.RunFrames(1);
    }
    ASSERT_TRUE(recorder.log.matchWinner) << "the match did not end";

    harness::SimOptions options;
    options.config.mode = c.mode;
    options.config.teamSize = c.teamSize;
    harness::SimResult result;
    result.completed = true;
    result.winner = *recorder.log.matchWinner;
    result.team1 = s.game->TeamPoints(GameTeam::TEAM_1);
    result.team2 = s.game->TeamPoints(GameTeam::TEAM_2);
    result.hands = static_cast<int>(recorder.log.hands.size());
    result.simSeconds = t.world.clock().timeAsDouble();
    result.logs.push_back(recorder.log);
    result.left.push_back(false);
    for (const auto& broken : harness::CheckMatch(options, result)) ADD_FAILURE() << broken;
    EXPECT_GE(std::max(result.team1, result.team2), 12);
    // The local player really played: every way of touching a card came up.
    EXPECT_GT(player.counts.taps, 0);
    EXPECT_GT(player.counts.drags, 0);
    EXPECT_GT(player.counts.covers, 0);
    EXPECT_GT(player.counts.trucos + player.counts.answers, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, ScriptedPointerMatch,
                         ::testing::Values(MatchCase{TrucoMode::PAULISTA_SUJO, 2, 5},
                                           MatchCase{TrucoMode::PAULISTA_LIMPO, 1, 6},
                                           MatchCase{TrucoMode::MINEIRO, 2, 7}));

}  // namespace
}  // namespace Varnel::Games
