#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::rooms {

// Wire tags of the value codec; the numbers are part of the protocol.
enum class ValueType : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Int16 = 3,
    Int32 = 4,
    Int64 = 5,
    Float = 6,
    Double = 7,
    String = 8,
    Bytes = 9,
    Array = 10,
    Table = 11,
    Custom = 12,
};

const char* ValueTypeName(ValueType type);

class Value;
using Bytes = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
using Table = std::map<std::string, Value, std::less<>>;

// A value of a registered application type, kept in its encoded form so that the server can relay
// it without knowing the type; TypeRegistry turns it back into the C++ object.
struct CustomValue {
    std::uint8_t code = 0;
    Bytes data;
    bool operator==(const CustomValue&) const = default;
};

// A dynamically typed value that keeps its width: an int16 stays an int16 across the wire, so a
// reader that expects another type can fall back instead of misreading it.
class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(std::uint8_t v) : data_(v) {}
    Value(std::int16_t v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(std::int64_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(Bytes v) : data_(std::move(v)) {}
    Value(Array v) : data_(std::move(v)) {}
    Value(Table v);
    Value(CustomValue v) : data_(std::move(v)) {}
    // Enums travel as their underlying integer.
    template <class E>
    requires std::is_enum_v<E> Value(E e) : Value(static_cast<std::underlying_type_t<E>>(e)) {}

    Value(const Value& other);
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&&) noexcept = default;
    ~Value();

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    bool isNull() const { return type() == ValueType::Null; }

    // Exact-type access: nullptr when the value holds another type (no conversions).
    template <class T>
    const T* get() const {
        if constexpr (std::is_same_v<T, Table>) {
            auto* box = std::get_if<TableBox>(&data_);
            return box ? box->table.get() : nullptr;
        } else {
            return std::get_if<T>(&data_);
        }
    }
    template <class T>
    T* get() {
        return const_cast<T*>(static_cast<const Value*>(this)->get<T>());
    }

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short human-readable form for logs.
    std::string ToString() const;

  private:
    struct TableBox {
        std::unique_ptr<Table> table;
    };
    std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                 std::string, Bytes, Array, TableBox, CustomValue>
        data_;
};

}  // namespace platform::rooms
