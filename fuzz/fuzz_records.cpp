// The player's record readers over hostile stored trees: they never throw, and what they read is a
// record whose own node reads back undamaged as the same record.
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "playerdata/records/AchievementsData.h"
#include "playerdata/records/Avatar.h"
#include "playerdata/records/Currencies.h"
#include "playerdata/records/DeckBack.h"
#include "playerdata/records/DeckFront.h"
#include "playerdata/records/GameLevels.h"
#include "playerdata/records/GameUtils.h"
#include "playerdata/records/MainConfig.h"
#include "playerdata/records/OnlineStats.h"
#include "playerdata/records/PendingRewards.h"
#include "playerdata/records/PreferencesData.h"
#include "playerdata/records/Radivuriri.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/TrophyCharge.h"
#include "playerdata/records/TrophyRoadData.h"
#include "playerdata/records/User.h"
#include "playerdata/records/WonsGameRewards.h"
#include "playerdata/records/WorldLevels.h"

namespace {
template <class R>
void RoundTrip(const Json& tree) {
    bool damaged = false;
    auto record = R::FromJson(tree, damaged);
    auto node = record.ToJson();
    bool again = false;
    auto back = R::FromJson(node, again);
    FUZZ_CHECK(!again);
    FUZZ_CHECK(back.ToJson() == node);
}

using Check = void (*)(const Json&);
constexpr Check kChecks[] = {
    RoundTrip<AchievementsData>, RoundTrip<Avatar>,         RoundTrip<Currencies>,      RoundTrip<DeckBack>,
    RoundTrip<DeckFront>,        RoundTrip<GameLevels>,     RoundTrip<GameUtils>,       RoundTrip<MainConfig>,
    RoundTrip<OnlineStats>,      RoundTrip<PendingRewards>, RoundTrip<PreferencesData>, RoundTrip<Radivuriri>,
    RoundTrip<Season>,           RoundTrip<TrophyCharge>,   RoundTrip<TrophyRoadData>,  RoundTrip<User>,
    RoundTrip<WonsGameRewards>,  RoundTrip<WorldLevels>,
};
}  // namespace

FUZZ_QUIET_LOG()

// The first byte picks the record; the rest is its node as JSON text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto tree = Json::parse(data + 1, data + size, nullptr, false);
    if (tree.is_discarded()) return 0;
    kChecks[data[0] % std::size(kChecks)](tree);
    return 0;
}
