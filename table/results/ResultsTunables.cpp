/*
 * Works out trophy changes from fixed bands and keeps the castle event mark as a service of the
 * current world. The point functions depend on their arguments alone.
 */
#include "table/results/ResultsTunables.h"

#include <memory>

#include "platform/engine/World.h"

namespace Varnel::Games {

namespace {
struct CastleEventMark {
    bool playing = false;
};

// Readers pass false, so asking does not create the mark; the result is null without a current
// world.
CastleEventMark* Mark(bool create) {
    auto* world = platform::engine::World::Current();
    if (!world) return nullptr;
    auto* mark = world->FindService<CastleEventMark>();
    if (!mark && create) mark = &world->SetService(std::make_shared<CastleEventMark>());
    return mark;
}

// Gains shrink as trophies grow: 1000 gives 8, 1001 gives 7, 5001 gives 6 and 10001 gives 5.
std::int32_t ByTrophies(std::int32_t points) {
    if (points <= 1000) return 8;
    if (points < 5001) return 7;
    if (points < 10001) return 6;
    return 5;
}
}  // namespace

std::int32_t ResultsTunables::GetGameTrophyPoints(GameMode mode, bool tutorialDone, std::int32_t trophyPoints,
                                                  std::int32_t levelId) {
    if (mode == GameMode::TUTORIAL) return tutorialDone ? 0 : 9;
    // A level id in this range decides before the trophies do: level 3 with 12000 trophies gives
    // 8, not 5.
    if (levelId >= 1 && levelId <= 10099) return 8;
    return ByTrophies(trophyPoints);
}

std::int32_t ResultsTunables::GetGameBlackoutPoints(std::int32_t trophyPoints) {
    return ByTrophies(trophyPoints);
}

std::int32_t ResultsTunables::GetGameLossTrophyPoints(std::int32_t trophyPoints) {
    if (trophyPoints <= 1000) return -3;
    if (trophyPoints <= 2000) return -4;
    if (trophyPoints < 5001) return -5;
    if (trophyPoints < 10001) return -6;
    if (trophyPoints < 15001) return -7;
    return -8;
}

bool ResultsTunables::GetPlayingCastleEvent() {
    auto* mark = Mark(false);
    return mark && mark->playing;
}

void ResultsTunables::SetPlayingCastleEvent(bool playing) {
    // Without a current world the mark is dropped silently.
    if (auto* mark = Mark(true)) mark->playing = playing;
}

}  // namespace Varnel::Games
