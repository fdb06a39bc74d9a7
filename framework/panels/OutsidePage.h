#pragma once
#include <string>

namespace platform::engine {
class World;
}

// Opens a web page outside the app. Only an https address without blanks or quotes goes to the
// system's opener, so a setting cannot start anything else. A headless world opens nothing; the
// address is still kept as the last one opened. False when refused or when nothing opened it.
bool OpenOutsidePage(platform::engine::World& world, const std::string& url);
// The address last handed on (or kept, headless) in this world; "" before any.
const std::string& LastOutsidePage(platform::engine::World& world);
