#pragma once
#include <cstdint>
#include <memory>

#include "platform/anim/Clip.h"
#include "platform/engine/Component.h"

namespace platform::anim {

// Plays one keyframed clip on its object, advanced on game time in FramePhase::Animate. Curve
// paths are relative to this object. A new Play replaces the clip; Stop keeps the pose; the clip
// stops when the component or its object is disabled.
class ClipPlayer : public engine::Component {
  public:
    // Starts `clip` at `time` seconds and puts the object in that pose at once.
    void Play(std::shared_ptr<const Clip> clip, float time = 0);
    void Stop();
    // Puts the object in the current clip's pose at `time` (nothing without a clip).
    void Sample(float time);

    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    const std::shared_ptr<const Clip>& clip() const { return clip_; }

    void Tick(float dt);

  protected:
    void Awake() override;
    void OnDisable() override { Stop(); }

  private:
    void Register();

    std::shared_ptr<const Clip> clip_;
    float time_ = 0;
    bool playing_ = false;
    bool registered_ = false;
};

}  // namespace platform::anim
