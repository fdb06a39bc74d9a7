#include "progression/menu/MenuChain.h"

#include <algorithm>

#include "framework/panels/VNBackButton.h"
#include "framework/hub/VNTools.h"

void MenuChain::Awake() { VNTools::Register<IMenuController>(this); }

void MenuChain::OnDestroy() { VNTools::Unregister<IMenuController>(this); }

void MenuChain::Start() {
    if (runOnStart) CheckPoints();
}

void MenuChainTicket::CheckPoints() {
    if (!armed_) return;
    armed_ = false;
    if (auto* chain = chain_.Get()) chain->CheckPoints();
}

MenuChain::Entry MenuChain::MakeEntry(IPopupChainStep& step) {
    // A component beside the chain: it goes with the scene, and a popup's weak handle sees that.
    auto* ticket = gameObject().AddComponent<MenuChainTicket>();
    ticket->chain_ = this;
    return {&step, ticket};
}

void MenuChain::Add(IPopupChainStep& step) { steps_.push_back(MakeEntry(step)); }

void MenuChain::AddFirst(IPopupChainStep& step) { steps_.insert(steps_.begin(), MakeEntry(step)); }

void MenuChain::Remove(IPopupChainStep& step) {
    std::erase_if(steps_, [&step](const Entry& e) {
        if (e.step != &step) return false;
        e.ticket->armed_ = false;
        return true;
    });
}

void MenuChain::Disarm() {
    for (auto& e : steps_) e.ticket->armed_ = false;
}

void MenuChain::CheckPoints() {
    // A step that ends at once calls back from inside StartIfDue: run the chain again after it
    // returns, not inside it, so a run of quick steps never deepens the stack.
    if (checking_) {
        again_ = true;
        return;
    }
    checking_ = true;
    do {
        again_ = false;
        running_ = false;
        Block(true);
        // Whatever popup ran is over: only the step started now may call back.
        Disarm();
        // A copy: a step may take itself out while it starts.
        const auto steps = steps_;
        for (const auto& e : steps) {
            e.ticket->armed_ = true;
            if (e.step->StartIfDue(*e.ticket)) {
                running_ = true;
                break;
            }
            e.ticket->armed_ = false;
        }
    } while (again_);
    checking_ = false;
    if (running_) return;
    Block(false);
    if (onIdle) onIdle();
}

void MenuChain::Block(bool blocked) {
    if (auto* block = panelBlockPoints.Get()) block->SetActive(blocked);
    if (auto* back = VNTools::BackButton()) back->BlockReturn(blocked);
}
