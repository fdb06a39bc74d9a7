/*
 * Drops RegisterAccount, zeroes GameTutorialID, lets NewcomerPrefs write its values, and saves
 * once at the end.
 */
#include "playerdata/signin/LocalPlayerPrefs.h"

#include "framework/settings/NewcomerPrefs.h"
#include "platform/engine/Prefs.h"

void ResetLocalPlayerPrefs(platform::engine::Prefs& prefs) {
    prefs.DeleteKey("RegisterAccount");
    prefs.SetInt("GameTutorialID", 0);
    NewcomerPrefs::Write(prefs);
    prefs.Save();
}
