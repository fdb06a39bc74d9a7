/*
 * Feeds a recyclable list with an item count, a starting item and configured cells. Initialized
 * stores the count before it hands this object to the list, since the list reads it back through
 * the data source methods. Without a list the count is still kept.
 */
#include "framework/lists/RecyclableScrollData.h"

#include <algorithm>

#include "framework/hub/IPlayerRecords.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

void RecyclableScrollData::Initialized(int length) {
    _dataLength = std::max(0, length);
    if (auto* list = _recyclableScrollRect.Get()) list->Initialize(*this);
}

void RecyclableScrollData::Reload(bool /*onlyCell*/) {
    if (auto* list = _recyclableScrollRect.Get()) list->ReloadData();
}

void RecyclableScrollData::SetScrollInertia(bool active) {
    if (auto* list = _recyclableScrollRect.Get()) list->inertia = active;
}

int RecyclableScrollData::GetCurrentLevelIndex() {
    // Without records every tier reads 0.
    auto* records = VNTools::Get<IPlayerRecords>();
    switch (_scrollType) {
        case 1:
            // Tiers count from 1 and items from 0: tier 20 gives 19, tier 50 is held at 41, and 0
            // would give -1 but is raised to 0.
            return std::clamp((records ? records->CurrentSeasonTier() : 0) - 1, 0, kLastSeasonIndex);
        case 2:
            return records ? records->TrophyRewardTier() : 0;
        case 3:
        case 4:
            return 1;
        default:
            return 0;
    }
}

void RecyclableScrollData::SetCell(platform::ui::ICell& cell, int index) {
    if (auto* configurable = dynamic_cast<IRecyclableCell*>(&cell)) {
        configurable->ConfigureCell(index);
    } else if (!warnedCell_) {
        // Set once per component, so a list that sets many cells logs one warning.
        warnedCell_ = true;
        platform::engine::Log::Warning("RecyclableScrollData on '{}': its cells cannot configure themselves",
                                       name());
    }
}
