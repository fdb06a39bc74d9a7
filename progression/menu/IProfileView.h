#pragma once
#include <string>

namespace platform::engine {
class GameObject;
}

// The profile screens' way in for other screens: the ranking's rows, the menu's avatar buttons.
class IProfileView {
  public:
    virtual ~IProfileView() = default;
    // The small player balloon for the account `uid`, attached to `anchor` (a row); a second call for the
    // same anchor closes it. The own account gets the balloon's "you" answer instead.
    virtual void OpenBalloon(const std::string& uid, platform::engine::GameObject& anchor) = 0;
    // The profile panel of `uid` (the own one when it is the signed-in account).
    virtual void OpenProfile(const std::string& uid) = 0;
};
