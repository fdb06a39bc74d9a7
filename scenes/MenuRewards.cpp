/*
 * Builds the reward view and attaches the pending-boxes step to the root; with a null chain the
 * step is still created but not queued.
 */
#include "scenes/MenuRewards.h"

#include "platform/ui/RectTransform.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/PendingBoxesStep.h"
#include "progression/rewards/RewardsViewLayout.h"

void MenuRewards::Build(platform::engine::World& world, platform::engine::GameObject& root,
                        platform::engine::GameObject& content, MenuChain* chain) {
    RewardsViewLayout::Build(world, content);
    auto* step = root.AddComponent<PendingBoxesStep>();
    if (chain) chain->Add(*step);
}
