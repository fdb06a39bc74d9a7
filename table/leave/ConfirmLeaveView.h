#pragma once
#include <functional>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class TapArea;
}  // namespace platform::ui

namespace Varnel::Games {

// Asks whether the player really leaves the match. Leaving leaves the room (as an inactive member,
// who may come back) and loads the menu, once; continuing just closes the question. The table's
// leave control and the back key (when no other panel is open) open it.
class ConfirmLeaveView : public BaseView {
  public:
    static constexpr const char* kQuestion = "Deseja mesmo sair da partida?";
    static constexpr const char* kLeaveText = "Sair";
    static constexpr const char* kContinueText = "Continuar";

    platform::engine::Ref<platform::ui::Button> leaveButton;
    platform::engine::Ref<platform::ui::Button> continueButton;
    bool _leavingGame = false;
    // The table's touch areas: UI does not cover them, so they are off while the question is open.
    std::vector<platform::engine::Ref<platform::ui::TapArea>> tableTouchAreas;

    // How leaving reaches the room service and the scene flow; empty ones use the current world's room
    // client and the hub's scene loader.
    std::function<void()> leaveRoom;
    std::function<void()> loadMenu;

    // The panel (shut) and the table's leave control under a UI parent.
    static ConfirmLeaveView* Build(platform::engine::GameObject& parent);

    void Leave();
    void Continue();
    // The back key's action when no panel is open: open this one.
    void OpenFromBackKey();

    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override { SetTableInput(false); }
    void CheckClosePanel() override { SetTableInput(true); }

  private:
    void SetTableInput(bool on);

    // Stays at the bottom of the back stack while the scene lives.
    BackEvent backOpener_;
    std::uint64_t leaveToken_ = 0;
    std::uint64_t continueToken_ = 0;
};

}  // namespace Varnel::Games
