/*
 * Accepts the broken-screen call and does nothing with either player.
 */
#include "table/presentation/LevelVisuals.h"

namespace Varnel::Games {

void LevelVisuals::BrokenScreen(NetTrucoPlayer*, NetTrucoPlayer*) {}

}  // namespace Varnel::Games
