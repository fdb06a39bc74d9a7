#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"

class MenuChain;

// What a step's popup calls back when it is done: it goes on with the chain once, and only while
// its step is the one running, so a popup that reports twice (a button and the back key) cannot
// end the popup the chain showed next.
class MenuChainTicket : public platform::engine::Component, public IMenuController {
  public:
    void CheckPoints() override;

  private:
    friend class MenuChain;
    platform::engine::Ref<MenuChain> chain_;
    bool armed_ = false;
};

// The menu's popup chain: the steps in the order they were added. CheckPoints raises the blocker
// and the back-button block, then starts the first due step and stops; the step's popup calls
// CheckPoints again when it is done. With no step due the blocker goes down and the back button
// works again. Registered in the hub as the IMenuController while it lives.
class MenuChain : public platform::engine::Component, public IMenuController {
  public:
    // Covers the menu while a popup of the chain runs; may be absent.
    platform::engine::Ref<platform::engine::GameObject> panelBlockPoints;
    // Runs the chain at the scene's first frame, once every step is built.
    bool runOnStart = true;
    // Called each time the chain ends with nothing more due.
    std::function<void()> onIdle;

    // This visit's chain does not run: another popup (the first-run name prompt) has the menu's
    // first frame. Called before the scene's first frame.
    void StandDown() { runOnStart = false; }

    // A step of the chain; it must outlive the chain or be removed first.
    void Add(IPopupChainStep& step);
    // A step that must run before every other, whenever it was built.
    void AddFirst(IPopupChainStep& step);
    void Remove(IPopupChainStep& step);

    void CheckPoints() override;
    // True while a step's popup runs.
    bool Running() const { return running_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    struct Entry {
        IPopupChainStep* step;
        MenuChainTicket* ticket;
    };
    Entry MakeEntry(IPopupChainStep& step);
    void Block(bool blocked);
    void Disarm();

    std::vector<Entry> steps_;
    bool running_ = false;
    bool checking_ = false;
    bool again_ = false;
};
