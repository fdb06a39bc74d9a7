#pragma once

namespace platform::engine {
class Prefs;
}

// The device-local profile of someone new to the game: the placeholder nickname, avatar and colour, a
// name that may still change, no tutorial played and no tokens owed.
namespace NewcomerPrefs {
inline constexpr const char* kNickName = "Dirozezed";
void Write(platform::engine::Prefs& prefs);
}  // namespace NewcomerPrefs
