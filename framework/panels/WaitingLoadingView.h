/*
 * Holds a reference to an animator and offers one switch that plays its showing or its hiding.
 */
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

// A small animated waiting indicator.
class WaitingLoadingView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> loadingAnim;

    void SetAnimator(bool active);
};
