#include "match/engine/harness/HeadlessFigure.h"

#include <algorithm>

namespace Varnel::Games::harness {

void HeadlessFigure::BeginTurn(double now, float timer) {
    turnStart_ = now;
    turnTime_ = timer * static_cast<float>(bar_) / static_cast<float>(kMaxBar);
}

// A human seat loses two segments on a time-out (never below one) and wins one back when it
// answered with at least 0.3 of its bar left.
void HeadlessFigure::EndTurn() {
    if (turnStart_ < 0 || !now_ || data_.IsBot) {
        turnStart_ = -1;
        return;
    }
    double used = *now_ - turnStart_;
    turnStart_ = -1;
    if (turnTime_ <= 0 || used >= turnTime_) {
        bar_ = std::max(1, bar_ - 2);
    } else if ((turnTime_ - used) / turnTime_ >= 0.3) {
        bar_ = std::min(kMaxBar, bar_ + 1);
    }
}

}  // namespace Varnel::Games::harness
