/*
 * Closes the save gate and resets the local preferences when the login scene starts, then turns a
 * button press into an anonymous sign-in, with clicked as the lock between the two outcomes.
 */
#include "playerdata/signin/LoginsController.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/NewcomerPrefs.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/signin/LocalPlayerPrefs.h"

void LoginsController::Start() {
    auto& prefs = world().prefs();
    // An earlier session may have left the gate open; it closes before the button can start a
    // sign-in.
    prefs.SetInt(RecordWriter::kCanSaveData, 0);
    ResetLocalPlayerPrefs(prefs);
    if (_NewGameButton) {
        attached_ = _NewGameButton;
        attached_->onClick.Add(this, &LoginsController::NewGameButton);
    }
}

void LoginsController::OnDestroy() {
    if (auto* button = attached_.Get()) button->onClick.Remove(this, &LoginsController::NewGameButton);
}

void LoginsController::NewGameButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    // The sound plays before this check, so a repeated press is heard but starts nothing.
    if (clicked) return;
    if (scenes_) scenes_->FakeLoading(LoadingType::trucoLoading);
    clicked = true;
    if (signIn_) signIn_->SigninAnonymouslyAsync();
}

void LoginsController::OnExternalSignInErrors() {
    if (scenes_) scenes_->HideFakeAnim();
    clicked = false;
}
