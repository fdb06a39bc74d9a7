#pragma once
#include "platform/engine/Component.h"

namespace Varnel::BaseNetworking {

// A host for the network services' routines that survives scene loads.
class RoutineExecutor : public platform::engine::Component {
public:
    // The current world's host: one found among the loaded objects, or a new one on an object of
    // its own that survives scene loads.
    static RoutineExecutor* Instance();
};

}  // namespace Varnel::BaseNetworking
