#pragma once
#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"

namespace Varnel::Games {

// Stands in for the in-match tutorial until its overlay is built: it holds the running tutorial and
// its step, which the local controls consult, and counts the calls they make into it.
class TutorialView : public platform::engine::Component {
  public:
    KindOfTutorial kindOfTutorial = KindOfTutorial::none;
    int tutorialIndex = 0;

    bool InTutorial() const { return kindOfTutorial != KindOfTutorial::none; }
    // A dealt card reached the local hand.
    void StartFirstTutorial() { ++startCalls; }
    // The local player answered a move, or released a covered card at step 10.
    void Continue01() { ++continueCalls; }

    int startCalls = 0;
    int continueCalls = 0;
};

}  // namespace Varnel::Games
