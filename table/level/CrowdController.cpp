/*
 * Sets up one crowd member's depth and animation speed, and looks up the hat that goes with a
 * sprite name. StartAnim starts a repeating timer that calls RandAnim; the two hat lookups match
 * the name they are given and don't read spriteName.
 */
#include "table/level/CrowdController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void CrowdController::StartAnim(float depth) {
    auto p = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, depth});
    float first = static_cast<float>(ambience::WholeNumber(*this, 1, 19));
    float every = static_cast<float>(ambience::WholeNumber(*this, 20, 39));
    InvokeRepeating([this] { RandAnim(); }, first, every);
}

void CrowdController::RandAnim() {
    // Whole tenths: a draw of 5 gives speed 0.5, a draw of 15 gives 1.5.
    if (anim) anim->setSpeed(static_cast<float>(ambience::WholeNumber(*this, 5, 19)) / 10.0f);
}

int CrowdController::HatIndex(const std::string& name) {
    // Indexed by the sprite's number minus one, so CrowdBehind04 gives 2, while CrowdBehind02 and
    // CrowdBehind03 share 0.
    static constexpr int kHats[6] = {1, 0, 0, 2, 3, 4};
    for (int i = 0; i < 6; ++i)
        if (name == "CrowdBehind0" + std::to_string(i + 1)) return kHats[i];
    return 4;
}

platform::engine::Vector3 CrowdController::PositionHat(const std::string& name) const {
    const platform::engine::Vector3* hats[6] = {&CrowdBehind01Hat, &CrowdBehind02Hat, &CrowdBehind03Hat,
                                                &CrowdBehind04Hat, &CrowdBehind05Hat, &CrowdBehind06Hat};
    for (int i = 0; i < 6; ++i)
        if (name == "CrowdBehind0" + std::to_string(i + 1)) return *hats[i];
    // An unmatched name gets the zero vector, with no error.
    return {};
}

}  // namespace Varnel::Games
