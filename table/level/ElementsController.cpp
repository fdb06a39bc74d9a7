#include "table/level/ElementsController.h"
