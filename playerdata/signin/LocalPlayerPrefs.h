#pragma once
#include "platform/engine/Prefs.h"

// Puts the local player's saved preferences back to a new player's, and saves them.
void ResetLocalPlayerPrefs(platform::engine::Prefs& prefs);
