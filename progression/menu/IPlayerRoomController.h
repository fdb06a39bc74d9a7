#pragma once

// The quick match of the menu (registered as IPlayerRoomController by the menu that owns it). Without
// one the world map offers only its offline play.
class IPlayerRoomController {
  public:
    virtual ~IPlayerRoomController() = default;
    // Starts the quick match with the modes of MainConfig.
    virtual void PlayButton() = 0;
    // The list of rooms to join follows the modes of MainConfig again.
    virtual void JoinRoomSetup() = 0;
};
