#pragma once
#include <asio.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/Database.h"

namespace platform::backend {

// The operators' door of the backend server: a Unix socket in the data folder, user-only and never
// on the network. One request per connection, answered, then closed. Only the server's own user may
// connect: the socket lives in the user-only data folder and the peer's uid is checked too.
class BackendAdminDoor {
  public:
    // Applies an update on the store thread and gives back nullopt when applied, else why not.
    using Apply = std::function<std::optional<std::string>(const UpdateMap&)>;
    using RunOnStore = std::function<void(std::function<void()>)>;

    BackendAdminDoor(asio::io_context& io, RunOnStore runOnStore, Apply apply);
    ~BackendAdminDoor();

    // Binds the socket at `path` (one left by a killed server is replaced) and accepts on `io`.
    void Open(const std::filesystem::path& path);
    void Close();

    // Sends one update to the door at `path`; nullopt when it was applied, else why not.
    static std::optional<std::string> SendUpdate(const std::filesystem::path& path, const UpdateMap& values);

  private:
    struct AdminConnection;
    void AcceptAdmin();
    void ReadAdmin(const std::shared_ptr<AdminConnection>& a);

    asio::io_context& io;
    RunOnStore runOnStore;
    Apply apply;
    std::optional<asio::local::stream_protocol::acceptor> admin;
    std::filesystem::path adminPath;
};

}  // namespace platform::backend
