/*
 * Exercises the codec, the frame decoder built around it and the registry for custom types. The
 * codec tests send values through EncodeValue and DecodeValue, then feed in malformed, truncated,
 * deeply nested and random bytes. The frame tests cut a byte stream into pieces and check which
 * lengths are refused. The CustomTypes tests share the global TypeRegistry, so their fixture
 * registers a type before each test and removes it afterwards.
 */
#include "platform/rooms/Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/rooms/Frame.h"
#include "platform/rooms/TypeRegistry.h"

namespace platform::rooms {
namespace {

// DecodeValue also insists that the encoding is used up, so a writer that emits a stray byte fails
// here too.
Value RoundTrip(const Value& v) {
    return DecodeValue(EncodeValue(v));
}

// Holds all thirteen value types, with a table inside an array inside a table. The accented key
// and text make byte length differ from character count, and the byte block includes 0 and 255.
Value Sample() {
    Table inner{{"k", Value(std::int16_t(-2))}, {"é", Value("ção")}};
    Table t{{"a", Value(std::int16_t(1))},
            {"b", Value(std::int32_t(1))},
            {"c", Value(std::int64_t(1))},
            {"d", Value(std::uint8_t(1))},
            {"e", Value(true)},
            {"f", Value(1.5f)},
            {"g", Value(2.25)},
            {"h", Value("texto")},
            {"i", Value(Bytes{0, 255, 7})},
            {"j", Value(Array{Value(), Value(inner), Value(Array{})})},
            {"n", Value()},
            {"x", Value(CustomValue{222, {0xFF, 0xFF, 0xFF, 0xFF}})}};
    return Value(std::move(t));
}

TEST(Codec, EveryKindAndWidthRoundTrips) {
    struct Case {
        const char* name;
        Value value;
    };
    std::vector<Case> cases = {
        {"null", Value()},
        {"false", Value(false)},
        {"true", Value(true)},
        {"byte max", Value(std::uint8_t(255))},
        {"int16 min", Value(std::numeric_limits<std::int16_t>::min())},
        {"int16 max", Value(std::numeric_limits<std::int16_t>::max())},
        {"int32 min", Value(std::numeric_limits<std::int32_t>::min())},
        {"int32 -1", Value(std::int32_t(-1))},
        {"int64 min", Value(std::numeric_limits<std::int64_t>::min())},
        {"int64 max", Value(std::numeric_limits<std::int64_t>::max())},
        {"float", Value(-3.75f)},
        {"float inf", Value(std::numeric_limits<float>::infinity())},
        {"double", Value(1e300)},
        {"empty string", Value("")},
        {"utf-8 string", Value("Não foi possível ♠♥")},
        {"empty bytes", Value(Bytes{})},
        {"empty array", Value(Array{})},
        {"empty table", Value(Table{})},
        {"custom empty", Value(CustomValue{7, {}})},
        {"nested", Sample()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto back = RoundTrip(c.value);
        // Compared separately from the value, so a changed type shows up by name in the failure.
        EXPECT_EQ(back.type(), c.value.type());
        EXPECT_EQ(back, c.value);
        // EncodedSize computes the length without encoding, so this ties its arithmetic to what
        // the writer really emits.
        EXPECT_EQ(EncodeValue(c.value).size(), EncodedSize(c.value));
    }
}

TEST(Codec, WidthsStayDistinct) {
    // Readers fall back on a mistyped value, so an int16 must never come back as an int32.
    auto v16 = RoundTrip(Value(std::int16_t(3)));
    auto v32 = RoundTrip(Value(std::int32_t(3)));
    EXPECT_NE(v16, v32);
    EXPECT_TRUE(ValueAs<std::int16_t>(v16));
    EXPECT_FALSE(ValueAs<std::int32_t>(v16));
    EXPECT_TRUE(ValueAs<std::int32_t>(v32));
    EXPECT_FALSE(ValueAs<std::int16_t>(v32));
    enum class Team : std::int16_t { A = 1 };
    // 3 is not a named Team value and still converts: an enum is matched by its underlying int16
    // width, not by its list of enumerators.
    EXPECT_EQ(ValueAs<Team>(v16), std::optional<Team>(static_cast<Team>(3)));
    EXPECT_EQ(Value(Team::A).type(), ValueType::Int16);
}

TEST(Codec, NaNKeepsItsBits) {
    auto nan = std::numeric_limits<double>::quiet_NaN();
    auto back = RoundTrip(Value(nan));
    // Stops the test before the dereference below if the type came back wrong.
    ASSERT_NE(back.get<double>(), nullptr);
    // NaN compares unequal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(*back.get<double>()));
}

TEST(Codec, MalformedInputIsRejected) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"unknown tag", {13}},
        {"bool 2", {1, 2}},
        {"int32 short", {4, 0, 0, 1}},
        {"string length beyond input", {8, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"bytes length beyond input", {9, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"array count beyond input", {10, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
        {"table count beyond input", {11, 0x10, 0, 0, 0, 0, 1, 'a', 0}},
        {"custom length beyond input", {12, 222, 0, 0, 0, 5, 1}},
        {"invalid utf-8", {8, 0, 0, 0, 2, 0xC3, 0x28}},
        {"invalid utf-8 key", {11, 0, 0, 0, 1, 0, 1, 0xFF, 0}},
        {"duplicate key", {11, 0, 0, 0, 2, 0, 1, 'a', 0, 0, 1, 'a', 0}},
        {"trailing bytes", {0, 0}},
    };
    // Each case breaks one rule. For the duplicate key, a count of 2 needs at least 6 bytes and 8
    // are left, so the count check passes and only the second insert of "a" fails. For the bad
    // UTF-8, 0xC3 announces a two-byte character but 0x28 cannot continue it.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(DecodeValue(c.bytes), CodecError);
    }
}

TEST(Codec, EveryTruncationOfAValidEncodingFails) {
    auto bytes = EncodeValue(Sample());
    // Starts with the empty prefix and stops one byte short of the full encoding. Counts and
    // lengths come before their contents, so any cut leaves promised bytes missing.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(DecodeValue(std::span(bytes.data(), n)), CodecError) << "prefix " << n;
    }
}

TEST(Codec, NestingIsCapped) {
    Bytes deep;
    // Each round adds an array header with count 1, so the arrays nest and the final null sits at
    // depth 100. That is over the default limit of 32 but under the 200 used below.
    for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {10, 0, 0, 0, 1});
    deep.push_back(0);
    EXPECT_THROW(DecodeValue(deep), CodecError);
    ByteReader r(deep);
    // Skipping recurses just like decoding, so it needs the same cap.
    EXPECT_THROW(r.Skip(), CodecError);
    EXPECT_NO_THROW(DecodeValue(deep, CodecLimits{200}));
}

TEST(Codec, TypedFieldsDemandTheirTag) {
    ByteWriter w;
    w.Int16(5);
    w.String("x");
    auto bytes = w.Take();
    ByteReader ok(bytes);
    EXPECT_EQ(ok.Int16(), 5);
    EXPECT_EQ(ok.String(), "x");
    EXPECT_NO_THROW(ok.ExpectEnd());
    ByteReader bad(bytes);
    // The stored int16 would fit an int32, but typed reads do not widen.
    EXPECT_THROW(bad.Int32(), CodecError);
}

// Random bytes and damaged encodings: the decoder either rejects them or returns a value whose
// encoding is as long as what it read and is stable; the validating skip accepts what it accepts.
TEST(Codec, FuzzRandomInputNeverCrashes) {
    // The fixed seed makes a failing iteration repeatable.
    std::mt19937_64 rng(20240611);
    auto valid = EncodeValue(Sample());
    int accepted = 0;
    for (int i = 0; i < 40000; ++i) {
        Bytes input;
        if (i % 2 == 0) {
            input.resize(rng() % 64);
            // Three quarters of the bytes are drawn from 0 to 13, which covers the valid tags, one
            // unknown tag and small lengths. Evenly random bytes would seldom get past the first
            // tag.
            for (auto& b : input) b = static_cast<std::uint8_t>(rng() % 16 < 12 ? rng() % 14 : rng());
        } else {
            input = valid;
            int flips = 1 + static_cast<int>(rng() % 4);
            // Overwrites one to four bytes of a valid encoding. A new byte can equal the old one
            // or land in plain content, so some inputs stay decodable.
            for (int f = 0; f < flips; ++f) input[rng() % input.size()] = static_cast<std::uint8_t>(rng());
            if (rng() % 3 == 0) input.resize(rng() % input.size());
        }
        bool skipOk = true;
        try {
            ByteReader r(input);
            r.Skip();
            r.ExpectEnd();
        } catch (const CodecError&) {
            // Only CodecError counts as a rejection; any other exception escapes and fails the
            // test.
            skipOk = false;
        }
        try {
            auto v = DecodeValue(input);
            ++accepted;
            // Checked in one direction only: skipping may accept a table with duplicate keys that
            // decoding refuses, but never the reverse.
            EXPECT_TRUE(skipOk);
            // Tables come back in key order, so compare the canonical form, and the size.
            auto canonical = EncodeValue(v);
            EXPECT_EQ(canonical.size(), input.size());
            // Compares encoded bytes rather than Values, which also works when a random double
            // happens to be NaN.
            EXPECT_EQ(EncodeValue(DecodeValue(canonical)), canonical);
        } catch (const CodecError&) {
        }
    }
    // Guards against a run in which nothing decodes and the checks above never execute.
    EXPECT_GT(accepted, 0);
}

// Covers an empty body, a structured one and one longer than any single piece, so frames are split
// and joined at many points.
TEST(Frame, DecoderReassemblesAnySplit) {
    std::vector<Bytes> frames = {EncodeFrame(1, Bytes{}), EncodeFrame(2, EncodeValue(Sample())),
                                 EncodeFrame(3, Bytes(1000, 7))};
    Bytes stream;
    for (auto& f : frames) stream.insert(stream.end(), f.begin(), f.end());
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        FrameDecoder d;
        std::vector<Frame> out;
        std::size_t pos = 0;
        while (pos < stream.size()) {
            // Pieces are 1 to 40 bytes, cut down at the end of the stream. The generator runs on
            // across rounds, so the splits vary.
            auto n = std::min<std::size_t>(stream.size() - pos, 1 + rng() % 40);
            ASSERT_TRUE(d.Feed(std::span(stream.data() + pos, n)));
            pos += n;
            while (auto f = d.Next()) out.push_back(std::move(*f));
        }
        // Must stop the test on failure, because the lines below index into out.
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].opcode, 1);
        EXPECT_TRUE(out[0].body.empty());
        EXPECT_EQ(DecodeValue(out[1].body), Sample());
        EXPECT_EQ(out[2].body.size(), 1000u);
        // Nothing may remain once the last frame has been taken.
        EXPECT_EQ(d.buffered(), 0u);
    }
}

