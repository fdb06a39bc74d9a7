#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace platform::engine {

Transform* Transform::parent() const {
    auto* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Matrix4 Transform::LocalToWorld() const {
    auto local = LocalMatrix();
    auto* p = parent();
    return p ? p->LocalToWorld() * local : local;
}

Vector3 Transform::position() const {
    auto* p = parent();
    return p ? p->LocalToWorld().MultiplyPoint(position_) : position_;
}

void Transform::setPosition(Vector3 world) {
    auto* p = parent();
    if (!p) {
        position_ = world;
        return;
    }
    Matrix4 inverse;
    if (p->LocalToWorld().TryInverse(inverse)) {
        position_ = inverse.MultiplyPoint(world);
    } else {
        // A parent scaled to 0 maps everything to one point: keep the offset from that point.
        position_ = world - p->position();
    }
}

Vector3 Transform::lossyScale() const {
    auto* p = parent();
    if (!p) return scale_;
    auto ps = p->lossyScale();
    return {ps.x * scale_.x, ps.y * scale_.y, ps.z * scale_.z};
}

bool Transform::IsMirrored() const {
    auto m = LocalToWorld();
    // The x axis points left in world space: drawn flipped.
    return m.m[0] < 0;
}

}  // namespace platform::engine
