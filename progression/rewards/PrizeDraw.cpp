/*
 * Unwraps a holder's key to a number; any_cast matches exact types, so both are tried.
 */
#include "progression/rewards/PrizeDraw.h"

#include "playerdata/records/RecordEnums.h"

long long DrawKeyNumber(const GenericObject& key) {
    if (auto* v = std::any_cast<RadivuririEnum>(&key.value)) return DrawKeyNumber(*v);
    if (auto* v = std::any_cast<int>(&key.value)) return *v;
    return -1;
}
