// The room frame reader: a stream cut at any points gives the frames it gives in one piece, each
// frame encodes back to the bytes it came from, and nothing is lost or invented.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/rooms/Frame.h"

using namespace platform::rooms;

namespace {
struct Cut {
    std::vector<Frame> frames;
    bool failed = false;
    Bytes rest;
};

Cut Read(std::size_t maxFrame, std::span<const std::uint8_t> stream, const std::vector<std::size_t>& pieces) {
    FrameDecoder decoder(maxFrame);
    Cut cut;
    std::size_t at = 0;
    auto feed = [&](std::size_t n) {
        // A refused piece fails the stream; a bad length seen while cutting fails it too.
        if (!decoder.Feed(stream.subspan(at, n))) FUZZ_CHECK(decoder.failed());
        at += n;
        while (auto f = decoder.Next()) cut.frames.push_back(std::move(*f));
    };
    for (auto n : pieces) {
        if (at == stream.size()) break;
        feed(std::min(n, stream.size() - at));
    }
    if (at < stream.size()) feed(stream.size() - at);
    cut.failed = decoder.failed();
    FUZZ_CHECK(!cut.failed || !decoder.Next());
    cut.rest = decoder.TakeBuffered();
    FUZZ_CHECK(decoder.buffered() == 0);
    return cut;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // A small cap reaches the oversized-length path as often as the rest.
    auto maxFrame = in.ConsumeBool() ? kDefaultMaxFrame : in.ConsumeIntegralInRange<std::size_t>(1, 64);
    std::vector<std::size_t> pieces(in.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (auto& n : pieces) n = in.ConsumeIntegralInRange<std::size_t>(0, 40);
    auto stream = in.ConsumeRemainingBytes<std::uint8_t>();

    auto whole = Read(maxFrame, stream, {});
    auto pieced = Read(maxFrame, stream, pieces);
    FUZZ_CHECK(whole.failed == pieced.failed);
    FUZZ_CHECK(whole.frames.size() == pieced.frames.size());

    Bytes again;
    for (std::size_t i = 0; i < whole.frames.size(); ++i) {
        FUZZ_CHECK(whole.frames[i].opcode == pieced.frames[i].opcode);
        FUZZ_CHECK(whole.frames[i].body == pieced.frames[i].body);
        FUZZ_CHECK(whole.frames[i].body.size() + 1 <= maxFrame);
        auto bytes = EncodeFrame(whole.frames[i].opcode, whole.frames[i].body);
        again.insert(again.end(), bytes.begin(), bytes.end());
    }
    // The frames are the stream's first bytes; a healthy stream keeps the rest for later.
    FUZZ_CHECK(again.size() <= stream.size());
    FUZZ_CHECK(std::equal(again.begin(), again.end(), stream.begin()));
    if (!whole.failed) {
        FUZZ_CHECK(again.size() + whole.rest.size() == stream.size());
        FUZZ_CHECK(std::equal(whole.rest.begin(), whole.rest.end(), stream.begin() + again.size()));
        FUZZ_CHECK(whole.rest == pieced.rest);
    }
    return 0;
}
