#include "table/results/ResultsRecords.h"

#include "framework/hub/VNTools.h"

namespace Varnel::Games {

IPlayerRecords& ResultsRecords() {
    if (auto* records = VNTools::Get<IPlayerRecords>()) return *records;
    // Nobody's records (a table without the hub): nothing is booked.
    static IPlayerRecords nobody;
    return nobody;
}

}  // namespace Varnel::Games
