// The room value codec: a value that decodes encodes back to the same bytes (tables in key order),
// its size is what EncodedSize says, and the checking skip agrees with the decoder.
#include <cstdint>
#include <span>

#include "fuzz/CanonicalValues.h"
#include "fuzz/FuzzCheck.h"
#include "platform/rooms/Codec.h"

using namespace platform::rooms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    Value value;
    try {
        value = DecodeValue(bytes);
    } catch (const CodecError&) {
        return 0;
    }
    auto encoded = EncodeValue(value);
    FUZZ_CHECK(encoded.size() == size);
    FUZZ_CHECK(EncodedSize(value) == size);
    if (fuzz::Canonical(bytes)) FUZZ_CHECK(std::equal(encoded.begin(), encoded.end(), bytes.begin()));
    // The encoder's own output is canonical and decodes to a value that encodes the same.
    FUZZ_CHECK(fuzz::Canonical(encoded));
    FUZZ_CHECK(EncodeValue(DecodeValue(encoded)) == encoded);

    // What the decoder takes, the checking skip takes too, as one whole value.
    ByteReader skipper(bytes);
    auto raw = skipper.ReadRawValue();
    FUZZ_CHECK(raw.size() == size && skipper.AtEnd());
    // A shallower nesting limit refuses more, never reads the same bytes differently.
    try {
        FUZZ_CHECK(EncodeValue(DecodeValue(bytes, CodecLimits{4})) == encoded);
    } catch (const CodecError&) {
    }
    return 0;
}
