#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rooms/Value.h"

namespace platform::rooms {

// Raised by the reader on any malformed input; callers turn it into "drop the frame".
class CodecError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CodecLimits {
    int maxDepth = 32;  // nesting of arrays and tables
};

// Appends big-endian scalars and tagged values to a byte buffer.
class ByteWriter {
  public:
    ByteWriter() = default;
    explicit ByteWriter(Bytes& out) : external_(&out) {}

    void U8(std::uint8_t v) { buf().push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void Raw(std::span<const std::uint8_t> bytes) { buf().insert(buf().end(), bytes.begin(), bytes.end()); }
    void Raw(std::string_view text) { buf().insert(buf().end(), text.begin(), text.end()); }

    // A tagged value (the codec's wire form).
    void Write(const Value& value);
    // Tagged fields without building a Value.
    void Null() { U8(static_cast<std::uint8_t>(ValueType::Null)); }
    void Bool(bool v);
    void Byte(std::uint8_t v);
    void Int16(std::int16_t v);
    void Int32(std::int32_t v);
    void Int64(std::int64_t v);
    void Double(double v);
    void String(std::string_view v);
    void Table(const rooms::Table& t) { WriteTable(t); }
    // Header of an array whose `count` elements the caller writes next.
    void ArrayHeader(std::uint32_t count);

    Bytes& bytes() { return buf(); }
    std::size_t size() const { return external_ ? external_->size() : own_.size(); }
    Bytes Take() { return std::move(buf()); }

  private:
    Bytes& buf() { return external_ ? *external_ : own_; }
    void WriteTable(const rooms::Table& t);
    Bytes own_;
    Bytes* external_ = nullptr;
};

// Reads what ByteWriter wrote. Every length is checked against the bytes that remain before anything
// is allocated, so a hostile length cannot make the reader allocate or read past the end.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data, CodecLimits limits = {})
        : data_(data), limits_(limits) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    std::span<const std::uint8_t> Raw(std::size_t n);

    Value Read();
    // Skips one tagged value after checking it is well-formed, without building it.
    void Skip();
    // The bytes of the next tagged value, checked, without decoding it.
    std::span<const std::uint8_t> ReadRawValue();

    // Typed fields: the next value must carry exactly this tag.
    bool Bool();
    std::uint8_t Byte();
    std::int16_t Int16();
    std::int32_t Int32();
    std::int64_t Int64();
    double Double();
    std::string String();
    rooms::Table Table();
    std::uint32_t ArrayHeader();
    ValueType PeekType() const;

    std::size_t remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }
    // Trailing bytes after the last field make a message malformed.
    void ExpectEnd() const;

  private:
    void Need(std::size_t n) const;
    void Expect(ValueType type);
    Value ReadValue(int depth);
    void SkipValue(int depth);
    std::string ReadText();
    std::uint32_t ReadCount(std::size_t minElementSize);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    CodecLimits limits_;
};

Bytes EncodeValue(const Value& value);
// The decoded value; throws CodecError when the bytes are not exactly one well-formed value.
Value DecodeValue(std::span<const std::uint8_t> data, CodecLimits limits = {});
// Bytes the value takes on the wire (used for size limits).
std::size_t EncodedSize(const Value& value);
std::size_t EncodedSize(const Table& table);

}  // namespace platform::rooms
