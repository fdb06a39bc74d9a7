#pragma once

// Starts the game over from the splash screen with a fresh hub (the splash screen's reload button for
// a start that got stuck). The scene flow answers it.
class IGameReset {
  public:
    virtual ~IGameReset() = default;
    virtual void ResetGame() = 0;
};
