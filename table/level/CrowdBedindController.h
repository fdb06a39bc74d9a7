#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class Sprite;
}

namespace Varnel::Games {

class CrowdController;

// The crowd behind the table: each place is taken (eight times in ten) by a drawn face.
class CrowdBedindController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<CrowdController>> crowdsController;
    std::vector<std::shared_ptr<platform::render::Sprite>> crowds;

    void Start() override;
};

}  // namespace Varnel::Games
