#include "table/level/CometsController.h"
