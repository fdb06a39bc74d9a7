#pragma once
#include "framework/hub/IPlayerRecords.h"

namespace Varnel::Games {

// The player's records the results book into: the hub's, or without one records that keep nothing.
IPlayerRecords& ResultsRecords();

}  // namespace Varnel::Games
