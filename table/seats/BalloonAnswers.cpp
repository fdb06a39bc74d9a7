/*
 * Fills a list of answer icons from the declared values of the answer enum and finds them again by
 * a linear search on the id.
 */
#include "table/seats/BalloonAnswers.h"

#include <string>

#include "platform/engine/Enum.h"
#include "table/seats/SeatArt.h"

namespace Varnel::Games {

BalloonAnswer BalloonAnswers::GetData(TrucoAnswerId id) const {
    for (const auto& answer : _answers)
        if (answer.Id == id) return answer;
    return {id, nullptr};
}

BalloonAnswers BalloonAnswers::LoadDefault(platform::engine::World& world) {
    BalloonAnswers answers;
    // The enum's own names form the paths, so renaming a value also changes which icon is loaded.
    for (const auto& entry : platform::engine::EnumTableOf<TrucoAnswerId>().Declared()) {
        auto id = static_cast<TrucoAnswerId>(entry.value);
        answers._answers.push_back(
            {id, SeatArt::Load(world, std::string(kFolder) + "/Answer-" + entry.name)});
    }
    return answers;
}

}  // namespace Varnel::Games
