/*
 * Turns a stop signal into a check that can be repeated and logs only once, and leaves an online
 * room by queueing the departure before flushing it.
 */
#include "AppExit.h"

#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"

namespace AppExit {

bool StopSignalled() {
    static bool logged = false;
    const int signal = platform::engine::ExitSignals::StopSignal();
    if (signal == 0) return false;
    if (!logged) platform::engine::Log::Info("stopping on signal {}", signal);
    logged = true;
    return true;
}

void LeaveRoom(platform::rooms::Client& client) {
    // The offline room lives in this process and goes with it.
    if (client.offline() || !client.inRoom()) return;
    // Logged before leaving, while the client still has a current room to name.
    platform::engine::Log::Info("leaving room {}", client.currentRoom()->name());
    client.LeaveRoom();
    client.Flush();
}

}  // namespace AppExit
