#pragma once
#include "platform/engine/Enum.h"

VN_ENUM(DeveloperVolume, int, Music = 0, Effects = 1, Voice = 2)

// What the developer panel asks of the sound, settings and achievement-banner services. Each call
// goes to its service on the hub and does nothing while that service is absent.
class DeveloperServices {
  public:
    static float GetVolume(DeveloperVolume kind);
    static void SetVolume(DeveloperVolume kind, float value);
    // Cross-fades to the next music track.
    static void PlayNextMusic();
    // Queues the achievement banner number `index` (0, 1, 2).
    static void SendAchievementBanner(int index);
};
