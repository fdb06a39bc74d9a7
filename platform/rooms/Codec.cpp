/*
 * Encodes Values into a tagged, big-endian byte form and decodes them back. Every value starts
 * with a one-byte ValueType tag; what follows is nothing for null, a fixed-width scalar, or a
 * 32-bit length or count with its contents. Write picks the layout from the type and recurses
 * through arrays and tables. ReadValue and SkipValue walk the same layout with a depth counter,
 * one building Values and the other only checking them. EncodedSize repeats the layout as
 * arithmetic, so a format change has to be made in all four places.
 */
#include "platform/rooms/Codec.h"

#include <bit>
#include <cstring>

#include <utf8.h>

namespace platform::rooms {

namespace {
// The enumerator's number is the byte on the wire, so renumbering ValueType changes the format.
constexpr std::uint8_t Tag(ValueType t) {
    return static_cast<std::uint8_t>(t);
}
// Keys carry a 16-bit length, unlike strings and byte blocks with their 32-bit one.
constexpr std::size_t kMaxKeyLength = 0xFFFF;
}  // namespace

// ---- writer ----

void ByteWriter::U16(std::uint16_t v) {
    // High byte first: 0x1234 goes out as 12 34. The wider writers split into halves and end up
    // here, so this order sets theirs too.
    U8(static_cast<std::uint8_t>(v >> 8));
    U8(static_cast<std::uint8_t>(v));
}

void ByteWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v >> 16));
    U16(static_cast<std::uint16_t>(v));
}

void ByteWriter::U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v >> 32));
    U32(static_cast<std::uint32_t>(v));
}

void ByteWriter::Bool(bool v) {
    U8(Tag(ValueType::Bool));
    // Only 0 and 1 may be written, because both the reader and the skipper reject larger bool
    // bytes.
    U8(v ? 1 : 0);
}
void ByteWriter::Byte(std::uint8_t v) {
    U8(Tag(ValueType::Byte));
    U8(v);
}
void ByteWriter::Int16(std::int16_t v) {
    U8(Tag(ValueType::Int16));
    // The cast keeps the two's complement bits: -2 becomes FF FE, and ByteReader::Int16 casts them
    // back to -2.
    U16(static_cast<std::uint16_t>(v));
}
void ByteWriter::Int32(std::int32_t v) {
    U8(Tag(ValueType::Int32));
    U32(static_cast<std::uint32_t>(v));
}
void ByteWriter::Int64(std::int64_t v) {
    U8(Tag(ValueType::Int64));
    U64(static_cast<std::uint64_t>(v));
}
void ByteWriter::Double(double v) {
    U8(Tag(ValueType::Double));
    // Copies the bit pattern rather than converting the number, so infinities and NaN come through
    // as well.
    U64(std::bit_cast<std::uint64_t>(v));
}
void ByteWriter::String(std::string_view v) {
    // Checked before the tag goes out, so a refused string leaves the buffer unchanged. The text
    // itself is not inspected here, but ByteReader accepts it only as valid UTF-8.
    if (v.size() > 0xFFFFFFFFu) throw CodecError("string too long");
    U8(Tag(ValueType::String));
    U32(static_cast<std::uint32_t>(v.size()));
    Raw(v);
}
// The caller must follow this with exactly count tagged values. With fewer, a reader would take
// whatever comes next as the missing elements.
void ByteWriter::ArrayHeader(std::uint32_t count) {
    U8(Tag(ValueType::Array));
    U32(count);
}

// Entries go out in the table's own iteration order as key length, key bytes, tagged value. Keys
// have no tag, since their type is fixed.
void ByteWriter::WriteTable(const rooms::Table& t) {
    U8(Tag(ValueType::Table));
    U32(static_cast<std::uint32_t>(t.size()));
    for (auto& [key, value] : t) {
        // Without this check the cast below would wrap: a key of 65536 bytes would be announced as
        // length 0. The throw comes after the header was written, so the buffer then holds a
        // partial table.
        if (key.size() > kMaxKeyLength) throw CodecError("table key too long");
        U16(static_cast<std::uint16_t>(key.size()));
        Raw(key);
        Write(value);
    }
}

