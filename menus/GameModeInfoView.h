#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The stakes of a match as the menu previews them (two blanks after each colon).
namespace gamemode {
std::string WinText(std::int32_t points);
std::string LossText(std::int32_t points);
}  // namespace gamemode

// The rules of the three variants, one page each; the page of the variant asked for shows alone.
class GameModeInfoView : public BaseView {
  public:
    platform::engine::Ref<platform::engine::GameObject> _panelPaulistaSujo;
    platform::engine::Ref<platform::engine::GameObject> _panelPaulistaLimpo;
    platform::engine::Ref<platform::engine::GameObject> _panelMineiro;
    std::vector<platform::ui::Button*> _CloseButtons;

    // Shows only the page of `mode` (none for NONE) and the panel, without the open sound.
    void ShowInfo(Varnel::Games::TrucoMode mode);
    // The panel as it was left, without sound.
    void OpenPanel();
    void ClosePanel();

    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    void ShowPages(bool sujo, bool limpo, bool mineiro);
    std::vector<std::pair<platform::ui::Button*, platform::engine::Event<>::Token>> clicks_;
};

// A tab of the rules panel: its variant's page.
class TrucoModeInfoButton : public platform::engine::Component {
  public:
    Varnel::Games::TrucoMode _trucoMode = Varnel::Games::TrucoMode::PAULISTA_SUJO;
    platform::ui::Button* _ClickButton = nullptr;
    platform::engine::Ref<GameModeInfoView> gameModeInfoView;

    void ClickButton();
    void Start() override;
};

// The stakes lines of a mode: a win's and a loss's trophies (blackout stakes with id 0).
class GameModeDay : public platform::engine::Component {
  public:
    platform::ui::Label* infoWin = nullptr;
    platform::ui::Label* infLoss = nullptr;
    std::int32_t id = 1;

    void LoadInfo();
    void Start() override { LoadInfo(); }
};

// The rules panel and its tabs under `parent`, hidden; `entry` (optional) opens it on the player's variant.
GameModeInfoView& BuildGameModeInfo(platform::engine::World& world, platform::engine::GameObject& parent);
