#pragma once
#include "platform/engine/Component.h"

// Marks the menu's interface root; it has no behaviour of its own.
class MenuUI : public platform::engine::Component {};
