/*
 * Wakes the menu on its first frame and hands later requests to the popup chain. Take has to run
 * before Start: it moves the chain's start flag here, so that Start can set up the room, clock and
 * music before the first popup. Without a chain, CheckPoints and SetPanelPoints do nothing.
 */
#include "menus/MenuController.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "menus/forms/FormViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"

void MenuController::Take(MenuChain& chain) {
    chain_ = &chain;
    // Read before it is cleared, or the chain would run neither by itself nor from here.
    runChain_ = chain.runOnStart;
    chain.runOnStart = false;
    chain.onIdle = [this] { pointsToReceiveAux = 0; };
}

void MenuController::Start() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(true);
    auto* records = VNTools::Get<IPlayerRecords>();
    if (auto* header = trophyHeaderView.Get(); header && records) {
        // A rewarded tier of 2 with points that reach tier 3 turns the button golden; equal tiers
        // leave it normal.
        if (records->TrophyRewardTier() < VNDefinitions::GetCurrentTier(records->TrophyPoints()))
            header->UpdateTrophyRoadGolden();
        else
            header->UpdateTrophyRoadNormal();
    }
    if (auto* room = VNTools::Get<IPlayerRoomController>()) room->JoinRoomSetup();
    auto& clock = world().clock();
    clock.setTimeScale(clock.normalTimeScale());
    if (auto* sound = VNTools::Sound()) sound->PlayMusic(Music::Menu);
    // Has to be set before CheckPoints: when nothing is due, onIdle clears it during that call.
    pointsToReceiveAux = records ? records->TrophyPointsToReceive() : 0;
    if (auto* rate = rateGameView.Get()) rate->OnMenuWake(pointsToReceiveAux);
    if (runChain_) CheckPoints();
    // A castle match is over once its player is back in the menu.
    if (auto* game = VNTools::GameController()) game->castleEvent = false;
}

void MenuController::CheckPoints() {
    auto* chain = chain_.Get();
    if (!chain) return;
    chain->CheckPoints();
}

void MenuController::SetPanelPoints(bool shown) {
    auto* chain = chain_.Get();
    if (auto* block = chain ? chain->panelBlockPoints.Get() : nullptr) block->SetActive(shown);
}

void MenuController::OnDestroy() {
    // The onIdle callback captures this, so it is taken off a chain that outlives the controller.
    if (auto* chain = chain_.Get()) chain->onIdle = nullptr;
}
