#pragma once
#include <string>

#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

class IMatchTable;
class IPlayerController;

// A quick-chat button that says one voice line of the local player's equipped character; a line his
// record has not unlocked only tells him so.
class SignalTextButton : public platform::engine::Component {
  public:
    static constexpr const char* VoiceBlocked = "Fala não desbloqueada.";

    platform::engine::Event<VoiceClip> OnSend;
    platform::engine::Ref<platform::ui::Button> _button;
    IPlayerController* uiPlayerController = nullptr;
    VoiceClip _signal = VoiceClip::Team;
    int _index = 0;
    platform::engine::Ref<platform::ui::Label> _buttonText;
    platform::engine::Ref<platform::engine::GameObject> _locked;
    // The voice catalogue and the local record's unlocked lines.
    const IMatchTable* _voice = nullptr;

    static SignalTextButton* Build(platform::engine::GameObject& parent, VoiceClip clip, int index,
                                   IPlayerController* controller, const IMatchTable* voice,
                                   platform::engine::Vector2 position);

    // The caption and the lock mark for the character the local seat shows now.
    void Refresh();
    // The local record lacks the line (or there is no seat or catalogue to tell).
    bool IsLocked() const;
    // What a click does.
    void Send();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The local seat's equipped character; -1 without a seat.
    int CharacterId() const;

    std::uint64_t clickToken_ = 0;
};

}  // namespace Varnel::Games
