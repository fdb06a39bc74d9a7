#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "match/rules/DecodeResult.h"
#include "platform/engine/Enum.h"

namespace Varnel::Games {

// Typed, checked reads of one member of a JSON object that came from outside. A missing member,
// a wrong type or a value out of range is an error naming the member, never an exception.
class JsonFields {
  public:
    using Json = nlohmann::ordered_json;
    JsonFields() = delete;

    static DecodeResult<std::int64_t> ReadInteger(const Json& object, std::string_view name, std::int64_t min,
                                                  std::int64_t max);
    static DecodeResult<std::int32_t> ReadInt32(const Json& object, std::string_view name);
    static DecodeResult<bool> ReadBool(const Json& object, std::string_view name);
    // Any JSON number that fits a finite float.
    static DecodeResult<float> ReadFloat(const Json& object, std::string_view name);

    // An enum written as its number; only the enum's own values are accepted.
    template <platform::engine::ReflectedEnum E>
    static DecodeResult<E> ReadEnum(const Json& object, std::string_view name) {
        auto number = ReadInteger(object, name, INT64_MIN, INT64_MAX);
        if (!number) return DecodeResult<E>::Fail(number.error());
        auto value = platform::engine::EnumFromInt<E>(*number);
        if (!value)
            return DecodeResult<E>::Fail(std::string(name) + ": " + std::to_string(*number) + " is not a " +
                                         std::string(platform::engine::EnumTableOf<E>().TypeName()));
        return DecodeResult<E>::Ok(*value);
    }

    // The member itself, which must be present.
    static const Json* Find(const Json& object, std::string_view name);
};

}  // namespace Varnel::Games
