#pragma once
#include "framework/hub/IPlayerRecords.h"

namespace Varnel::Games {

// The player's records the results book into: the hub's, or without one a record set that keeps
// only what the interface itself keeps (the device's preferences).
IPlayerRecords& ResultsRecords();

}  // namespace Varnel::Games
