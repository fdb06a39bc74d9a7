#pragma once
#include <array>
#include <vector>

#include "framework/panels/BaseView.h"
#include "match/engine/EngineEnums.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class TapArea;
}  // namespace platform::ui
class ButtonVN;

namespace Varnel::Games {

class GameRoomManager;
class IMatchTable;
class IPlayerController;
class SignalStickerButton;
class SignalTextButton;

// One of the two quick-chat panels: the red one (stickers, lines to the rivals and war cries) and the
// blue one (partner signals and team lines; `id` 1, only in two against two). Sending anything closes
// the panel and locks both panels' open buttons for a while, with a draining ring.
class GameInteractionsView : public BaseView {
  public:
    static constexpr float kLockSeconds = 2.0f;

    platform::engine::Ref<platform::ui::Image> _timerSlider;
    platform::engine::Ref<ButtonVN> _OpenButton;
    // The table's touch areas, off while the panel is open.
    std::vector<platform::engine::Ref<platform::ui::TapArea>> boxCollider2D;
    // Gives the room's team size; without one the current room is read.
    platform::engine::Ref<GameRoomManager> gameRoomManager;
    // The in-match settings button, off while the panel is open.
    platform::engine::Ref<platform::ui::Button> configButton;
    platform::anim::TweenPtr _tweener;
    int id = 0;
    platform::engine::Event<StickersSignal> OnSendRival;
    platform::engine::Event<VoiceClip> OnSendTeam;
    platform::engine::Ref<GameInteractionsView> otherGameInteractionsView;

    // What the two panels are built with.
    struct Wiring {
        IPlayerController* controller = nullptr;
        const IMatchTable* table = nullptr;
        std::vector<platform::engine::Ref<platform::ui::TapArea>> tapAreas;
        platform::engine::Ref<platform::ui::Button> configButton;
        platform::engine::Ref<GameRoomManager> gameRoomManager;
    };
    // Both panels with their open buttons and lock rings under a UI parent, twinned: [0] red, [1] blue.
    static std::array<GameInteractionsView*, 2> BuildPair(platform::engine::GameObject& parent,
                                                          const Wiring& wiring);

    // Locks the open button for `seconds`: not interactive, the ring draining from full.
    void StartTimer(float seconds);
    // Locks this panel's open button for the usual while (and nothing else).
    void OnSend() { StartTimer(kLockSeconds); }
    void SendRival(StickersSignal signal);
    void SendTeam(VoiceClip clip);
    bool Locked() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void SetTableInput(bool on);
    // Locks both open buttons and closes this panel after a send.
    void Lock();
    int TeamSize() const;

    std::vector<std::pair<platform::engine::Ref<SignalStickerButton>, std::uint64_t>> stickerTokens_;
    std::vector<std::pair<platform::engine::Ref<SignalTextButton>, std::uint64_t>> textTokens_;
};

}  // namespace Varnel::Games
