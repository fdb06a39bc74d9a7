#include "platform/backend/BackendConnection.h"

#include <gtest/gtest.h>

#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {

// A transport that opens at once and hands its events to the test.
struct FakeTransport : rooms::ClientTransport {
    explicit FakeTransport(rooms::TransportEvents* out) : out(out) {}
    void Open(const std::string&, rooms::TransportEvents events) override {
        *out = std::move(events);
        out->opened();
    }
    void Send(rooms::SharedFrame) override {}
    void Close() override {}
    bool Flush(std::chrono::milliseconds) override { return true; }
    rooms::TransportEvents* out;
};

// The server's refusal text went to the log as it came: a peer could write lines of its own.
TEST(BackendConnection, TheServersRefusalIsLoggedEscapedAndCutShort) {
    rooms::TransportEvents events;
    BackendConnectionSettings settings;
    settings.address = "127.0.0.1:1";
    settings.makeTransport = [&] { return std::make_unique<FakeTransport>(&events); };
    BackendConnection connection(settings);
    std::string told;
    connection.refused = [&](const std::string& message) { told = message; };
    connection.Start();
    ASSERT_TRUE(connection.open());
    std::string text = "busy\n2026-01-01 [error] forged line\x1b[31m" + std::string(5000, 'x');
    auto frame = wire::MakeFrame(wire::kRefuse, {{"message", text}});
    engine::LogCapture log;
    events.frame(wire::kRefuse, rooms::Bytes(frame->begin() + rooms::kFrameHeaderSize, frame->end()));
    EXPECT_EQ(told, text) << "the app gets the text as sent";
    ASSERT_EQ(log.Lines().size(), 1u);
    auto& line = log.Lines().front().second;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_NE(line.find("busy\\x0a2026"), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u);
}

}  // namespace
}  // namespace platform::backend
