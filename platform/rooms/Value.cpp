/*
 * Copies, compares and prints dynamically typed values. The position of the active variant
 * alternative is the type tag, so the variant's order has to match the numbers of ValueType.
 * Tables sit behind a unique_ptr, which can't be copied and compares by address, so copying and
 * equality treat them apart from the other alternatives. Arrays and tables hold further values,
 * and all three operations recurse through them.
 */
#include "platform/rooms/Value.h"

#include <fmt/format.h>

namespace platform::rooms {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return "bool";
        case ValueType::Byte:
            return "byte";
        case ValueType::Int16:
            return "int16";
        case ValueType::Int32:
            return "int32";
        case ValueType::Int64:
            return "int64";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::String:
            return "string";
        case ValueType::Bytes:
            return "bytes";
        case ValueType::Array:
            return "array";
        case ValueType::Table:
            return "table";
        case ValueType::Custom:
            return "custom";
    }
    // Reached only by a number outside the enum; with no default label, the compiler can still
    // warn about a case left out.
    return "unknown";
}

// The table is boxed because Value is still incomplete inside its own class, and std::map, unlike
// std::vector, does not promise to accept an incomplete element type.
Value::Value(Table v) : data_(TableBox{std::make_unique<Table>(std::move(v))}) {}

Value::Value(const Value& other) {
    if (auto* box = std::get_if<TableBox>(&other.data_)) {
        // A deep copy: nested values pass through this same constructor, so changing the copy
        // leaves the original's table alone.
        data_ = TableBox{std::make_unique<Table>(*box->table)};
    } else {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The lambda is compiled for each alternative, TableBox too, whose copy assignment
                // is deleted; without the constexpr test this would not build.
                if constexpr (!std::is_same_v<T, TableBox>) data_ = v;
            },
            other.data_);
    }
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copying first leaves this value unchanged if an allocation throws. It also keeps `other`
        // alive for as long as it is read when it is an element of this value's own array or
        // table, which the move then destroys.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value::~Value() = default;

bool Value::operator==(const Value& other) const {
    // Width counts: an int16 5 and an int32 5 differ. Past this check both sides hold the same
    // alternative, so the table dereference and std::get below cannot miss.
    if (data_.index() != other.data_.index()) return false;
    if (auto* a = get<Table>()) return *a == *other.get<Table>();
    return std::visit(
        [&other](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, TableBox>) {
                return false;  // handled above
            } else {
                return a == std::get<T>(other.data_);
            }
        },
        data_);
}

std::string Value::ToString() const {
    switch (type()) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return *get<bool>() ? "true" : "false";
        case ValueType::Byte:
            // Suffixes keep the widths apart in a log: 5 prints as 5b for a byte, 5s for an int16,
            // 5 for an int32 and 5L for an int64.
            return fmt::format("{}b", *get<std::uint8_t>());
        case ValueType::Int16:
            return fmt::format("{}s", *get<std::int16_t>());
        case ValueType::Int32:
            return fmt::format("{}", *get<std::int32_t>());
        case ValueType::Int64:
            return fmt::format("{}L", *get<std::int64_t>());
        case ValueType::Float:
            return fmt::format("{}f", *get<float>());
        case ValueType::Double:
            return fmt::format("{}", *get<double>());
        case ValueType::String:
            return fmt::format("\"{}\"", *get<std::string>());
        case ValueType::Bytes:
            return fmt::format("bytes[{}]", get<Bytes>()->size());
        case ValueType::Array: {
            std::string out = "[";
            // Once an element has been added, `out` is longer than its opening bracket, so the
            // separator goes before each element but the first: an int32 1 and an int16 2 give [1,
            // 2s].
            for (auto& v : *get<Array>()) out += (out.size() > 1 ? ", " : "") + v.ToString();
            return out + "]";
        }
        case ValueType::Table: {
            std::string out = "{";
            for (auto& [k, v] : *get<Table>()) out += (out.size() > 1 ? ", " : "") + k + ": " + v.ToString();
            return out + "}";
        }
        case ValueType::Custom: {
            auto* c = get<CustomValue>();
            return fmt::format("custom#{}[{}]", c->code, c->data.size());
        }
    }
    return "?";
}

}  // namespace platform::rooms
