#pragma once
#include <string>

#include "playerdata/records/RecordEnums.h"

// What the voice list borrows from the character detail screen, which opens it: the character shown
// there, its figure (speaking mouth, drawing order) and its balloon.
class IVoiceListHost {
  public:
    virtual ~IVoiceListHost() = default;
    virtual RadivuririEnum ShownCharacter() const = 0;
    // Shows `text` in the detail screen's balloon for `seconds`, replacing the one in progress.
    virtual void ActiveBalloon(const std::string& text, float seconds) = 0;
    // Runs the figure's speaking mouth for `seconds`.
    virtual void PlayAnimSpeak(float seconds) = 0;
    // The figure's base drawing order: in front of the voice list while it is open, back after.
    virtual void SetCharacterNumberLayer(int order) = 0;
};

// The voice list (registered as IVoiceList by its screen).
class IVoiceList {
  public:
    virtual ~IVoiceList() = default;
    // Lists the voice lines of host.ShownCharacter(); the host must outlive the open list.
    virtual void Open(IVoiceListHost& host) = 0;
};
