#pragma once
#include <memory>
#include <vector>

#include "match/engine/AnswerIds.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// One answer kind and the icon a balloon shows for it.
struct BalloonAnswer {
    TrucoAnswerId Id = TrucoAnswerId::DECLINE;
    std::shared_ptr<platform::render::Sprite> Icon;
};

// The answer icons of the seat balloons.
class BalloonAnswers {
  public:
    // Where the icons live: "<folder>/Answer-<answer name>".
    static constexpr const char* kFolder = "Balloon";

    std::vector<BalloonAnswer> _answers;

    // The first record of that id, or an empty record (no icon) when none has it.
    BalloonAnswer GetData(TrucoAnswerId id) const;

    // One record per answer kind, icons read from the packaged resources of `world`.
    static BalloonAnswers LoadDefault(platform::engine::World& world);
};

}  // namespace Varnel::Games
