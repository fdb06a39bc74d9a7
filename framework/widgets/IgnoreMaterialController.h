#pragma once
#include "platform/engine/Component.h"

// Marks an image where a panel's grayscale switch stops: it and everything after it keep their look.
class IgnoreMaterialController : public platform::engine::Component {};
