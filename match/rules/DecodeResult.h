#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Varnel::Games {

// A value read from outside input, or why it could not be read.
template <class T>
class DecodeResult {
  public:
    static DecodeResult Ok(T value) { return DecodeResult(std::move(value), {}); }
    static DecodeResult Fail(std::string error) { return DecodeResult(std::nullopt, std::move(error)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Reading the value of a failed result is a programming error.
    const T& value() const {
        if (!value_) throw std::logic_error("DecodeResult: no value (" + error_ + ")");
        return *value_;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty when ok.
    const std::string& error() const { return error_; }
    std::optional<T> ToOptional() const { return value_; }

  private:
    DecodeResult(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

}  // namespace Varnel::Games
