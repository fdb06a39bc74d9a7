#include "table/level/DarkflorestSpiders.h"
