#pragma once

// The decks screen, as the progression screens refresh it (registered as IDecksView).
class IDecksView {
  public:
    virtual ~IDecksView() = default;
    // Recounts the decks screen's new-deck badge.
    virtual void CheckUnlockableDecks() = 0;
};
