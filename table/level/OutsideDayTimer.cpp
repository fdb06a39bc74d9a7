/*
 * Picks the window's picture once, at start, from the online hour; later hours change nothing. If
 * the list is too short for the index, the current picture stays.
 */
#include "table/level/OutsideDayTimer.h"

#include "framework/hub/IOnlineTime.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

int OutsideDayTimer::SpriteFor(int hour) {
    if (hour >= 6 && hour <= 16) return 0;
    if (hour >= 17 && hour <= 19) return 1;
    return 2;
}

void OutsideDayTimer::Start() {
    auto index = static_cast<std::size_t>(SpriteFor(IOnlineTime::Now().Hour()));
    if (_outsideSpr && index < _dayTimeList.size()) _outsideSpr->sprite = _dayTimeList[index];
}

}  // namespace Varnel::Games
