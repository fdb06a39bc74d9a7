/*
 * Takes operator updates over a Unix domain socket and answers each connection with one reply.
 * Accepting, reading and writing run as asio handlers on io, while the update itself goes through
 * runOnStore and its result is posted back, so the socket is used only from io. SendUpdate is the
 * other end: a blocking client with an io_context of its own.
 */
#include "platform/backend/BackendAdminDoor.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Frame.h"

namespace platform::backend {

using engine::Log;

// Owned jointly by the handlers in flight. When a handler returns without starting another
// operation, the last reference goes and the socket closes with it.
struct BackendAdminDoor::AdminConnection {
    explicit AdminConnection(asio::local::stream_protocol::socket s) : socket(std::move(s)) {}
    asio::local::stream_protocol::socket socket;
    rooms::FrameDecoder decoder{wire::kMaxFrame};
    std::array<std::uint8_t, 16384> buffer{};
    // Keeps the encoded answer alive until async_write has finished, since asio does not copy the
    // bytes.
    rooms::SharedFrame reply;
};

BackendAdminDoor::BackendAdminDoor(asio::io_context& i, RunOnStore r, Apply a)
    : io(i), runOnStore(std::move(r)), apply(std::move(a)) {}

BackendAdminDoor::~BackendAdminDoor() {
    Close();
}

// Reports a failed open, bind or listen by exception. The old socket file must go first, because
// bind fails on a path that already exists.
void BackendAdminDoor::Open(const std::filesystem::path& path) {
    adminPath = path;
    std::error_code removed;
    std::filesystem::remove(adminPath, removed);  // left by a killed server
    admin.emplace(io);
    asio::local::stream_protocol::endpoint adminEndpoint(adminPath.string());
    admin->open(adminEndpoint.protocol());
    admin->bind(adminEndpoint);
    // The mode is narrowed between bind and listen, as no client can connect before the socket
    // listens.
    std::filesystem::permissions(
        adminPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, removed);
    admin->listen();
    AcceptAdmin();
}

void BackendAdminDoor::Close() {
    // The engaged optional marks the door as open, so a second Close does not remove a socket file
    // that has since been made at the same path.
    if (!admin) return;
    admin.reset();
    std::error_code ec;
    std::filesystem::remove(adminPath, ec);
}

void BackendAdminDoor::AcceptAdmin() {
    admin->async_accept([this](std::error_code ec, asio::local::stream_protocol::socket socket) {
        if (ec) {
            // Close cancels the waiting accept, which arrives here with an error and admin empty,
            // and the loop ends. After other errors accepting goes on.
            if (admin && admin->is_open()) AcceptAdmin();
            return;
        }
        // The kernel supplies the peer's uid. With the server running as uid 1000, peers 1000 and
        // 0 pass and 1001 is turned away; its socket closes when the handler returns.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            (peer.uid != geteuid() && peer.uid != 0)) {
            Log::Warning("backend server: an admin connection of another user was refused");
            return AcceptAdmin();
        }
        auto conn = std::make_shared<AdminConnection>(std::move(socket));
        ReadAdmin(conn);
        AcceptAdmin();
    });
}

// Reads until the decoder holds one whole frame, which may take several chunks. A read error or
// bytes the decoder rejects end the connection without an answer.
void BackendAdminDoor::ReadAdmin(const std::shared_ptr<AdminConnection>& a) {
    a->socket.async_read_some(asio::buffer(a->buffer), [this, a](std::error_code ec, std::size_t n) {
        if (ec || !a->decoder.Feed(std::span(a->buffer.data(), n))) return;
        auto frame = a->decoder.Next();
        if (!frame) return ReadAdmin(a);
        auto body = wire::ParseBody(frame->body);
        UpdateMap values;
        // A body that is unreadable, or whose values are missing, not an object or empty, leaves
        // the list empty, which is answered below as a malformed request.
        if (body && body->contains("values") && (*body)["values"].is_object())
            for (auto& [path, value] : (*body)["values"].items()) values.emplace_back(path, value);
        runOnStore([this, a, values = std::move(values)] {
            std::optional<std::string> error =
                values.empty() ? std::optional<std::string>("malformed admin request") : apply(values);
            auto reply = error ? wire::MakeFrame(wire::kFail, wire::EncodeFailure({*error, {{1, *error}}}))
                               : wire::MakeFrame(wire::kOk, Json::object());
            if (!error) Log::Info("backend server: an operator update of {} paths applied", values.size());
            asio::post(io, [a, reply] {
                a->reply = reply;
                asio::async_write(a->socket, asio::buffer(*a->reply), [a](std::error_code, std::size_t) {
                    std::error_code e;
                    a->socket.close(e);
                });
            });
        });
    });
}

std::optional<std::string> BackendAdminDoor::SendUpdate(const std::filesystem::path& path,
                                                        const UpdateMap& values) {
    try {
        asio::io_context io;
        asio::local::stream_protocol::socket socket(io);
        socket.connect(asio::local::stream_protocol::endpoint(path.string()));
        Json map = Json::object();
        // The JSON object keeps one value per path, so if a path occurs twice in the list the
        // later value is sent.
        for (auto& [p, value] : values) map[p] = value;
        auto frame = wire::MakeFrame(wire::kRequest, {{"id", 1}, {"op", "Update"}, {"values", map}});
        asio::write(socket, asio::buffer(*frame));
        rooms::FrameDecoder decoder(wire::kMaxFrame);
        std::array<std::uint8_t, 4096> buffer{};
        for (;;) {
            // Throws when the server closes without answering, so the loop ends in the catch below
            // and the caller gets the text of the error.
            std::size_t n = socket.read_some(asio::buffer(buffer));
            if (!decoder.Feed(std::span(buffer.data(), n)))
                return std::string("malformed answer from the server");
            if (auto reply = decoder.Next()) {
                if (reply->opcode == wire::kOk) return std::nullopt;
                auto body = wire::ParseBody(reply->body);
                return body ? wire::DecodeFailure(*body).message : std::string("refused");
            }
        }
    } catch (const std::exception& e) {
        return std::string("no backend server answers on ") + path.string() + ": " + e.what();
    }
}

}  // namespace platform::backend
