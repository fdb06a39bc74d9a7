#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "framework/sound/Sound.h"
#include "menus/MenuParts.h"
#include "platform/backend/Auth.h"
#include "platform/engine/Ref.h"

class MessageView;
namespace platform::engine {
class Component;
class GameObject;
class World;
}  // namespace platform::engine
namespace platform::ui {
class InputField;
}

// What the account screens share: the message panel and toasts, their fields, and the two-step changes
// of a signed-in user.
namespace AccountShared {

MessageView* Message();
void CloseMessage();
void Toast(const std::string& text);
std::string Text(const platform::engine::Ref<platform::ui::InputField>& field);
std::string ErrorText(const platform::backend::TaskFailure& failure);

// What a two-step change tells the player on each way it can end early.
struct ChainTexts {
    const char* reauthCancelled;
    const char* reauthFailed;
    bool reauthFailedWithReason;
    const char* changeCancelled;
    const char* changeFailed;
};

// Reauthenticates the signed-in user with its address and `password`, then runs `change`; each step
// tests cancelled before failed, and the message panel closes on every path. `done` runs only when
// both steps completed and `owner` is still there.
void RunUserChain(platform::engine::Ref<platform::engine::Component> owner, const std::string& password,
                  std::function<platform::backend::Task<void>(const platform::backend::AuthUser&)> change,
                  ChainTexts texts, std::function<void(const platform::backend::AuthUser&)> done);

// Leaving the account on this device, after a sign-out or a deletion: the device keeps no player
// data, the presence heartbeat stops and the account service signs out. The records stay in the
// database for the next sign-in.
void LeaveAccount(platform::engine::World& world, bool keepAddress);

// A form's check before it sends: a refusal is said with the deny sound, a pass clicks.
bool Judge(std::string_view refusal);

}  // namespace AccountShared
