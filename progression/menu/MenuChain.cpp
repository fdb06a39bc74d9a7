#include "progression/menu/MenuChain.h"

#include <algorithm>

#include "framework/panels/VNBackButton.h"
#include "framework/hub/VNTools.h"

void MenuChain::Awake() { VNTools::Register<IMenuController>(this); }

void MenuChain::OnDestroy() { VNTools::Unregister<IMenuController>(this); }

void MenuChain::Start() {
    if (runOnStart) CheckPoints();
}

void MenuChain::Remove(IPopupChainStep& step) {
    steps_.erase(std::remove(steps_.begin(), steps_.end(), &step), steps_.end());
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
        // A copy: a step may take itself out while it starts.
        const auto steps = steps_;
        for (auto* step : steps)
            if (step->StartIfDue(*this)) {
                running_ = true;
                break;
            }
    } while (again_);
    checking_ = false;
    if (!running_) Block(false);
}

void MenuChain::Block(bool blocked) {
    if (auto* block = panelBlockPoints.Get()) block->SetActive(blocked);
    if (auto* back = VNTools::BackButton()) back->BlockReturn(blocked);
}
