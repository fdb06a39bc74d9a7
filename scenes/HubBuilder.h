#pragma once
#include "platform/engine/World.h"

class VNTools;

// Builds the service hub of the splash scene: the hub object with every app-wide service, and its
// canvas with the splash screen, the fades, the message, toast, loading overlay, achievement banner
// area and the report form. The hub keeps itself across scene loads; a new one replaces it.
class HubBuilder {
  public:
    static constexpr const char* kCanvasName = "HubCanvas";
    static VNTools& Build(platform::engine::World& world);
};
