#pragma once
#include <string>
#include <vector>

#include "menus/dev/MasterViews.h"
#include "platform/rooms/ClientCallbacks.h"

namespace platform::ui {
class Dropdown;
}
namespace Varnel::Games {
class LevelController;
}
class SliderAnimVN;

// The developer test panel's level and slider test: the bar at two fixed points, two scenery
// levels to switch between and a blackout over the opened one.
class TestController : public MasterPanel {
  public:
    int currentExp = 120;
    int expToReceive = 300;
    std::vector<int> requiredExp = {200, 400, 600, 800};
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<SliderAnimVN> _Slider;
    platform::engine::Ref<platform::ui::Label> _ExpText;
    platform::engine::Ref<platform::ui::Button> _Level1Button, _Level2Button, _BlackoutButton;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> levelsObj;
    platform::engine::Ref<platform::engine::GameObject> _Blackout;
    platform::engine::Ref<Varnel::Games::LevelController> openedLevel;
    platform::engine::Ref<platform::ui::Button> _LoadEffectButton, _ShowEffectButton, _HideEffectButton;
    platform::engine::Ref<platform::ui::Dropdown> _EffectDropdown;
    bool IsLoadedEffect = false;

    // The bar and its text at currentExp of requiredExp[index] (the last entry past the end).
    void ShowExperience(int index);
    void Click();
    // Shows the level object whose level has this id, hides the others.
    void OpenLevel(int id);
    void ToggleBlackout();

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token levelUpToken_ = 0;
};

// The room service's property test: listens to the room client and keeps the room's "players"
// list while this client is the master.
class TestRoomProperties : public platform::engine::Component, public platform::rooms::ClientCallbacks {
  public:
    std::string AppId;
    std::string Region = "sa";
    // The scene's first rich text.
    platform::engine::Ref<platform::ui::Label> _Text;

    void Start() override;
    void OnDestroy() override;

    void OnConnected() override;
    void OnPlayerEnteredRoom(platform::rooms::Player& player) override;
    void OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>& rooms) override;

  private:
    bool listening_ = false;
};
