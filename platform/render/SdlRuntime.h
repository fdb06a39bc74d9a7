#pragma once

namespace platform::render {

// Process-wide SDL_image and SDL_ttf set-up, done once on first use and kept until exit (fonts and
// textures may outlive any one world).
void EnsureImageLibrary();
// False (logged once) when SDL_ttf cannot start.
bool EnsureFontLibrary();

}  // namespace platform::render
