#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::engine {

// Names and values of one enum, parsed once from its declaration text.
class EnumTable {
  public:
    struct Entry {
        std::string name;
        long long value;
    };
    EnumTable(std::string_view typeName, std::string_view declaration);

    std::string_view TypeName() const { return typeName_; }
    // In declaration order.
    const std::vector<Entry>& Declared() const { return declared_; }
    // One entry per distinct value, in ascending order of value.
    const std::vector<Entry>& Sorted() const { return sorted_; }
    const Entry* FindValue(long long value) const;
    const Entry* FindName(std::string_view name) const;

  private:
    std::string typeName_;
    std::vector<Entry> declared_;
    std::vector<Entry> sorted_;
};

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires {
    VnEnumTable(static_cast<E*>(nullptr));
};

template <ReflectedEnum E>
const EnumTable& EnumTableOf() {
    return VnEnumTable(static_cast<E*>(nullptr));
}

template <class E>
constexpr long long EnumToInt(E value) {
    return static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
}

// The value's name, or "" when the enum has no such value.
template <ReflectedEnum E>
std::string_view EnumName(E value) {
    auto* entry = EnumTableOf<E>().FindValue(EnumToInt(value));
    return entry ? std::string_view(entry->name) : std::string_view();
}

// The name, or the number itself when the value has no name (as a flags-free enum prints).
template <ReflectedEnum E>
std::string EnumToString(E value) {
    auto name = EnumName(value);
    return name.empty() ? std::to_string(EnumToInt(value)) : std::string(name);
}

// Exact, case-sensitive name lookup.
template <ReflectedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    auto* entry = EnumTableOf<E>().FindName(name);
    if (!entry) return std::nullopt;
    return static_cast<E>(entry->value);
}

template <ReflectedEnum E>
bool EnumIsDefined(long long value) {
    return EnumTableOf<E>().FindValue(value) != nullptr;
}

// A number read from outside, accepted only when it is one of the enum's values.
template <ReflectedEnum E>
std::optional<E> EnumFromInt(long long value) {
    if (!EnumIsDefined<E>(value)) return std::nullopt;
    return static_cast<E>(value);
}

// Number of distinct values.
template <ReflectedEnum E>
int EnumCount() {
    return static_cast<int>(EnumTableOf<E>().Sorted().size());
}

// Distinct values in ascending order.
template <ReflectedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (auto& entry : EnumTableOf<E>().Sorted()) out.push_back(static_cast<E>(entry.value));
    return out;
}

}  // namespace platform::engine

// Declares `enum class Name : Type { ... }` together with its reflection table (namespace scope).
#define VN_ENUM(Name, Type, ...)                                               \
    enum class Name : Type { __VA_ARGS__ };                                    \
    inline const ::platform::engine::EnumTable& VnEnumTable(Name*) {           \
        static const ::platform::engine::EnumTable table(#Name, #__VA_ARGS__); \
        return table;                                                          \
    }

// The same inside a class body.
#define VN_ENUM_IN_CLASS(Name, Type, ...)                                      \
    enum class Name : Type { __VA_ARGS__ };                                    \
    friend const ::platform::engine::EnumTable& VnEnumTable(Name*) {           \
        static const ::platform::engine::EnumTable table(#Name, #__VA_ARGS__); \
        return table;                                                          \
    }
