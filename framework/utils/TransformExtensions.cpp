/*
 * Reparents a transform through its game object and clears its local placement.
 */
#include "framework/utils/TransformExtensions.h"

#include "platform/engine/GameObject.h"

namespace Varnel::Games {

void TransformExtensions::AttachTo(platform::engine::Transform& transform,
                                   platform::engine::Transform* parent) {
    transform.gameObject().SetParent(parent ? &parent->gameObject() : nullptr);
    // Comes after the parent change so that the zeroed placement is relative to the new parent.
    Zero(transform);
}

void TransformExtensions::Zero(platform::engine::Transform& transform) {
    transform.ResetLocal();
}

}  // namespace Varnel::Games
