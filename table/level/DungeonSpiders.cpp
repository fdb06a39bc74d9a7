#include "table/level/DungeonSpiders.h"
