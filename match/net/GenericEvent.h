#pragma once
#include "platform/engine/Event.h"

namespace Varnel::BaseNetworking {

// The network layer's event type: listeners are added in code (there is no scene editor here).
template <class... A>
using GenericEvent = platform::engine::Event<A...>;

}  // namespace Varnel::BaseNetworking
