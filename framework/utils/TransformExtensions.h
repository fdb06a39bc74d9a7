#pragma once
#include "platform/engine/Transform.h"

namespace Varnel::Games {

class TransformExtensions {
  public:
    // Makes `parent` the transform's parent (null: a root), then Zero.
    static void AttachTo(platform::engine::Transform& transform, platform::engine::Transform* parent);
    // Local position (0, 0, 0) and no local rotation; the scale stays as it is.
    static void Zero(platform::engine::Transform& transform);
};

}  // namespace Varnel::Games
