#include "framework/hub/FrameworkSounds.h"

#include "framework/hub/VNTools.h"

namespace {

FrameworkSounds* Current() {
    auto* world = platform::engine::World::Current();
    return world ? &world->Service<FrameworkSounds>() : nullptr;
}

}  // namespace

// The sound service joins here: Play(name) becomes VNTools::Sound()->Play(<the Sound value of that
// name>) and StopMusic VNTools::Sound()->StopMusic(), each behind a null check.
void FrameworkSounds::Play(const std::string& sound) {
    if (auto* self = Current()) self->requested.Invoke(sound);
}

void FrameworkSounds::StopMusic() {
    if (auto* self = Current()) self->requested.Invoke(kStopMusic);
}
