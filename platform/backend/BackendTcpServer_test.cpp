#include "platform/backend/BackendTcpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

// A plain socket to the server, writing whatever bytes it is given.
class Socket {
  public:
    explicit Socket(std::uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    bool Write(const rooms::Bytes& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }
    bool Send(wire::Opcode op, const Json& body) { return Write(*wire::MakeFrame(op, body)); }
    // The next frame that is not a ping; nullopt once the server closed the connection (or a
    // minute passed, which a passing run never sees).
    std::optional<rooms::Frame> Next() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            while (auto f = decoder_.Next())
                if (f->opcode != wire::kPing) return f;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (fd_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            std::array<std::uint8_t, 65536> buffer;
            auto n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !decoder_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n))))
                return std::nullopt;
        }
    }
    bool connected() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    rooms::FrameDecoder decoder_{wire::kMaxFrame};
};

rooms::Bytes Header(std::uint32_t length, std::uint8_t opcode) {
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), opcode};
}

struct TcpTest : ::testing::Test {
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        BackendTcpSettings tcp;
        tcp.port = 0;
        BackendServerSettings core;
        core.dataDir = world.persistentDataPath() / "server";
        core.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        server = std::make_unique<BackendTcpServer>(tcp, core);
        server->Start();
    }
    std::unique_ptr<Socket> Greeted() {
        auto s = std::make_unique<Socket>(server->port());
        EXPECT_TRUE(s->Send(wire::kHello,
                            {{"protocol", wire::kProtocolVersion}, {"appId", "t"}, {"appVersion", "1"}}));
        auto welcome = s->Next();
        EXPECT_TRUE(welcome && welcome->opcode == wire::kWelcome);
        return s;
    }
    engine::testing::TestWorld world;
    std::unique_ptr<BackendTcpServer> server;
};

TEST_F(TcpTest, AMalformedOrOversizedFrameClosesTheConnectionAndOnlyThat) {
    const std::uint32_t limit = static_cast<std::uint32_t>(wire::kMaxFrame);
    struct Case {
        const char* name;
        rooms::Bytes bytes;
    };
    rooms::Bytes atLimit = Header(limit, wire::kRequest);
    // A request of exactly the largest frame: read whole, then refused as too large an update.
    std::string text = R"({"id":1,"op":"Update","query":{"path":""},"values":{"a":")";
    text += std::string(limit - 1 - text.size() - 3, 'x') + "\"}}";
    atLimit.insert(atLimit.end(), text.begin(), text.end());
    const Case closing[] = {
        {"zero length", Header(0, wire::kRequest)},
        {"one byte over the largest frame", Header(limit + 1, wire::kRequest)},
        {"a length no frame has", Header(0xFFFFFFFFu, wire::kHello)},
    };
    auto bystander = Greeted();
    for (auto& c : closing) {
        SCOPED_TRACE(c.name);
        auto s = Greeted();
        ASSERT_TRUE(s->Write(c.bytes));
        EXPECT_EQ(s->Next(), std::nullopt);  // closed, nothing answered
    }
    auto s = Greeted();
    ASSERT_TRUE(s->Write(atLimit));
    auto answer = s->Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->opcode, wire::kFail);
    // The other connections go on.
    ASSERT_TRUE(bystander->Send(wire::kRequest, {{"id", 5}, {"op", "SignInAnonymously"}}));
    auto reply = bystander->Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->opcode, wire::kOk);
}

}  // namespace
}  // namespace platform::backend
