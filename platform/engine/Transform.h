#pragma once
#include "platform/engine/Math.h"

namespace platform::engine {

class GameObject;

// Local position, Euler rotation (degrees) and scale of an object, relative to its parent.
// A scale of 0 on any axis is allowed; world-to-local conversions then fall back gracefully.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition() const { return position_; }
    Vector3 localEulerAngles() const { return rotation_; }
    Vector3 localScale() const { return scale_; }
    void setLocalPosition(Vector3 p) { position_ = p; }
    void setLocalEulerAngles(Vector3 e) { rotation_ = e; }
    void setLocalScale(Vector3 s) { scale_ = s; }
    void ResetLocal() {
        position_ = {};
        rotation_ = {};
    }

    Matrix4 LocalMatrix() const { return Matrix4::TRS(position_, rotation_, scale_); }
    Matrix4 LocalToWorld() const;
    Vector3 position() const;
    void setPosition(Vector3 world);
    // Scale in world space, axis by axis (rotations ignored), as a 2D scene needs.
    Vector3 lossyScale() const;
    // Whether the figure is seen from behind (yaw of 180° in the chain), so it is drawn mirrored.
    bool IsMirrored() const;

  private:
    GameObject& owner_;
    Vector3 position_{};
    Vector3 rotation_{};
    Vector3 scale_{1, 1, 1};
};

}  // namespace platform::engine
