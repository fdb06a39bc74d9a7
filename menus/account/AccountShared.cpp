#include "menus/account/AccountShared.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/VNAnalytics.h"
#include "framework/sound/VNSound.h"
#include "framework/time/VNOnlineTime.h"
#include "menus/account/AccountRules.h"
#include "menus/account/AccountViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/InputField.h"
#include "playerdata/records/VNProfileController.h"

namespace backend = platform::backend;
using backend::AuthUser;
using backend::Task;
using backend::TaskFailure;
using MenuParts::PlaySound;
using platform::engine::Ref;

namespace AccountShared {

MessageView* Message() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}

void CloseMessage() {
    if (auto* panel = Message()) panel->CloseMessage(false);
}

void Toast(const std::string& text) {
    VNMessages::ShowToast(text);
}

std::string Text(const Ref<platform::ui::InputField>& field) {
    auto* f = field.Get();
    return f ? f->text() : std::string();
}

std::string ErrorText(const TaskFailure& failure) {
    if (!failure.errors.empty()) return backend::AuthErrorText(failure.errors.front().code);
    return failure.message;
}

// Reauthenticates the signed-in user with its address and `password`, then runs `change`; each step
// tests cancelled before failed, and the message panel closes on every path. `done` runs only when
// both steps completed and `owner` is still there.
void RunUserChain(Ref<platform::engine::Component> owner, const std::string& password,
                  std::function<Task<void>(const AuthUser&)> change, ChainTexts texts,
                  std::function<void(const AuthUser&)> done) {
    auto user = AccountPart::CurrentUser();
    if (!user) {
        CloseMessage();
        Toast(texts.reauthFailedWithReason ? std::string(texts.reauthFailed) + BackendTexts::kNotSignedIn
                                           : std::string(texts.reauthFailed));
        return;
    }
    user->Reauthenticate({user->Email(), password})
        .ContinueWith([owner, user, change, texts, done](const Task<void>& reauth) {
            if (!owner) return;
            if (reauth.IsCancelled() || reauth.IsFailed()) {
                CloseMessage();
                if (reauth.IsCancelled())
                    Toast(texts.reauthCancelled);
                else
                    Toast(texts.reauthFailedWithReason ? texts.reauthFailed + ErrorText(reauth.Failure())
                                                       : std::string(texts.reauthFailed));
                return;
            }
            change(*user).ContinueWith([owner, user, texts, done](const Task<void>& step) {
                if (!owner) return;
                if (step.IsCancelled()) {
                    CloseMessage();
                    Toast(texts.changeCancelled);
                } else if (step.IsFailed()) {
                    CloseMessage();
                    Toast(texts.changeFailed + ErrorText(step.Failure()));
                } else {
                    done(*user);
                }
            });
        });
}

// Leaving the account on this device, after a sign-out or a deletion: the device keeps no player
// data, the presence heartbeat stops and the account service signs out. The records stay in the
// database for the next sign-in.
void LeaveAccount(platform::engine::World& world, bool keepAddress) {
    AccountRules::ResetPreferences(world.prefs(), keepAddress);
    if (auto* sound = VNTools::Sound()) sound->LoadConfig();
    if (auto* analytics = VNTools::Analytics()) {
        analytics->firsOpenWithoutPlay = false;
        analytics->openedWithoutPlay = false;
    }
    if (auto* time = VNTools::OnlineTime()) time->StopRoutine();
    if (auto* profile = VNTools::Profile()) profile->ClearAllData();
}

// A form's check before it sends: a refusal is said with the deny sound, a pass clicks.
bool Judge(std::string_view refusal) {
    if (!refusal.empty()) {
        Toast(std::string(refusal));
        PlaySound(Sound::Button_deny);
        return false;
    }
    PlaySound(Sound::Button_click_out);
    return true;
}

}  // namespace AccountShared
