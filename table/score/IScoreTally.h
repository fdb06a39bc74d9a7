#pragma once

namespace Varnel::Games {

// What the score display drives of the match's experience tally.
class IScoreTally {
  public:
    virtual ~IScoreTally() = default;
    // A new game: every seat's tally starts again.
    virtual void InitializedPoints() = 0;
    // A hand ended: its gains are shown.
    virtual void StartAnimationPoints() = 0;
};

// The results screen the score display opens at the end of the match; it settles the match once,
// whichever call comes first.
class IEndGameView {
  public:
    virtual ~IEndGameView() = default;
    virtual void StartEndGame(bool won) = 0;
};

}  // namespace Varnel::Games
