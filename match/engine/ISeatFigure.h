#pragma once
#include <string>

#include "match/engine/EngineEnums.h"
#include "match/net/UserData.h"

namespace Varnel::Games {

// What the match engine uses of the character figure that shows a seat at one table position,
// with its name plate (turn-timer segments) and balloon. The table presentation implements it.
class ISeatFigure {
  public:
    virtual ~ISeatFigure() = default;

    // Table position on this client: 0 the local player's place, 2 opposite, 1 and 3 the sides.
    virtual int Index() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual void SetVisible(bool visible) = 0;

    // The record the figure shows.
    virtual const UserData& Data() const = 0;
    // Shows the record: figure, name plate and avatar.
    virtual void Init(const UserData& data) = 0;

    // Turn-timer segments of the name plate.
    virtual int BarCount() const = 0;
    virtual void SetBarCount(int count) = 0;
    virtual int MaxBar() const = 0;
    // The seat's move ended: the plate's timer stops.
    virtual void EndTurn() = 0;

    virtual void SendStickerSignal(StickersSignal signal) = 0;
    virtual void ShowBalloonText(const std::string& text, float seconds) = 0;
    virtual void ShowOkBalloon() = 0;
    virtual void PlayVoice(VoiceClip clip, int index) = 0;
};

}  // namespace Varnel::Games
