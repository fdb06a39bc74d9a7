/*
 * Measures parts of the match table on one drawn frame and fails the running gtest case when they
 * overlap or leave the screen. Regions come from the frame, while the objects to look up come from
 * the scene's score display and seat figures, so both arguments have to describe the same table.
 * The ASSERT checks return from this function only: after a missing part the caller carries on
 * unless it looks for a fatal failure itself.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/score/GameTimerController.h"
#include "table/score/GameUI.h"
#include "table/score/PointsPanel.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games::testing {

// The table's layout on a drawn frame, whether or not the parts are showing now: the match clock
// clear of the seat across the table, and every seat's speech balloon inside the screen and clear
// of the score display and the clock.
inline void ExpectTableLayout(const TableFrame& shot, TableScene& scene) {
    auto& ui = *scene.gameUI;
    ASSERT_TRUE(ui.gameTimerController && ui._team1Points && ui._team2Points && ui._turnPointsText);
    const auto clock = shot.OfObject(ui.gameTimerController->gameObject());
    std::vector<TableFrame::Region> hud{{"the clock", clock},
                                        {"the local score", shot.OfObject(ui._team1Points->gameObject())},
                                        {"the rivals' score", shot.OfObject(ui._team2Points->gameObject())},
                                        {"the stake", shot.OfObject(ui._turnPointsText->gameObject())}};

    // This figure, its plate and its head are required even if its object is inactive, unlike the
    // figures in the loop below.
    auto* across = scene.table->Figures()[2];
    ASSERT_TRUE(across && across->Panel() && across->GetPlayerVisuals());
    auto* plate = across->Panel()->GetComponent<platform::render::SpriteRenderer>();
    auto* head = across->GetPlayerVisuals()->_Head.Get();
    ASSERT_TRUE(plate && head);
    TableFrame::ExpectApart({{"the clock", clock},
                             {"the top seat's plate", shot.OfSprite(*plate)},
                             {"the top seat's head", shot.OfSprite(*head)}});

    for (auto* figure : scene.table->Figures()) {
        // An inactive figure is left out, so an unused seat needs no balloon.
        if (!figure->gameObject().activeInHierarchy()) continue;
        auto* balloon = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->Balloon() : nullptr;
        // Missing visuals turn into a null balloon above, so they fail here too, with the figure's
        // name in the message.
        ASSERT_TRUE(balloon && balloon->_balloonObj) << figure->gameObject().name();
        auto* back = balloon->_balloonObj->GetComponent<platform::render::SpriteRenderer>();
        ASSERT_TRUE(back && back->sprite) << figure->gameObject().name();
        const auto r = shot.OfSprite(*back);
        const std::string name = figure->gameObject().name() + "'s balloon";
        EXPECT_TRUE(shot.Inside(r)) << name << " is cut by the screen's edge: (" << r.x << ", " << r.y << ", "
                                    << r.width << " x " << r.height << ")";
        // These are EXPECT checks, so one run reports each collision of each balloon instead of
        // stopping at the first.
        for (const auto& part : hud)
            EXPECT_FALSE(TableFrame::Overlap(part.r, r)) << name << " overlaps " << part.name;
    }
}

}  // namespace Varnel::Games::testing