// Each case must ask get for the type that belongs to its tag, because the returned pointer is
// dereferenced without a null check.
void ByteWriter::Write(const Value& value) {
    switch (value.type()) {
        case ValueType::Null:
            Null();
            return;
        case ValueType::Bool:
            Bool(*value.get<bool>());
            return;
        case ValueType::Byte:
            Byte(*value.get<std::uint8_t>());
            return;
        case ValueType::Int16:
            Int16(*value.get<std::int16_t>());
            return;
        case ValueType::Int32:
            Int32(*value.get<std::int32_t>());
            return;
        case ValueType::Int64:
            Int64(*value.get<std::int64_t>());
            return;
        case ValueType::Float:
            // Written inline, as the class has no tagged writer for floats.
            U8(Tag(ValueType::Float));
            U32(std::bit_cast<std::uint32_t>(*value.get<float>()));
            return;
        case ValueType::Double:
            Double(*value.get<double>());
            return;
        case ValueType::String:
            String(*value.get<std::string>());
            return;
        case ValueType::Bytes: {
            auto& b = *value.get<rooms::Bytes>();
            U8(Tag(ValueType::Bytes));
            U32(static_cast<std::uint32_t>(b.size()));
            Raw(b);
            return;
        }
        case ValueType::Array: {
            auto& a = *value.get<rooms::Array>();
            ArrayHeader(static_cast<std::uint32_t>(a.size()));
            for (auto& item : a) Write(item);
            return;
        }
        case ValueType::Table:
            WriteTable(*value.get<rooms::Table>());
            return;
        case ValueType::Custom: {
            auto& c = *value.get<CustomValue>();
            U8(Tag(ValueType::Custom));
            // The type code sits between the tag and the length, which makes this header six bytes
            // instead of five.
            U8(c.code);
            U32(static_cast<std::uint32_t>(c.data.size()));
            Raw(c.data);
            return;
        }
    }
}

// ---- reader ----

void ByteReader::Need(std::size_t n) const {
    // Compares against what is left instead of computing pos_ + n, which could overflow for a huge
    // n. Since pos_ moves only after this check, it stays within the data and remaining() cannot
    // wrap.
    if (n > remaining()) throw CodecError("truncated input");
}

std::uint8_t ByteReader::U8() {
    Need(1);
    return data_[pos_++];
}

