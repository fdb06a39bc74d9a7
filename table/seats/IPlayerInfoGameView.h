#pragma once
#include "match/net/UserData.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// The in-match player information that a seat's name plate feeds and opens.
class IPlayerInfoGameView {
  public:
    virtual ~IPlayerInfoGameView() = default;
    virtual void CreateInfo(const UserData& data, int index) = 0;
    virtual void OpenPlayer(int index, platform::render::SpriteRenderer* avatar) = 0;
};

}  // namespace Varnel::Games
