#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

// A television: one channel on at a time; a tap zaps to a newly drawn one (maybe the same).
class AdvertisingController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::engine::GameObject>> advertisings;
    int chanelID = 0;

    void OnTapped();
    void Start() override;

  private:
    void ShowChannel();
};

}  // namespace Varnel::Games