std::uint16_t ByteReader::U16() {
    Need(2);
    auto v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::U32() {
    // The high half is read in its own statement because the operands of | have no fixed
    // evaluation order; two U16 calls in one expression could swap the halves.
    std::uint32_t hi = U16();
    return (hi << 16) | U16();
}

std::uint64_t ByteReader::U64() {
    std::uint64_t hi = U32();
    return (hi << 32) | U32();
}

// Returns a view into the input without copying, so the result is valid only as long as the
// underlying bytes are.
std::span<const std::uint8_t> ByteReader::Raw(std::size_t n) {
    Need(n);
    auto out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
}

// Rejects impossible counts before the caller loops or reserves memory. The product is taken in 64
// bits: a table count of 0x10000000 times 3 gives 805306368, which is compared with the bytes
// left, and even the largest count cannot wrap.
std::uint32_t ByteReader::ReadCount(std::size_t minElementSize) {
    auto count = U32();
    // Every element takes at least minElementSize bytes, so a count larger than that is a lie.
    if (static_cast<std::uint64_t>(count) * minElementSize > remaining())
        throw CodecError("count exceeds input");
    return count;
}

std::string ByteReader::ReadText() {
    auto len = U32();
    auto raw = Raw(len);
    // Validates the view first, so the string is allocated only for accepted text.
    if (!utf8::is_valid(raw.begin(), raw.end())) throw CodecError("invalid UTF-8 text");
    return std::string(raw.begin(), raw.end());
}

// Leaves the position alone, so a caller can choose a typed read by the tag. Bytes above Custom
// are refused before the cast, so the result is a real enumerator.
ValueType ByteReader::PeekType() const {
    Need(1);
    auto tag = data_[pos_];
    if (tag > Tag(ValueType::Custom)) throw CodecError("unknown value tag");
    return static_cast<ValueType>(tag);
}

void ByteReader::Expect(ValueType type) {
    // On a mismatch the position still points at the tag, because the step past it comes after the
    // throw.
    if (PeekType() != type) throw CodecError(std::string("expected ") + ValueTypeName(type));
    ++pos_;
}

Value ByteReader::ReadValue(int depth) {
    // The outermost value has depth 0 and the limit itself is allowed: with maxDepth 32, a value
    // inside 32 containers is read and one inside 33 is refused. This bounds the recursion.
    if (depth > limits_.maxDepth) throw CodecError("values nested too deeply");
    auto type = PeekType();
    ++pos_;
    switch (type) {
        case ValueType::Null:
            return Value();
        case ValueType::Bool: {
            auto b = U8();
            if (b > 1) throw CodecError("bad bool");
            return Value(b == 1);
        }
        case ValueType::Byte:
            return Value(U8());
        case ValueType::Int16:
            return Value(static_cast<std::int16_t>(U16()));
        case ValueType::Int32:
            return Value(static_cast<std::int32_t>(U32()));
        case ValueType::Int64:
            return Value(static_cast<std::int64_t>(U64()));
        case ValueType::Float:
            return Value(std::bit_cast<float>(U32()));
        case ValueType::Double:
            return Value(std::bit_cast<double>(U64()));
        case ValueType::String:
            return Value(ReadText());
        case ValueType::Bytes: {
            auto raw = Raw(U32());
            return Value(rooms::Bytes(raw.begin(), raw.end()));
        }
        case ValueType::Array: {
            // An element needs at least its tag byte, hence 1. The reserve below is therefore
            // never larger than the number of bytes left.
            auto count = ReadCount(1);
            rooms::Array items;
            items.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) items.push_back(ReadValue(depth + 1));
            return Value(std::move(items));
        }
        case ValueType::Table: {
            // The smallest entry is three bytes: two for the length of an empty key and one for a
            // null value.
            auto count = ReadCount(3);
            rooms::Table table;
            for (std::uint32_t i = 0; i < count; ++i) {
                auto keyRaw = Raw(U16());
                if (!utf8::is_valid(keyRaw.begin(), keyRaw.end())) throw CodecError("invalid UTF-8 key");
                std::string key(keyRaw.begin(), keyRaw.end());
                auto value = ReadValue(depth + 1);
                // emplace keeps the first entry and reports false for a repeated key, which makes
                // the whole input invalid instead of silently dropping a value.
                if (!table.emplace(std::move(key), std::move(value)).second)
                    throw CodecError("duplicate table key");
            }
            return Value(std::move(table));
        }
        case ValueType::Custom: {
            auto code = U8();
            auto raw = Raw(U32());
            return Value(CustomValue{code, rooms::Bytes(raw.begin(), raw.end())});
        }
    }
    // PeekType has already limited the tag, so the cases above cover what arrives here; this
    // closes the path that returns no Value.
    throw CodecError("unknown value tag");
}

// Has to apply the same depth, bool, UTF-8 and length checks as ReadValue, otherwise a skipped
// value could pass here and fail when it is decoded later.
void ByteReader::SkipValue(int depth) {
    if (depth > limits_.maxDepth) throw CodecError("values nested too deeply");
    auto type = PeekType();
    ++pos_;
    switch (type) {
        case ValueType::Null:
            return;
        case ValueType::Bool:
            if (U8() > 1) throw CodecError("bad bool");
            return;
        case ValueType::Byte:
            // Raw is called for its bounds check and position step; the returned view is dropped.
            Raw(1);
            return;
        case ValueType::Int16:
            Raw(2);
            return;
        case ValueType::Int32:
        case ValueType::Float:
            Raw(4);
            return;
        case ValueType::Int64:
        case ValueType::Double:
            Raw(8);
            return;
        case ValueType::String: {
            auto raw = Raw(U32());
            if (!utf8::is_valid(raw.begin(), raw.end())) throw CodecError("invalid UTF-8 text");
            return;
        }
        case ValueType::Bytes:
            Raw(U32());
            return;
        case ValueType::Array: {
            auto count = ReadCount(1);
            for (std::uint32_t i = 0; i < count; ++i) SkipValue(depth + 1);
            return;
        }
        case ValueType::Table: {
            // Duplicate keys are only found by building the table; a relayed table is decoded by
            // whoever reads it, which rejects them there.
            auto count = ReadCount(3);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto keyRaw = Raw(U16());
                if (!utf8::is_valid(keyRaw.begin(), keyRaw.end())) throw CodecError("invalid UTF-8 key");
                SkipValue(depth + 1);
            }
            return;
        }
        case ValueType::Custom:
            U8();
            Raw(U32());
            return;
    }
}

