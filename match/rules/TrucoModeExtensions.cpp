/*
 * Answers two scoring questions for a mode: what a hand is worth at a stake, from a fixed table,
 * and which score is match point, from a plain rule.
 */
#include "match/rules/TrucoModeExtensions.h"

#include <cassert>

#include "platform/engine/Log.h"

namespace Varnel::Games {

const std::map<TrucoMode, std::array<int, 5>>& TrucoModeExtensions::PointValues() {
    // Built on the first call and shared by all later ones. A row's columns follow the values of
    // TurnPoints, 0 to 4, so both orders must change together.
    static const std::map<TrucoMode, std::array<int, 5>> values{
        {TrucoMode::PAULISTA_SUJO, {1, 3, 6, 9, 12}},
        {TrucoMode::PAULISTA_LIMPO, {1, 3, 6, 9, 12}},
        {TrucoMode::MINEIRO, {2, 4, 6, 10, 12}},
    };
    return values;
}

int TrucoModeExtensions::GetValue(TrucoMode mode, TurnPoints points) {
    auto& values = PointValues();
    auto row = values.find(mode);
    auto index = static_cast<int>(points);
    // The missing row has to be tested first, since row->second cannot be read at end(). The index
    // is tested because an enum cast from a raw number can hold any value of its type.
    if (row == values.end() || index < 0 || index >= static_cast<int>(row->second.size())) {
        // Logged ahead of the assert, so the mode and stake are on record before a debug build
        // stops.
        platform::engine::Log::Error("TrucoModeExtensions.GetValue: no hand value for mode {} at stake {}",
                                     platform::engine::EnumToString(mode),
                                     platform::engine::EnumToString(points));
        assert(!"TrucoModeExtensions.GetValue: no hand value for this mode and stake");
        return 0;
    }
    // MINEIRO at TRIPLE reads index 3 and yields 10.
    return row->second[static_cast<std::size_t>(index)];
}

int TrucoModeExtensions::GetMatchPointValue(TrucoMode mode) {
    return mode == TrucoMode::MINEIRO ? 10 : 11;
}

}  // namespace Varnel::Games
