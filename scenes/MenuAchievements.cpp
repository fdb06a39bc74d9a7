/*
 * Builds the wins reward first and the achievements screen second, both under the menu's content,
 * and returns plain pointers to them.
 */
#include "scenes/MenuAchievements.h"

#include "progression/achievements/AchievementsView.h"
#include "progression/wins/WinsRewardViews.h"

MenuAchievements BuildMenuAchievements(platform::engine::World& world,
                                       platform::engine::GameObject& content) {
    MenuAchievements built;
    built.wins = WonsGameRewardView::Build(world, content);
    built.achievements = AchievementsView::Build(world, content);
    return built;
}
