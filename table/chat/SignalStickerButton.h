#pragma once
#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
}

namespace Varnel::Games {

class IPlayerController;

// A quick-chat button that sends one sticker or partner signal from the local seat.
class SignalStickerButton : public platform::engine::Component {
  public:
    platform::engine::Event<StickersSignal> OnSend;
    platform::engine::Ref<platform::ui::Button> _button;
    IPlayerController* uiPlayerController = nullptr;
    StickersSignal _signal = StickersSignal::NONE;

    // A button with the signal's picture under `parent`, at `position` (canvas units) in its parent.
    static SignalStickerButton* Build(platform::engine::GameObject& parent, StickersSignal signal,
                                      IPlayerController* controller, platform::engine::Vector2 position);
    // The picture of a sticker or signal button.
    static std::string SpritePath(StickersSignal signal);
    // A value a button may send: a partner signal or one of the stickers.
    static bool Sendable(StickersSignal signal);

    // What a click does.
    void Send();

    void Awake() override;
    void OnDestroy() override;

  private:
    std::uint64_t clickToken_ = 0;
};

}  // namespace Varnel::Games
