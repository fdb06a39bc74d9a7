#pragma once
#include <utility>

#include "framework/hub/VNTools.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

// One handler on an event of the hub's I service. The service is held weakly, so clearing after it
// went (a newer hub replaced it) touches nothing.
template <class I, class... Args>
class HubSubscription {
  public:
    using EventOf = platform::engine::Event<Args...> I::*;

    explicit HubSubscription(EventOf event) : event_(event) {}
    HubSubscription(const HubSubscription&) = delete;
    HubSubscription& operator=(const HubSubscription&) = delete;
    ~HubSubscription() { Clear(); }

    // Subscribes to the present service, if there is one; a former subscription ends first.
    template <class Handler>
    void Add(Handler handler) {
        Clear();
        auto* service = VNTools::Get<I>();
        auto* owner = dynamic_cast<platform::engine::Component*>(service);
        if (!owner) return;
        owner_ = owner;
        token_ = (service->*event_).Add(std::move(handler));
    }
    void Clear() {
        if (auto* service = dynamic_cast<I*>(owner_.Get())) (service->*event_).Remove(token_);
        owner_ = {};
    }

  private:
    EventOf event_;
    platform::engine::Ref<platform::engine::Component> owner_;
    typename platform::engine::Event<Args...>::Token token_ = 0;
};
