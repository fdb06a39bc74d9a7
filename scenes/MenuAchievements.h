#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class AchievementsView;
class GameWinsRewardsButton;

// The menu's achievements screen with its button, and the wins reward's button and panel.
struct MenuAchievements {
    AchievementsView* achievements = nullptr;
    GameWinsRewardsButton* wins = nullptr;
};
MenuAchievements BuildMenuAchievements(platform::engine::World& world, platform::engine::GameObject& content);
