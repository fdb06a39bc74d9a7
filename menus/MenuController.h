#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"

class MenuChain;
class RateGameView;
class TrophyHeaderView;

// The menu's wake and its popup chain. At the menu's first frame it blocks the back key, shows the
// road button golden while a tier waits to be taken, sets the quick match's room list up, runs the
// clock at its normal speed, starts the menu music, and then runs the chain, unless the first-run name
// prompt has this visit (the chain stood down). CheckPoints is the chain's: one chain, reached here.
class MenuController : public platform::engine::Component, public IMenuController {
  public:
    platform::engine::Ref<TrophyHeaderView> trophyHeaderView;
    // Told at the wake whether trophy points are pending, which makes it due in this chain.
    platform::engine::Ref<RateGameView> rateGameView;
    // The trophy points pending when the menu woke; cleared once the chain has nothing more due.
    std::int32_t pointsToReceiveAux = 0;

    // Takes over the chain's first run, so the wake comes before it. Called once everything of the
    // menu was built (after the name prompt decided whether this visit runs the chain).
    void Take(MenuChain& chain);

    void CheckPoints() override;
    // Shows or hides the chain's blocker.
    void SetPanelPoints(bool shown);

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Ref<MenuChain> chain_;
    bool runChain_ = false;
};
