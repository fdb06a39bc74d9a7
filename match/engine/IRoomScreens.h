#pragma once
#include <string>

namespace Varnel::Games {

// The screens the room manager sends the player to: the toast, the menu and the connection message.
// The match scene implements it; without one the room manager only logs.
class IRoomScreens {
  public:
    virtual ~IRoomScreens() = default;

    virtual void ShowToast(const std::string& text) = 0;
    virtual void LoadMenu() = 0;
    // The connection was lost: the menu, and the connection message on it.
    virtual void ShowConnectionLost() = 0;
    // The match scene is the active one.
    virtual bool InMatchScene() const = 0;
};

}  // namespace Varnel::Games
