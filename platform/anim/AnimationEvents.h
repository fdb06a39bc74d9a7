#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace platform::anim {

// The receivers of animation events on one object: a clip event names a function and carries a
// string; every receiver registered under that name gets the string.
class AnimationEventReceivers : public engine::Component {
  public:
    using Handler = std::function<void(const std::string&)>;

    // `owner` (when given) drops the receiver once the owner is destroyed, so a component may
    // register a handler that captures itself.
    std::uint64_t Add(std::string function, Handler handler, engine::Component* owner = nullptr);
    void Remove(std::uint64_t id);
    // Calls the live receivers of `function` in the order added; false when there is none.
    bool Send(const std::string& function, const std::string& argument);
    bool Has(const std::string& function) const;

    // Adds a receiver on `object`, creating its registry when needed.
    static std::uint64_t On(engine::GameObject& object, std::string function, Handler handler,
                            engine::Component* owner = nullptr);

  private:
    struct Entry {
        std::uint64_t id;
        std::string function;
        Handler handler;
        bool owned;
        engine::Ref<engine::Component> owner;
    };
    bool Live(const Entry& e) const { return e.handler && (!e.owned || e.owner); }
    std::vector<Entry> entries_;
    std::uint64_t next_ = 0;
};

}  // namespace platform::anim
