#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "menus/LobbyViews.h"
#include "platform/assets/Loader.h"

struct Catalogue;
class SelectGameRoundsButton;
class SelectGameModeButton;
class SelectBetButton;
class SelectLevelButton;

// The create panel: game mode, variant, team size, games, table, an optional stake in coins or
// beans, privacy. Its option buttons forward here; the panel keeps the choices and marks them.
class CreateRoomView : public LobbyPanel {
  public:
    std::vector<platform::engine::Ref<SelectTrucoModeButton>> selectTrucoModeButton;
    std::vector<platform::engine::Ref<SelectGameModeButton>> selectGameModeButton;
    std::vector<platform::engine::Ref<SelectPlayersAmountButton>> selectPlayersAmountButton;
    std::vector<platform::engine::Ref<SelectGameRoundsButton>> selectGameRoundsButton;
    std::vector<platform::engine::Ref<SelectBetButton>> selectBetButton;
    platform::engine::Ref<platform::ui::InputField> betInputField;
    platform::engine::Ref<platform::ui::Button> _isPrivateToggle;
    platform::engine::Ref<platform::ui::Label> _isPrivateText;
    platform::engine::Ref<platform::engine::GameObject> _passwordBox;
    platform::engine::Ref<platform::ui::InputField> _passwordInput;
    platform::engine::Ref<platform::ui::Button> _createButton;
    // Shown only for the club mode (the club's trophy picker among them).
    std::vector<platform::engine::Ref<platform::engine::GameObject>> ClubOjbs;

    // The table cells: made by `levelCell` under the panel, shown under `content`, pooled between
    // openings.
    std::function<SelectLevelButton*(platform::engine::GameObject& parent)> levelCell;
    platform::engine::Ref<platform::engine::GameObject> content;
    int totalLevels = 21;
    bool framesInit = false;
    std::vector<platform::engine::Ref<SelectLevelButton>> _pool;
    std::vector<platform::engine::Ref<SelectLevelButton>> objItens;
    // The tables' names and pictures; the hub's catalogue when unset.
    const Catalogue* catalogue = nullptr;

    LobbyRules::TrucoMode trucoModeSelected = LobbyRules::TrucoMode::PAULISTA_SUJO;
    LobbyRules::TeamMode teamModeSelected = LobbyRules::TeamMode::X1;
    Varnel::Games::GameRounds gameRoundsSelected = Varnel::Games::GameRounds::One;
    LobbyRules::GameMode gameModeSelected = LobbyRules::GameMode::TROFEU;
    // The table chosen on the panel (the saved one is kept in step with it when a record is loaded).
    Varnel::Games::GameLevel gameLevelSelected = Varnel::Games::GameLevel::NONE;
    std::int32_t gameBetSelected = LobbyRules::kNoStake;
    bool isPrivate = false;
    bool loadedOnce = false;
    std::string roomID;
    // [lo, hi): the room-name draw; the world's random stream when unset.
    std::function<std::int32_t(std::int32_t, std::int32_t)> draw;

    void OpenPanel(LobbyRules::GameMode mode);
    void ChangeTrucoMode(LobbyRules::TrucoMode mode);
    void ChangeGameMode(LobbyRules::GameMode mode);
    void ChangeTeamMode(LobbyRules::TeamMode mode);
    void ChangeGameRounds(Varnel::Games::GameRounds rounds);
    void ChangeGameBet(std::int32_t currency);
    void ChangeGameLevel(Varnel::Games::GameLevel level);
    void CheckButtonSelected(Varnel::Games::GameLevel level);
    void OrderButtons();
    void OnInputBetChangeValue(const std::string& text);
    void SetPrivate(bool on);
    void CreateRoom();

    // The tables in the list's first order: the enum's, with BAR and HOME swapped.
    static std::vector<Varnel::Games::GameLevel> LevelOrder();
    // The table the next room is made on: the saved one, the first table without one.
    Varnel::Games::GameLevel LevelChoice() const;
    const Catalogue* Definitions() const;
    // The tables' pictures, each file read once for the panel's life.
    platform::assets::SpriteLoader& Sprites() { return sprites_; }
    // The cells on show, top to bottom.
    std::vector<SelectLevelButton*> ShownCells() const;

    void InitPool(int count);
    SelectLevelButton* GetObjFromPool(platform::engine::GameObject& parent);
    void ReturnObjToPool(SelectLevelButton* cell);
    void LoadItens();
    void UnloadItens();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override { UnloadItens(); }
    void Refresh() override;

  private:
    void MarkChoices();
    void CheckGameModeButtons();
    platform::assets::SpriteLoader sprites_;
    bool checking_ = false;
    // Each click handler with its button, so each leaves the button it was added to.
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        tokens_;
    platform::engine::Event<const std::string&>::Token betToken_ = 0;
};