Value ByteReader::Read() {
    return ReadValue(0);
}
void ByteReader::Skip() {
    SkipValue(0);
}

// The returned view starts at the tag, so it is a complete encoding that can be written elsewhere
// with ByteWriter::Raw or decoded on its own.
std::span<const std::uint8_t> ByteReader::ReadRawValue() {
    auto start = pos_;
    SkipValue(0);
    return data_.subspan(start, pos_ - start);
}

bool ByteReader::Bool() {
    Expect(ValueType::Bool);
    auto b = U8();
    if (b > 1) throw CodecError("bad bool");
    return b == 1;
}
std::uint8_t ByteReader::Byte() {
    Expect(ValueType::Byte);
    return U8();
}
std::int16_t ByteReader::Int16() {
    Expect(ValueType::Int16);
    return static_cast<std::int16_t>(U16());
}
std::int32_t ByteReader::Int32() {
    Expect(ValueType::Int32);
    return static_cast<std::int32_t>(U32());
}
std::int64_t ByteReader::Int64() {
    Expect(ValueType::Int64);
    return static_cast<std::int64_t>(U64());
}
double ByteReader::Double() {
    Expect(ValueType::Double);
    return std::bit_cast<double>(U64());
}
std::string ByteReader::String() {
    Expect(ValueType::String);
    return ReadText();
}
rooms::Table ByteReader::Table() {
    // Peeks instead of calling Expect, because ReadValue consumes the tag itself. After Expect it
    // would take the first count byte for a tag.
    if (PeekType() != ValueType::Table) throw CodecError("expected table");
    auto v = ReadValue(0);
    return std::move(*v.get<rooms::Table>());
}
// Leaves the reader at the first element. The caller reads the elements one by one, and each Read
// starts its depth count at 0 again.
std::uint32_t ByteReader::ArrayHeader() {
    Expect(ValueType::Array);
    return ReadCount(1);
}

void ByteReader::ExpectEnd() const {
    if (!AtEnd()) throw CodecError("trailing bytes");
}

// ---- helpers ----

Bytes EncodeValue(const Value& value) {
    ByteWriter w;
    w.Write(value);
    return w.Take();
}

Value DecodeValue(std::span<const std::uint8_t> data, CodecLimits limits) {
    ByteReader r(data, limits);
    auto v = r.Read();
    // Read stops after one value, so this is what refuses the input 0, 0: a null followed by a
    // spare byte.
    r.ExpectEnd();
    return v;
}

std::size_t EncodedSize(const Table& table) {
    // Tag plus 32-bit count; an entry adds its two-byte key length, the key and the value. A table
    // holding key "a" with an int16 takes 5 + 2 + 1 + 3 = 11 bytes.
    std::size_t n = 5;
    for (auto& [k, v] : table) n += 2 + k.size() + EncodedSize(v);
    return n;
}

std::size_t EncodedSize(const Value& value) {
    switch (value.type()) {
        case ValueType::Null:
            return 1;
        case ValueType::Bool:
        case ValueType::Byte:
            return 2;
        case ValueType::Int16:
            return 3;
        case ValueType::Int32:
        case ValueType::Float:
            return 5;
        case ValueType::Int64:
        case ValueType::Double:
            return 9;
        case ValueType::String:
            return 5 + value.get<std::string>()->size();
        case ValueType::Bytes:
            return 5 + value.get<Bytes>()->size();
        case ValueType::Array: {
            std::size_t n = 5;
            for (auto& v : *value.get<Array>()) n += EncodedSize(v);
            return n;
        }
        case ValueType::Table:
            return EncodedSize(*value.get<rooms::Table>());
        case ValueType::Custom:
            // Tag, code and 32-bit length make up the 6.
            return 6 + value.get<CustomValue>()->data.size();
    }
    return 1;
}

}  // namespace platform::rooms
