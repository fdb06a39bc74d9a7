#pragma once

namespace platform::rooms {
class Client;
}

// The app's way out. SIGTERM and SIGINT end the frame loop as the window's close does, and every
// way out then takes the same path: the room is left, and the world's shutdown writes the
// preferences and the records' last changes before the process ends.
namespace AppExit {

// True once SIGTERM or SIGINT came; the first call after it logs which.
bool StopSignalled();
// Leaves the room on the server and sends what is still queued, so that the others see the seat
// freed at once and a master's last writes are not lost with the socket.
void LeaveRoom(platform::rooms::Client& client);

}  // namespace AppExit
