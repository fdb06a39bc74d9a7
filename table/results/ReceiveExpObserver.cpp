/*
 * Turns an animation event into one SetText call, or nothing without a panel.
 */
#include "table/results/ReceiveExpObserver.h"

#include "table/results/PointsExpPanel.h"

namespace Varnel::Games {

void ReceiveExpObserver::AlertObservers() {
    if (auto* panel = pointsExpPanel.Get()) panel->SetText();
}

}  // namespace Varnel::Games
