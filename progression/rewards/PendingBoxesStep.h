#pragma once
#include "platform/engine/Component.h"
#include "progression/menu/IMenuController.h"

// The menu chain's step for the boxes granted and not opened yet (kept in the records, so they
// survive a restart): once per menu scene, it opens the reward panel on them.
class PendingBoxesStep : public platform::engine::Component, public IPopupChainStep {
  public:
    bool StartIfDue(IMenuController& chain) override;
    bool checked() const { return checked_; }

  private:
    bool checked_ = false;
};
