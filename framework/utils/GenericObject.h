#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Holds one value of any type, so values of unrelated types can serve as keys of one collection.
class GenericObject {
  public:
    // Nothing until AddObject.
    std::any value;

    // Stores `v` (a text literal is kept as std::string) and returns the holder itself.
    template <class T>
    GenericObject& AddObject(T v) {
        if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            value = v ? std::any(std::string(v)) : std::any();
        else
            value = std::move(v);
        return *this;
    }

    // The stored value as T. Asked as a pointer-like type (T*, shared_ptr, optional) an empty
    // holder gives the empty value; otherwise an empty holder or a value of another type throws
    // std::bad_any_cast (the invalid cast).
    template <class T>
    T GetValue() const {
        if (!value.has_value()) {
            if constexpr (kNullable<T>)
                return T{};
            else
                throw std::bad_any_cast();
        }
        return std::any_cast<T>(value);
    }

  private:
    template <class T>
    struct Nullable : std::is_pointer<T> {};
    template <class T>
    struct Nullable<std::shared_ptr<T>> : std::true_type {};
    template <class T>
    struct Nullable<std::optional<T>> : std::true_type {};
    template <class T>
    static constexpr bool kNullable = Nullable<std::remove_cv_t<T>>::value;
};
