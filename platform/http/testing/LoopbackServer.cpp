#include "platform/http/testing/LoopbackServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/engine/testing/WaitUntil.h"

namespace platform::http::testing {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    server_->Get("/date", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
        res.set_content("hello", "text/plain");
    });
    server_->Post("/form", [](const httplib::Request& req, httplib::Response& res) {
        std::string out = "type=" + req.get_header_value("Content-Type") + ";";
        for (auto& [name, value] : req.params) out += name + "=" + value + ";";
        res.set_content(out, "text/plain");
    });
    server_->Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status page", "text/plain");
    });
    server_->Get("/redirect",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/date"); });
    server_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server_->Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++stalled_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return released_; });
        res.set_content("late", "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server found no free port on 127.0.0.1");
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        ended_ = true;
    });
    // The server's stop() does nothing until its thread listens: wait for that, so the server can be
    // stopped from the moment the constructor returns.
    if (!engine::testing::WaitUntil([this] { return server_->is_running() || ended_; }) || ended_) {
        Shutdown();
        throw std::runtime_error("the loopback server did not start listening");
    }
}

LoopbackServer::~LoopbackServer() {
    Shutdown();
}

void LoopbackServer::Shutdown() {
    Release();
    // stop() only acts on a running server; repeated until the listening thread has returned.
    while (!ended_) {
        server_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

std::string LoopbackServer::Url(const std::string& path, const std::string& host) const {
    return "http://" + host + ":" + std::to_string(port_) + path;
}

void LoopbackServer::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
}

int LoopbackServer::stalled() const {
    std::lock_guard lock(mutex_);
    return stalled_;
}

bool WaitForWorkers(const HttpClient& client, std::chrono::milliseconds limit) {
    return engine::testing::WaitUntil([&] { return client.RunningWorkers() == 0; }, limit);
}

int ClosedPort() {
    // Bound and never listening, so connections to it are refused. The socket stays open until the
    // process ends: a port given back could be taken at once by a server of a test running beside.
    static const int port = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("no port to hold closed on 127.0.0.1");
        }
        return static_cast<int>(ntohs(addr.sin_port));
    }();
    return port;
}

}  // namespace platform::http::testing
