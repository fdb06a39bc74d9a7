#pragma once
#include <vector>

// Smart points (character experience) as a grant applies them.
struct SmartPointsResult {
    int level = 0;
    int experience = 0;
    int applied = 0;  // the points that took effect
    int levelsGained = 0;
};

class SmartPoints {
  public:
    static constexpr int kMaxLevel = 35;
    static constexpr int kLastLevelWithPoints = 34;  // above it, points are shown and not applied
    static constexpr int kLevelsAhead = 5;

    // The experience each of the next five levels needs (0 past the top level).
    static std::vector<int> NextRequirements(int level);
    // From (level, experience): no points above level 34; at most the next five levels' worth;
    // each requirement met is a level up; the level stops at 35, where the experience is 0.
    static SmartPointsResult Apply(int level, int experience, int points);
};
