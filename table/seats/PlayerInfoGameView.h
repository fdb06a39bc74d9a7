#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "table/seats/IPlayerInfoGameView.h"

namespace platform::ui {
class Button;
class CanvasGroup;
}  // namespace platform::ui

namespace Varnel::Games {

class PlayerInfoGameButton;

// The in-match player information: an overlay with one card per seat; a tap on a name plate
// opens that seat's card.
class PlayerInfoGameView : public platform::engine::Component, public IPlayerInfoGameView {
  public:
    // A close within this long of an opening is ignored (the opening tap's own release).
    static constexpr float kOpenGuard = 0.4f;

    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    std::vector<platform::engine::Ref<PlayerInfoGameButton>> players;
    platform::engine::Ref<platform::ui::Button> _CloseButton;
    bool playerOpened = false;

    // Builds the overlay over `canvasParent` with one card per seat (card i for index i), closed.
    static PlayerInfoGameView* Create(platform::engine::GameObject& canvasParent, int seats = 4);

    // Fills the card at position `index` of `players`; any other index fills nothing.
    void CreateInfo(const UserData& userData, int index) override;
    // Shows only the cards whose index is `index`, each with the plate's avatar.
    void OpenPlayer(int index, platform::render::SpriteRenderer* perfilImage) override;
    void ClosePlayer();
    bool IsOpen() const;

    void Start() override;

  private:
    std::uint64_t guard_ = 0;
};

}  // namespace Varnel::Games
