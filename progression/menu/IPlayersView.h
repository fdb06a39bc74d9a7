#pragma once
#include "framework/utils/GenericObject.h"

// A reward cell that lets the player pick which character receives it (a drink of the trophy road
// or the season road).
class ICollectorHandler {
  public:
    virtual ~ICollectorHandler() = default;
    // param: the chosen character (a RadivuririEnum); condition: the object given to ChooseDrink,
    // unchanged.
    virtual void Collect(const GenericObject& param, const GenericObject& condition) = 0;
};

// The character roster (registered as IPlayersView).
class IPlayersView {
  public:
    virtual ~IPlayersView() = default;
    // Opens the roster in its selection mode; a tap on a character closes it and calls
    // handler.Collect with that character and `condition`. Closing it otherwise calls nothing. The
    // handler must outlive the roster's selection mode.
    virtual void ChooseDrink(ICollectorHandler& handler, GenericObject condition) = 0;
    // Recounts the roster's new-character badge.
    virtual void CheckUnlockableRadivuriri() = 0;
};
