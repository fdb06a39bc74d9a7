#pragma once
#include <concepts>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// What every request payload carries.
template <class T>
concept IRequestData = requires(T& data) {
    { data.Timer } -> std::convertible_to<float>;
    { data.Mode } -> std::convertible_to<TrucoMode>;
    { data.TurnCard } -> std::convertible_to<CardData>;
    { data.Points } -> std::convertible_to<TurnPoints>;
};

}  // namespace Varnel::Games
