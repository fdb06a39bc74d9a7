#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

class PlayerVoiceView;

// The character's voice list ("VOZES"), shut until the character detail screen opens it through
// IVoiceList; it has no button of its own.
PlayerVoiceView* BuildMenuVoices(platform::engine::World& world, platform::engine::GameObject& content);
