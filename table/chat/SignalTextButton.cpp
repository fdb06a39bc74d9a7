/*
 * Runs a quick-chat button that asks the local seat's player to speak one catalogue line. Build
 * fills the fields while the object is inactive, so Awake finds them set when it hooks the click;
 * Start then writes the caption. Character, caption and lock are looked up afresh through the
 * controller and the catalogue, but after Start the display changes only when Refresh runs.
 */
#include "table/chat/SignalTextButton.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "match/engine/IMatchTable.h"
#include "match/engine/IPlayerController.h"
#include "match/engine/NetTrucoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

SignalTextButton* SignalTextButton::Build(platform::engine::GameObject& parent, VoiceClip clip, int index,
                                          IPlayerController* controller, const IMatchTable* voice,
                                          platform::engine::Vector2 position) {
    constexpr platform::engine::Vector2 kSize{460, 96};
    auto& button = ViewParts::PictureButton(parent, "Line", "Table/Chat/LineButton", position, kSize);
    auto& object = button.gameObject();
    // Off before the component is added: waking now would find no catalogue, controller or lock
    // mark.
    object.SetActive(false);
    auto& caption = ViewParts::Text(object, "", 30, {-20, 0}, {400, 90});
    caption.setRichText(false);  // catalogue text, shown as it is
    auto& lock = ViewParts::Rect(object, "Locked", {195, 0}, {56, 56});
    ViewParts::Picture(lock, "Table/Chat/LineLocked");
    auto* self = object.AddComponent<SignalTextButton>();
    self->_signal = clip;
    self->_index = index;
    self->uiPlayerController = controller;
    self->_voice = voice;
    self->_buttonText = &caption;
    self->_locked = &lock;
    object.SetActive(true);
    return self;
}

void SignalTextButton::Awake() {
    _button = gameObject().GetComponent<platform::ui::Button>();
    // The token is kept so that OnDestroy can take off this handler, which captures a bare this.
    if (auto* b = _button.Get()) clickToken_ = b->onClick.Add([this] { Send(); });
    if (auto* mark = _locked.Get()) mark->SetActive(IsLocked());
}

void SignalTextButton::Start() {
    Refresh();
}

void SignalTextButton::OnDestroy() {
    if (auto* b = _button.Get()) b->onClick.Remove(clickToken_);
}

int SignalTextButton::CharacterId() const {
    auto* player = uiPlayerController ? uiPlayerController->Player() : nullptr;
    return player ? player->TruqueiroEquiped() : -1;
}

bool SignalTextButton::IsLocked() const {
    const int character = CharacterId();
    // Order matters: a missing catalogue or a character of -1 counts as locked before the
    // catalogue is asked.
    return !_voice || character < 0 || !_voice->IsVoiceAvailable(character, _signal, _index);
}

void SignalTextButton::Refresh() {
    const int character = CharacterId();
    // A locked line still shows its text here; the lock has no say in the caption.
    if (auto* text = _buttonText.Get())
        text->setText(_voice && character >= 0 ? _voice->GetClipText(character, _signal, _index) : "");
    if (auto* mark = _locked.Get()) mark->SetActive(IsLocked());
}

void SignalTextButton::Send() {
    auto* sound = VNTools::Sound();
    // The lock is asked again at the click, so an outdated mark doesn't decide. A locked line ends
    // here, with no voice and no OnSend.
    if (IsLocked()) {
        if (sound) sound->Play(Sound::Button_deny);
        if (auto* messages = VNTools::Messages())
            if (auto* toast = messages->toast.Get()) toast->ShowMessage(VoiceBlocked);
        return;
    }
    auto* player = uiPlayerController ? uiPlayerController->Player() : nullptr;
    if (!player) return;  // IsLocked already said no without a seat
    if (sound) sound->Play(Sound::Button_click_in);
    player->PlayVoice(_signal, _index);
    // Listeners hear after the player was told to speak, and get the clip but not the index.
    OnSend.Invoke(_signal);
}

}  // namespace Varnel::Games
