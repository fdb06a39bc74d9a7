#pragma once
#include "match/engine/IRoomScreens.h"

// The match scene's toast, menu and connection notice, through the service hub.
class RoomScreens : public Varnel::Games::IRoomScreens {
  public:
    void ShowToast(const std::string& text) override;
    void LoadMenu() override;
    void ShowConnectionLost() override;
    bool InMatchScene() const override;
};
