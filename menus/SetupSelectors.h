#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class CreateRoomView;
class JoinRoomView;
class GamePreferencesController;

// The small option buttons of a match's setup. Each carries one value and forwards it, when tapped, to
// the panels it is wired to (any may be empty); the panels keep the choice and mark `_focus`.
class SetupSelector : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::engine::GameObject> _focus;
    platform::engine::Ref<CreateRoomView> createRoomView;

    virtual void ClickButton() = 0;
    void SetFocus(bool on);
    void SetInteractable(bool on);

    // Wired on waking (the panels mark the buttons before their first frame), or by a builder that sets
    // the fields after the component woke; once either way.
    void Wire();
    void Awake() override { Wire(); }
    void OnDestroy() override;

  private:
    platform::engine::Ref<platform::ui::Button> wired_;
    platform::engine::Event<>::Token click_{};
};

class SelectTrucoModeButton : public SetupSelector {
  public:
    Varnel::Games::TrucoMode trucoMode = Varnel::Games::TrucoMode::PAULISTA_SUJO;
    platform::engine::Ref<JoinRoomView> joinRoomView;
    platform::engine::Ref<GamePreferencesController> gamePreferencesController;
    void ClickButton() override;
};

class SelectPlayersAmountButton : public SetupSelector {
  public:
    Varnel::Games::TeamMode teamMode = Varnel::Games::TeamMode::X1;
    platform::engine::Ref<JoinRoomView> joinRoomView;
    platform::engine::Ref<GamePreferencesController> gamePreferencesController;
    void ClickButton() override;
};

class SelectGameRoundsButton : public SetupSelector {
  public:
    Varnel::Games::GameRounds gameRounds = Varnel::Games::GameRounds::One;
    platform::engine::Ref<JoinRoomView> joinRoomView;
    void ClickButton() override;
};

// A stake currency: 0 none, 1 coins, 2 beans.
class SelectBetButton : public SetupSelector {
  public:
    std::int32_t gameBet = 0;
    void ClickButton() override;
};

// A game mode of the create panel; the blackout mode is locked while the player's events are not open.
class SelectGameModeButton : public SetupSelector {
  public:
    Varnel::Games::GameMode _GameMode = Varnel::Games::GameMode::TROFEU;
    platform::engine::Ref<platform::engine::GameObject> blocked;
    platform::engine::Ref<platform::ui::Label> _totalTrophyText;
    // The menu's event window: whether it is open. Empty while the menu has none; then only the
    // player's own lock applies.
    std::function<bool()> eventsController;

    void ClickButton() override;
    void CheckBlocked();
    void CheckIsBlocked(bool on);
    bool IsBlocked() const;
    void Start() override;
};

// One table of the create panel's list: its pieces towards the unlock, the unlock itself once they
// are complete, and the choice of an unlocked table.
class SelectLevelButton : public SetupSelector {
  public:
    Varnel::Games::GameLevel gameLevel = Varnel::Games::GameLevel::NONE;
    platform::engine::Ref<platform::ui::Label> roomName;
    platform::engine::Ref<platform::ui::Image> iconLevelImage;
    platform::engine::Ref<platform::engine::GameObject> _dimed;
    platform::engine::Ref<platform::ui::Button> _unlockButton;
    platform::engine::Ref<platform::engine::GameObject> _SliderPuzzle;
    platform::engine::Ref<platform::ui::Slider> _slider;
    platform::engine::Ref<platform::ui::Image> puzzleImage;
    platform::engine::Ref<platform::ui::Label> _PuzzleText;
    std::int32_t puzzleAmount = 0;

    void ConstructCell(Varnel::Games::GameLevel level, const std::string& name, CreateRoomView& view,
                       const std::string& puzzleSprite, const std::string& icon);
    void ConfigureSlider();
    void UnlockGameLevel();
    void ClickButton() override;

    // Pieces owned and needed, and whether the table is unlocked, from the records and the catalogue.
    std::int32_t PiecesNeeded() const;
    bool Unlocked() const;
    bool Complete() const { return puzzleAmount >= PiecesNeeded(); }

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token unlock_{};
};

// The lobby's entry of a game mode: the trophy mode opens only after the tutorial.
class GameModeButtonNew : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    Varnel::Games::GameMode gameMode = Varnel::Games::GameMode::TROFEU;
    platform::engine::Ref<JoinRoomView> _JoinRoomView;
    platform::engine::Ref<platform::engine::GameObject> BlockedImage;
    platform::engine::Ref<platform::engine::GameObject> _FocusImage;
    platform::engine::Ref<platform::ui::Label> _textTotalTrophy;

    void ClickButton();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
};

// The world map's level panel: its variant and team buttons forward through the selectors above, the
// preferences keeping the marks.
void ForwardThroughSelectors(GamePreferencesController& preferences);
