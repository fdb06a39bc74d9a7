#pragma once

// The main menu's popup chain. When the menu wakes it runs the chain; each step that starts a popup
// returns at once and, when that popup is done, calls CheckPoints again; with no step due the chain
// unblocks the menu and the back button. The menu registers its controller in the hub
// (VNTools::Register<IMenuController>), where the popups find it.
class IMenuController {
  public:
    virtual ~IMenuController() = default;
    // Runs the chain from its first step.
    virtual void CheckPoints() = 0;
};

// One step of the chain: a popup that earlier matches may have left due (the trophy bonus wheel,
// the trophy intake, the season tokens, the map objective).
class IPopupChainStep {
  public:
    virtual ~IPopupChainStep() = default;
    // True when the step was due and its popup started; that popup then calls chain.CheckPoints()
    // when it is done. False falls through to the next step.
    virtual bool StartIfDue(IMenuController& chain) = 0;
};
