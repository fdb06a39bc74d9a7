#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Varnel::Games {

// A board that lights one of its pieces at a time, now and then.
class HomeAdsBoard : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::engine::GameObject>> mouth;

    void SetJewelry();
    void Start() override;

  private:
    platform::engine::Routine SetJewelryRoutine();
};

}  // namespace Varnel::Games
