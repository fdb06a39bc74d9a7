/*
 * Makes a quick-chat picture button and turns its click into a send from the local seat. Build
 * creates the button and sets its signal and controller, Awake hooks the click, and Send checks
 * both before it passes the signal to the player and raises OnSend.
 */
#include "table/chat/SignalStickerButton.h"

#include <string>

#include "match/engine/IPlayerController.h"
#include "match/engine/NetTrucoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

using platform::engine::Log;

bool SignalStickerButton::Sendable(StickersSignal signal) {
    // Values from 100 up also need an enum name, which keeps out numbers that were merely cast to
    // the type.
    return NetTrucoPlayer::IsForTeamSticker(signal) ||
           (static_cast<int>(signal) >= 100 && !platform::engine::EnumName(signal).empty());
}

std::string SignalStickerButton::SpritePath(StickersSignal signal) {
    const char* kind = NetTrucoPlayer::IsForTeamSticker(signal) ? "Signal" : "Sticker";
    // The enum name is part of the picture's path, so renaming an enumerator also means renaming
    // its picture.
    return std::string("Table/Chat/") + kind + "-" + std::string(platform::engine::EnumName(signal));
}

SignalStickerButton* SignalStickerButton::Build(platform::engine::GameObject& parent, StickersSignal signal,
                                                IPlayerController* controller,
                                                platform::engine::Vector2 position) {
    auto& button = ViewParts::PictureButton(parent, "Sticker", SpritePath(signal), position, {140, 140});
    auto& object = button.gameObject();
    // Inactive while the component is added, so that its signal and controller are set before it
    // wakes.
    object.SetActive(false);
    auto* self = object.AddComponent<SignalStickerButton>();
    self->_signal = signal;
    self->uiPlayerController = controller;
    object.SetActive(true);
    return self;
}

void SignalStickerButton::Awake() {
    _button = gameObject().GetComponent<platform::ui::Button>();
    if (auto* b = _button.Get()) clickToken_ = b->onClick.Add([this] { Send(); });
}

void SignalStickerButton::OnDestroy() {
    if (auto* b = _button.Get()) b->onClick.Remove(clickToken_);
}

void SignalStickerButton::Send() {
    if (!Sendable(_signal)) {
        Log::Warning("quick chat: the button's sticker {} is not one that can be sent",
                     static_cast<int>(_signal));
        return;
    }
    // A missing controller and an empty seat end the same way: a warning and no event, so the
    // panel stays open and unlocked.
    auto* player = uiPlayerController ? uiPlayerController->Player() : nullptr;
    if (!player) {
        Log::Warning("quick chat: no local seat to send the sticker from");
        return;
    }
    // The player sends first; OnSend then lets the panel lock and close.
    player->SendStickerSignal(_signal);
    OnSend.Invoke(_signal);
}

}  // namespace Varnel::Games
