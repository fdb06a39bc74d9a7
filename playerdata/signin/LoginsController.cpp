#include "playerdata/signin/LoginsController.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "playerdata/records/RecordWriter.h"

void LoginsController::Start() {
    auto& prefs = world().prefs();
    prefs.SetInt(RecordWriter::kCanSaveData, 0);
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
    if (_NewGameButton) {
        attached_ = _NewGameButton;
        attached_->onClick.Add(this, &LoginsController::NewGameButton);
    }
}

void LoginsController::OnDestroy() {
    if (attached_) attached_->onClick.Remove(this, &LoginsController::NewGameButton);
}

void LoginsController::NewGameButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (clicked) return;
    if (scenes_) scenes_->FakeLoading(LoadingType::trucoLoading);
    clicked = true;
    if (signIn_) signIn_->SigninAnonymouslyAsync();
}

void LoginsController::OnExternalSignInErrors() {
    if (scenes_) scenes_->HideFakeAnim();
    clicked = false;
}
