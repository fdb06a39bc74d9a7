// A connection's stream over a real loopback socket pair, plain and TLS, on one io_context that the
// test runs itself: every wait is a bounded run that ends as soon as its condition holds.
#include "platform/rooms/SocketStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>

#include "platform/engine/Log.h"
#include "platform/rooms/testing/TestCertsSuite.h"

namespace platform::rooms {
namespace {

using asio::ip::tcp;
constexpr auto kBound = std::chrono::seconds(60);  // never reached by a passing run

SharedFrame FrameOf(std::size_t bodySize, std::uint8_t fill) {
    return MakeSharedFrame(7, Bytes(bodySize, fill));
}

class SocketStreamTest : public testing::TestCertsSuite<::testing::TestWithParam<bool>> {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        std::shared_ptr<const TlsContext> serverTls, clientTls;
        if (GetParam()) {
            ASSERT_FALSE(certs.empty()) << "openssl could not make the test certificates";
            serverTls = ServerContext();
            clientTls = ClientContext();
        }
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        tcp::socket a(io), b(io);
        a.connect(acceptor.local_endpoint());
        acceptor.accept(b);
        sender.emplace(std::move(a), clientTls, "127.0.0.1");
        receiver.emplace(std::move(b), serverTls);
        int shaken = 0;
        std::error_code failure;
        for (auto* s : {&*sender, &*receiver})
            s->AsyncHandshake([&](std::error_code ec) {
                if (ec) failure = ec;
                ++shaken;
            });
        RunUntil([&] { return shaken == 2; });
        ASSERT_EQ(shaken, 2);
        ASSERT_FALSE(failure) << failure.message();
    }

    template <class Pred>
    void RunUntil(Pred done) {
        auto until = std::chrono::steady_clock::now() + kBound;
        while (!done() && std::chrono::steady_clock::now() < until) {
            if (io.stopped()) io.restart();  // it stops whenever it runs out of work
            io.run_one_for(std::chrono::milliseconds(100));
        }
    }

    // Reads until `count` bytes have come, calling `between` after each read; what came.
    Bytes Receive(std::size_t count, const std::function<void()>& between = {}) {
        Bytes got;
        std::array<std::uint8_t, 4096> buffer{};
        bool reading = false, failed = false;
        RunUntil([&] {
            if (!reading && !failed && got.size() < count) {
                reading = true;
                receiver->AsyncReadSome(asio::buffer(buffer), [&](std::error_code ec, std::size_t n) {
                    reading = false;
                    if (ec) failed = true;
                    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
                    if (between) between();
                });
            }
            return failed || (got.size() >= count && !reading);
        });
        return got;
    }

    asio::io_context io{1};
    std::optional<SocketStream> sender, receiver;
};

struct GatherCase {
    const char* name;
    std::vector<std::size_t> bodies;  // of the queued frames, in order
    std::size_t maxBytes;
    std::size_t expectFrames;  // that the first write takes
};

// One write takes frames from the head while they fit the byte budget and the frame cap; a first
// frame larger than the budget still goes, alone, so a large frame is never stuck.
TEST_P(SocketStreamTest, AGatheredWriteTakesTheHeadOfTheQueueWithinItsLimitsAndKeepsTheOrder) {
    const std::size_t header = kFrameHeaderSize;
    std::vector<GatherCase> cases = {
        {"all fit", {10, 20, 30}, 1024, 3},
        {"byte budget", {100, 100, 100, 100}, 2 * (100 + header), 2},
        {"first frame over the budget", {500, 10}, 100, 1},
        {"frame cap", std::vector<std::size_t>(SocketStream::kMaxGather + 6, 5), 1 << 20,
         SocketStream::kMaxGather},
        {"no budget", std::vector<std::size_t>(70, 1000), std::numeric_limits<std::size_t>::max(),
         SocketStream::kMaxGather},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<SharedFrame> queued;
        Bytes expected;
        std::size_t expectedBytes = 0;
        for (std::size_t i = 0; i < c.bodies.size(); ++i) {
            queued.push_back(FrameOf(c.bodies[i], static_cast<std::uint8_t>(i)));
            if (i < c.expectFrames) {
                expected.insert(expected.end(), queued.back()->begin(), queued.back()->end());
                expectedBytes += queued.back()->size();
            }
        }
        auto secondHead = c.expectFrames < queued.size() ? queued[c.expectFrames] : nullptr;
        bool done = false;
        std::error_code error;
        std::size_t bytes = 0, frames = 0;
        sender->AsyncWriteQueued(queued, c.maxBytes, [&](std::error_code ec, std::size_t n, std::size_t f) {
            error = ec;
            bytes = n;
            frames = f;
            done = true;
        });
        EXPECT_EQ(queued.size(), c.bodies.size() - c.expectFrames);
        if (secondHead) {
            EXPECT_EQ(queued.front(), secondHead);
        }
        RunUntil([&] { return done; });
        ASSERT_TRUE(done);
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(frames, c.expectFrames);
        EXPECT_EQ(bytes, expectedBytes);
        EXPECT_EQ(Receive(expectedBytes), expected);
        // The rest leaves in the writes that follow, in order.
        Bytes rest;
        for (auto& f : queued) rest.insert(rest.end(), f->begin(), f->end());
        while (!queued.empty()) {
            done = false;
            sender->AsyncWriteQueued(queued, [&](std::error_code ec, std::size_t, std::size_t) {
                error = ec;
                done = true;
            });
            RunUntil([&] { return done; });
            ASSERT_TRUE(done);
            ASSERT_FALSE(error);
        }
        EXPECT_EQ(Receive(rest.size()), rest);
    }
}

// A server gives idle TLS sessions' record buffers back at any moment: while a write is under way,
// and between reads that leave records and plaintext waiting in the session. Nothing is lost or
// reordered.
TEST_P(SocketStreamTest, BuffersGivenBackBetweenStepsLoseNothing) {
    auto release = [](SocketStream& s) {
        s.ReleaseIdleBuffers();
        s.ReleaseIdleBuffers();  // the second call finds it idle since the first
    };
    std::deque<SharedFrame> queued;
    Bytes expected;
    for (std::size_t i = 0; i < 40; ++i) {
        queued.push_back(FrameOf(100 + i * 97, static_cast<std::uint8_t>(i)));
        expected.insert(expected.end(), queued.back()->begin(), queued.back()->end());
    }
    while (!queued.empty()) {
        bool done = false;
        std::error_code error;
        sender->AsyncWriteQueued(queued, 8000, [&](std::error_code ec, std::size_t, std::size_t) {
            error = ec;
            done = true;
        });
        release(*sender);
        RunUntil([&] { return done; });
        ASSERT_TRUE(done);
        ASSERT_FALSE(error) << error.message();
    }
    EXPECT_EQ(Receive(expected.size(), [&] { release(*receiver); }), expected);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, SocketStreamTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

}  // namespace
}  // namespace platform::rooms
