/*
 * Keeps the charge count and the collect flag in memory, and sends the changed field when the link
 * allows writing.
 */
#include "playerdata/records/TrophyCharge.h"

#include "playerdata/records/Saturate.h"

void TrophyCharge::SetAmount(std::int32_t value) {
    // A negative value takes charges away, and the sum stops at the int32 bounds instead of
    // wrapping.
    Charges = SaturatingAdd(Charges, value);
    if (!link_.CanWrite()) return;
    link_.Send("TrophyCharge/SetAmount saved.", {{"TrophyCharge/Charges", Charges}});
}

void TrophyCharge::SetCanCollect(bool value) {
    RewardCollect = value;
    if (!link_.CanWrite()) return;
    link_.Send("TrophyCharge/SetCanCollect saved.", {{"TrophyCharge/RewardCollect", RewardCollect}});
}

Json TrophyCharge::ToJson() const {
    return {{"Charges", Charges}, {"RewardCollect", RewardCollect}};
}

TrophyCharge TrophyCharge::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Int("Charges"), r.Bool("RewardCollect")};
}
