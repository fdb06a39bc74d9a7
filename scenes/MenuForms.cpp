/*
 * Builds the rate prompt first, since the feedback form takes it by reference, then links prompt
 * and chain to each other.
 */
#include "scenes/MenuForms.h"

#include "menus/forms/FormScreens.h"
#include "menus/forms/FormViews.h"
#include "progression/menu/MenuChain.h"

RateGameView* BuildMenuForms(platform::engine::World& world, platform::engine::GameObject& content,
                             MenuChain& chain) {
    auto* rate = FormScreens::BuildRate(world, content);
    FormScreens::BuildFeedback(world, content, *rate);
    rate->menuChain = &chain;
    chain.Add(*rate);
    return rate;
}
