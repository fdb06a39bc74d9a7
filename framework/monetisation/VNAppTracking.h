#pragma once
#include "platform/engine/Component.h"

// The tracking-consent prompt is not used on the target platform: waking and starting do nothing.
class VNAppTracking : public platform::engine::Component {};
