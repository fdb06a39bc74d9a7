#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <span>
#include <typeindex>

#include "platform/rooms/Value.h"

namespace platform::rooms {

// Application types carried as custom values, each under a one-byte code. Registration is
// process-wide because the types are: every client and test in the process speaks the same set.
class TypeRegistry {
  public:
    template <class T>
    using Encoder = std::function<Bytes(const T&)>;
    template <class T>
    using Decoder = std::function<std::optional<T>(std::span<const std::uint8_t>)>;

    static TypeRegistry& Global();

    // Registers T under `code`. Registering the same pair again replaces the functions; a code taken
    // by another type, or a type already under another code, is refused (false, logged).
    template <class T>
    bool Register(std::uint8_t code, Encoder<T> encode, Decoder<T> decode) {
        if (!encode || !decode) return false;
        return Add(code, std::type_index(typeid(T)), std::any(std::move(encode)),
                   std::any(std::move(decode)));
    }

    template <class T>
    std::optional<std::uint8_t> CodeOf() const {
        std::shared_lock lock(mutex_);
        auto it = codes_.find(std::type_index(typeid(T)));
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }

    template <class T>
    std::optional<Value> Encode(const T& object) const {
        std::shared_lock lock(mutex_);
        auto it = codes_.find(std::type_index(typeid(T)));
        if (it == codes_.end()) return std::nullopt;
        auto& encode = std::any_cast<const Encoder<T>&>(entries_.at(it->second).encode);
        return Value(CustomValue{it->second, encode(object)});
    }

    // The object, or nothing when the value is not a custom value of T's code or does not decode.
    template <class T>
    std::optional<T> Decode(const Value& value) const {
        auto* custom = value.get<CustomValue>();
        if (!custom) return std::nullopt;
        std::shared_lock lock(mutex_);
        auto it = entries_.find(custom->code);
        if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return std::nullopt;
        auto& decode = std::any_cast<const Decoder<T>&>(it->second.decode);
        try {
            return decode(std::span<const std::uint8_t>(custom->data));
        } catch (...) {
            return std::nullopt;  // a throwing decoder is a decode failure, not a crash
        }
    }

    bool IsRegistered(std::uint8_t code) const;
    // Removes a registration (tests that register temporary types).
    void Unregister(std::uint8_t code);

  private:
    struct Entry {
        std::type_index type;
        std::any encode;
        std::any decode;
    };
    bool Add(std::uint8_t code, std::type_index type, std::any encode, std::any decode);

    mutable std::shared_mutex mutex_;
    std::map<std::uint8_t, Entry> entries_;
    std::map<std::type_index, std::uint8_t> codes_;
};

template <class T>
bool RegisterType(std::uint8_t code, TypeRegistry::Encoder<T> encode, TypeRegistry::Decoder<T> decode) {
    return TypeRegistry::Global().Register<T>(code, std::move(encode), std::move(decode));
}

// Conversions between C++ types and values, used by typed remote-call handlers and readers.
template <class T>
struct ValueTraits {
    static constexpr bool builtin = false;
    static std::optional<T> From(const Value& v) { return TypeRegistry::Global().Decode<T>(v); }
    static std::optional<Value> To(const T& t) { return TypeRegistry::Global().Encode<T>(t); }
    static std::string Describe() {
        auto code = TypeRegistry::Global().CodeOf<T>();
        return code ? "custom#" + std::to_string(*code) : "unregistered type";
    }
};

template <class T>
concept BuiltinValue = std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Bytes> || std::is_same_v<T, Array> || std::is_same_v<T, Table>;

template <BuiltinValue T>
struct ValueTraits<T> {
    static constexpr bool builtin = true;
    static std::optional<T> From(const Value& v) {
        if (auto* p = v.get<T>()) return *p;
        return std::nullopt;
    }
    static std::optional<Value> To(const T& t) { return Value(t); }
    static std::string Describe() { return ValueTypeName(Value(T{}).type()); }
};

template <class E>
requires std::is_enum_v<E>
struct ValueTraits<E> {
    using U = std::underlying_type_t<E>;
    static constexpr bool builtin = true;
    static std::optional<E> From(const Value& v) {
        if (auto* p = v.get<U>()) return static_cast<E>(*p);
        return std::nullopt;
    }
    static std::optional<Value> To(const E& e) { return Value(static_cast<U>(e)); }
    static std::string Describe() { return ValueTypeName(Value(U{}).type()); }
};

// Exact-type read: nothing when the value is absent or of another type.
template <class T>
std::optional<T> ValueAs(const Value& v) {
    return ValueTraits<T>::From(v);
}

}  // namespace platform::rooms