TEST(Frame, BadLengthsFailTheStream) {
    FrameDecoder zero;
    // A length of 0 is refused although a frame with an empty body is valid, so the length covers
    // more than the body.
    EXPECT_FALSE(zero.Feed(Bytes{0, 0, 0, 0, 1}));
    FrameDecoder big(100);
    // One over the limit of 100, and refused from the header alone, before any body has arrived.
    EXPECT_FALSE(big.Feed(Bytes{0, 0, 0, 101}));
    EXPECT_FALSE(big.Next());
    FrameDecoder edge(100);
    // A 99-byte body is the accepted side of the limit: the length must not exceed 100 with the
    // opcode counted in.
    auto f = EncodeFrame(9, Bytes(99, 1));
    EXPECT_TRUE(edge.Feed(f));
    EXPECT_TRUE(edge.Next());
    // A good frame followed by an oversized header: the good one is delivered, then the stream fails.
    FrameDecoder tail(100);
    auto two = EncodeFrame(1, Bytes{});
    two.insert(two.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    tail.Feed(two);
    EXPECT_TRUE(tail.Next());
    // The result of Feed is not checked above, so the test fixes only that the stream has failed
    // once the good frame is out.
    EXPECT_TRUE(tail.failed());
}

struct Point {
    std::int16_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
// Stays unregistered throughout, serving as the type that is refused a taken code and cannot be
// converted.
struct Other {};

// The registry outlives each test, so TearDown must free the code; otherwise the next SetUp would
// find it taken and its assertion would fail.
class CustomTypes : public ::testing::Test {
  protected:
    static constexpr std::uint8_t kCode = 201;
    void SetUp() override {
        ASSERT_TRUE(RegisterType<Point>(
            kCode,
            [](const Point& p) {
                ByteWriter w;
                // Plain U16 without tags, because the custom code already identifies the payload.
                // Point{-3, 9} becomes FF FD 00 09.
                w.U16(static_cast<std::uint16_t>(p.x));
                w.U16(static_cast<std::uint16_t>(p.y));
                return w.Take();
            },
            [](std::span<const std::uint8_t> b) -> std::optional<Point> {
                // Returns nothing for a wrong size, so the reader below cannot run short or leave
                // bytes over.
                if (b.size() != 4) return std::nullopt;
                ByteReader r(b);
                // Braces evaluate their items from left to right, so x is read before y, matching
                // the encoder.
                return Point{static_cast<std::int16_t>(r.U16()), static_cast<std::int16_t>(r.U16())};
            }));
    }
    void TearDown() override { TypeRegistry::Global().Unregister(kCode); }
};

TEST_F(CustomTypes, RoundTripThroughTheWire) {
    auto v = ValueTraits<Point>::To(Point{-3, 9});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type(), ValueType::Custom);
    auto back = RoundTrip(*v);
    EXPECT_EQ(ValueAs<Point>(back), std::optional<Point>(Point{-3, 9}));
}

TEST_F(CustomTypes, BadPayloadOrWrongCodeDecodesToNothing) {
    EXPECT_FALSE(ValueAs<Point>(Value(CustomValue{kCode, {1, 2, 3}})));
    // Four bytes is the right size for a Point, so only the code can cause this refusal.
    EXPECT_FALSE(ValueAs<Point>(Value(CustomValue{kCode + 1, {1, 2, 3, 4}})));
    EXPECT_FALSE(ValueAs<Point>(Value(std::int32_t(4))));
}

// A code belongs to one type and a type has one code; both directions are tried.
TEST_F(CustomTypes, ConflictingRegistrationsAreRefused) {
    auto enc = [](const Other&) { return Bytes{}; };
    auto dec = [](std::span<const std::uint8_t>) -> std::optional<Other> { return Other{}; };
    EXPECT_FALSE(RegisterType<Other>(kCode, enc, dec));  // code taken by Point
    EXPECT_FALSE(RegisterType<Point>(
        kCode + 1, [](const Point&) { return Bytes{}; },
        [](std::span<const std::uint8_t>) -> std::optional<Point> { return Point{}; }));  // Point has a code
    EXPECT_FALSE(ValueTraits<Other>::To(Other{}));  // unregistered type cannot be sent
}

TEST_F(CustomTypes, ThrowingDecoderIsADecodeFailure) {
    // SetUp has already registered Point, and a second registration would be refused, so the first
    // one has to go. TearDown later removes the replacement under the same code.
    TypeRegistry::Global().Unregister(kCode);
    ASSERT_TRUE(RegisterType<Point>(
        kCode, [](const Point&) { return Bytes{}; },
        [](std::span<const std::uint8_t>) -> std::optional<Point> { throw std::runtime_error("bad json"); }));
    // The decoder's exception must end as an empty result and not reach the caller.
    EXPECT_FALSE(ValueAs<Point>(Value(CustomValue{kCode, {}})));
}

}  // namespace
}  // namespace platform::rooms
