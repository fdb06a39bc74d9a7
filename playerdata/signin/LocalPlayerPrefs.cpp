#include "playerdata/signin/LocalPlayerPrefs.h"

void ResetLocalPlayerPrefs(platform::engine::Prefs& prefs) {
    prefs.DeleteKey("RegisterAccount");
    prefs.SetString("AuxNickName", "Dirozezed");
    prefs.SetString("FacebookID", "");
    prefs.SetInt("GameTutorialID", 0);
    prefs.SetInt("CanChangeName", 1);
    prefs.SetInt("AvatarSelected", 1);
    prefs.SetInt("NickNameColor", 1);
    prefs.SetInt("TutorialMineiro", 0);
    prefs.SetInt("TutorialPaulistaDirty", 0);
    prefs.SetInt("TutorialPaulistaClean", 0);
    prefs.SetInt("TokensToReceive", 0);
    prefs.Save();
}
