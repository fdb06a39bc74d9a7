#pragma once
#include "playerdata/records/RecordEnums.h"

// The map screen and the objective panel call each other through these, registered in the hub by
// whichever is mounted (VNTools::Register/Get); either may be absent, so callers tolerate null.
namespace worldmap {

class IWorldMapController {
  public:
    virtual ~IWorldMapController() = default;
    // Refreshes every map button from the records.
    virtual void CheckWorldMap() = 0;
};

class IObjectivePanel {
  public:
    virtual ~IObjectivePanel() = default;
    // True when it opened its panel for `level`. `buttonClick`: asked by the level panel on opening a
    // level, not by the menu chain.
    virtual bool GetWorldMapProgress(LevelSelected level, bool buttonClick) = 0;
};

// Starts a map level's match (registered by the menu, which owns the room services). Once per scene
// life: false when a play already started or the match cannot start.
class IMapPlay {
  public:
    virtual ~IMapPlay() = default;
    // `online`: the quick match on the level's table; the offline room with bots otherwise.
    virtual bool Play(LevelSelected level, bool online) = 0;
};

}  // namespace worldmap
