#pragma once
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"

// The sounds the framework's own parts ask for (panel clicks, the product jingle, stopping the music).
// They go to the hub's sound service; the request event lets a developer view or a test see them.
class FrameworkSounds {
  public:
    explicit FrameworkSounds(platform::engine::World&) {}

    static constexpr const char* kClickIn = "Button_click_in";
    static constexpr const char* kClickOut = "Button_click_out";
    static constexpr const char* kJingle = "Audiobrand_feltro";
    static constexpr const char* kStopMusic = "StopMusic";

    static void Play(const std::string& sound);
    static void StopMusic();

    // Every request of the current world, by sound name (kStopMusic for the music stop).
    platform::engine::Event<const std::string&> requested;
};
