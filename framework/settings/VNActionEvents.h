#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// App-wide events through which record setters, the reward service and the daily reset ask the
// screens to refresh. Screens add their handlers when enabled and remove them when disabled.
class VNActionEvents : public platform::engine::Component {
  public:
    platform::engine::Event<> UpdateTopCurrency;
    platform::engine::Event<> OnUpdateMission;
    platform::engine::Event<> OnUpdateClub;
    platform::engine::Event<> OnUpdateDay;
    platform::engine::Event<> OnUpdateGameMode;
    platform::engine::Event<> OnUpdateCharacterMainMenu;

    void UpdateCurrencies() { UpdateTopCurrency.Invoke(); }
    void UpdateMissions() { OnUpdateMission.Invoke(); }
    void UpdateClub() { OnUpdateClub.Invoke(); }
    void UpdateDaily() { OnUpdateDay.Invoke(); }
    void UpdateGameMode() { OnUpdateGameMode.Invoke(); }
    void UpdateCharacterMainMenu() { OnUpdateCharacterMainMenu.Invoke(); }

    void Awake() override;
    void OnDestroy() override;
};
