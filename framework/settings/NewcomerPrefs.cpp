/*
 * Resets a device's stored profile to a newcomer's by overwriting a fixed set of preference keys;
 * keys outside that set keep their values.
 */
#include "framework/settings/NewcomerPrefs.h"

#include "platform/engine/Prefs.h"

void NewcomerPrefs::Write(platform::engine::Prefs& prefs) {
    prefs.SetString("AuxNickName", kNickName);
    prefs.SetString("FacebookID", "");
    prefs.SetInt("CanChangeName", 1);
    prefs.SetInt("AvatarSelected", 1);
    prefs.SetInt("NickNameColor", 1);
    prefs.SetInt("TutorialMineiro", 0);
    prefs.SetInt("TutorialPaulistaDirty", 0);
    prefs.SetInt("TutorialPaulistaClean", 0);
    prefs.SetInt("TokensToReceive", 0);
}
