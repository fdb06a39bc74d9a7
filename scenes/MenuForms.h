#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class MenuChain;
class RateGameView;

// The rate prompt, the chain's step after the map objective, and the feedback form it opens; over
// every other menu panel. The menu's controller decides at its wake whether the prompt is due.
RateGameView* BuildMenuForms(platform::engine::World& world, platform::engine::GameObject& content,
                             MenuChain& chain);
