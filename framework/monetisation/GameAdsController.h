#pragma once
#include "platform/engine/Component.h"

class IRemoteValues;

// The match scene's banner switch: a bottom banner when the scene starts, if "Banner_Game" says so.
class GameAdsController : public platform::engine::Component {
  public:
    static bool BannerWanted(const IRemoteValues* remote);
    void Start() override;
};
