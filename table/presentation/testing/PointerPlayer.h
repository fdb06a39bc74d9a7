#pragma once
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/RectTransform.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/OfflineTable.h"

namespace Varnel::Games::testing {

using platform::engine::GameObject;
using platform::engine::Vector2;

// Plays the local seat with the mouse as a person would, deciding from what the screen shows.
class PointerPlayer {
  public:
    PointerPlayer(platform::engine::testing::TestWorld& world, TableScene& scene, std::uint64_t seed)
        : world_(world), scene_(scene), rng_(seed) {}
    PointerPlayer(OfflineTable& table, std::uint64_t seed) : PointerPlayer(table.world, *table.scene, seed) {}

    struct Counts {
        int taps = 0, drags = 0, covers = 0, trucos = 0, answers = 0;
    } counts;

    // One decision when something is asked of the local player.
    void Step() {
        auto& s = scene_;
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

    // A press and a release at the object's centre, a frame apart.
    void Tap(GameObject& go) {
        auto& input = world_.Service<platform::ui::InputService>();
        const auto at = Centre(go);
        ExpectReached(go, at);
        input.PointerDown(0, at);
        world_.RunFrames(1);
        input.PointerUp(0, at);
        world_.RunFrames(1);
    }
    // Taps the named object of the table's screen if it is shown; false when it is not.
    bool TapShown(const std::string& name) {
        auto* go = Shown(name);
        if (!go) return false;
        Tap(*go);
        return true;
    }
    GameObject* Shown(const std::string& name) {
        GameObject* found = nullptr;
        scene_.canvas->gameObject().Visit([&](GameObject& go) {
            if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
        });
        return found;
    }

  private:
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    static bool Interactable(GameObject& go) {
        auto* button = go.GetComponent<platform::ui::Button>();
        return !button || button->interactable();
    }
    // The object's centre in window pixels, origin top-left.
    Vector2 Centre(GameObject& go) {
        auto* rt = go.GetComponent<platform::ui::RectTransform>();
        Vector2 c[4];
        rt->GetWorldCorners(c);
        const auto& screen = scene_.canvas->screen();
        auto at = screen.CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        return {at.x, static_cast<float>(screen.height()) - at.y};
    }
    // A person touches what is drawn on top: a touch on the object's middle must not land on
    // something over it, and one near its corners not on another screen over the table (an ad).
    // A card on its way to the table takes no touch at all; the hand's cards may overlap.
    void ExpectReached(GameObject& go, Vector2 at) {
        auto* rt = go.GetComponent<platform::ui::RectTransform>();
        if (!rt) return;
        Vector2 c[4];
        rt->GetWorldCorners(c);
        const auto& screen = scene_.canvas->screen();
        const Vector2 middle = screen.ScreenToCanvas({at.x, static_cast<float>(screen.height()) - at.y});
        const Vector2 points[] = {middle, middle + (c[0] - middle) * 0.8f, middle + (c[1] - middle) * 0.8f,
                                  middle + (c[2] - middle) * 0.8f, middle + (c[3] - middle) * 0.8f};
        for (const auto& p : points) {
            auto hit = platform::ui::Raycaster::RaycastTop(world_, screen.CanvasToScreen(p));
            if (!hit.gameObject) continue;
            bool reached = false;
            for (auto* o = hit.gameObject; o && !reached; o = o->parent()) reached = o == &go;
            const bool otherScreen = hit.canvas != scene_.canvas;
            if (!reached && (otherScreen || &p == &points[0]))
                ADD_FAILURE() << "a touch on " << go.name() << " lands on " << hit.gameObject->name();
        }
    }
    // Down, a motion in small steps (the gesture sees all of it), up.
    void Drag(GameObject& go, Vector2 by) {
        auto& input = world_.Service<platform::ui::InputService>();
        const auto from = Centre(go);
        ExpectReached(go, from);
        input.PointerDown(0, from);
        world_.RunFrames(1);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            input.PointerMove(0, {from.x + by.x * i / kSteps, from.y + by.y * i / kSteps});
            world_.RunFrames(1);
        }
        input.PointerUp(0, {from.x + by.x, from.y + by.y});
        world_.RunFrames(1);
    }

    platform::engine::testing::TestWorld& world_;
    TableScene& scene_;
    std::mt19937_64 rng_;
};

}  // namespace Varnel::Games::testing
