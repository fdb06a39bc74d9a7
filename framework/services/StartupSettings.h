#pragma once
#include <string>

#include "platform/engine/World.h"

// The start-up chain's settings of one world; the app fills them from its command line.
struct StartupSettings {
    explicit StartupSettings(platform::engine::World&) {}
    // The connectivity probe's page; empty: the device's clock answers.
    std::string probeUrl;
};
