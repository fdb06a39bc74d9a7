/*
 * Works out how points raise a character's level: Apply limits them to the next requirements, then
 * spends them one level at a time.
 */
#include "progression/rewards/SmartPoints.h"

#include <algorithm>

#include "playerdata/catalogue/VNDefinitions.h"

std::vector<int> SmartPoints::NextRequirements(int level) {
    std::vector<int> out;
    for (int i = 1; i <= kLevelsAhead; ++i)
        out.push_back(VNDefinitions::GetCharacterReward(level + i).requiredPoints);
    return out;
}

SmartPointsResult SmartPoints::Apply(int level, int experience, int points) {
    SmartPointsResult out{level, experience, 0, 0};
    if (level > kLastLevelWithPoints || points <= 0) return out;
    level = std::max(level, 1);
    experience = std::max(experience, 0);
    const auto required = NextRequirements(level);
    long long cap = 0;
    for (int r : required) cap += r;
    out.applied = static_cast<int>(std::min<long long>(points, cap));
    // As the experience bar counts: each requirement met is a level; one of 0 is the top.
    long long total = static_cast<long long>(experience) + out.applied;
    // Experience held beforehand can carry the total past all the listed requirements, and further
    // levels then reuse the last one.
    auto need = [&](int i) {
        return required[std::min<size_t>(static_cast<size_t>(i), required.size() - 1)];
    };
    int gained = 0;
    // With requirements of 10, 20 and 30, a total of 35 pays 10 and 20, so two levels are gained
    // and 5 remain as experience.
    while (need(gained) > 0 && total >= need(gained)) {
        total -= need(gained);
        ++gained;
    }
    out.levelsGained = gained;
    out.level = level + gained;
    out.experience = static_cast<int>(total);
    if (out.level >= kMaxLevel) {
        out.level = kMaxLevel;
        out.experience = 0;
    }
    return out;
}
