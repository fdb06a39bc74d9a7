#include "table/level/SpiderControllerMenu.h"
