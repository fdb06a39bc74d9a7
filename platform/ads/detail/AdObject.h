#pragma once
#include <functional>
#include <memory>

#include "platform/ads/detail/Core.h"

namespace platform::ads::detail {

// What every ad shares: a weak link to its service and a way to raise events from the frame.
class AdObject : public std::enable_shared_from_this<AdObject> {
  public:
    virtual ~AdObject() = default;
    bool destroyed() const { return destroyed_; }

  protected:
    explicit AdObject(std::weak_ptr<Core> core) : core_(std::move(core)) {}

    // Runs `fn` after `seconds` from the frame, unless the ad was destroyed or dropped by then.
    void Later(double seconds, std::function<void()> fn) {
        auto core = core_.lock();
        if (!core) return;
        std::weak_ptr<AdObject> self = weak_from_this();
        core->After(seconds, [self, fn = std::move(fn)] {
            auto me = self.lock();
            if (me && !me->destroyed_) fn();
        });
    }
    void RemovePanel(std::uint64_t& id) {
        if (id == 0) return;
        if (auto core = core_.lock()) core->RemovePanel(id);
        id = 0;
    }

    std::weak_ptr<Core> core_;
    bool destroyed_ = false;
};

}  // namespace platform::ads::detail
