#pragma once

// The menu's way into the lobby (registered as ILobbyEntry by the lobby while the menu lives); the
// home's rooms button calls it and tolerates its absence.
class ILobbyEntry {
  public:
    virtual ~ILobbyEntry() = default;
    // Opens the room browser.
    virtual void OpenLobby() = 0;
};
