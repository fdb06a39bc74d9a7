#include "table/results/ResultsRecords.h"

#include "framework/hub/VNTools.h"

namespace Varnel::Games {

namespace {
class LocalOnlyRecords : public IPlayerRecords {
  public:
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
};
}  // namespace

IPlayerRecords& ResultsRecords() {
    if (auto* records = VNTools::Get<IPlayerRecords>()) return *records;
    static LocalOnlyRecords local;
    return local;
}

}  // namespace Varnel::Games
