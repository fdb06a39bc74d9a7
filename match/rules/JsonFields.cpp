/*
 * Reads single members of a JSON object and reports every problem as a failed DecodeResult. A
 * reader looks the member up with Find, tests its JSON type, then its range where there is one,
 * and converts last, so get is not asked for a type the member does not have. ReadInt32 is
 * ReadInteger with narrower bounds and passes its error on.
 */
#include "match/rules/JsonFields.h"

#include <cmath>
#include <limits>

namespace Varnel::Games {

namespace {
std::string Missing(std::string_view name) {
    return "missing member " + std::string(name);
}
std::string WrongType(std::string_view name, std::string_view expected) {
    return std::string(name) + ": expected " + std::string(expected);
}
}  // namespace

const JsonFields::Json* JsonFields::Find(const Json& object, std::string_view name) {
    // An array or a plain value counts as an object without the member, so the readers report it
    // as missing.
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    // The pointer leads into the caller's object and is good only while that object lives and
    // stays unmodified.
    return it == object.end() ? nullptr : &*it;
}

DecodeResult<std::int64_t> JsonFields::ReadInteger(const Json& object, std::string_view name,
                                                   std::int64_t min, std::int64_t max) {
    using Result = DecodeResult<std::int64_t>;
    auto* member = Find(object, name);
    if (!member) return Result::Fail(Missing(name));
    // A number written as 5.0 is parsed as floating point, so it is refused here although its
    // value is whole.
    if (!member->is_number_integer()) return Result::Fail(WrongType(name, "an integer"));
    // Must come before the signed conversion, which would wrap: 18446744073709551615 would turn
    // into -1 and could then pass the range test.
    if (member->is_number_unsigned() &&
        member->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Result::Fail(std::string(name) + ": out of range");
    auto value = member->get<std::int64_t>();
    if (value < min || value > max) return Result::Fail(std::string(name) + ": out of range");
    return Result::Ok(value);
}

DecodeResult<std::int32_t> JsonFields::ReadInt32(const Json& object, std::string_view name) {
    auto value = ReadInteger(object, name, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
    if (!value) return DecodeResult<std::int32_t>::Fail(value.error());
    // The bounds passed to ReadInteger guarantee that this cast loses nothing.
    return DecodeResult<std::int32_t>::Ok(static_cast<std::int32_t>(*value));
}

DecodeResult<bool> JsonFields::ReadBool(const Json& object, std::string_view name) {
    auto* member = Find(object, name);
    if (!member) return DecodeResult<bool>::Fail(Missing(name));
    if (!member->is_boolean()) return DecodeResult<bool>::Fail(WrongType(name, "true or false"));
    return DecodeResult<bool>::Ok(member->get<bool>());
}

DecodeResult<float> JsonFields::ReadFloat(const Json& object, std::string_view name) {
    auto* member = Find(object, name);
    if (!member) return DecodeResult<float>::Fail(Missing(name));
    if (!member->is_number()) return DecodeResult<float>::Fail(WrongType(name, "a number"));
    auto value = member->get<double>();
    // Tested while the value is still a double, because casting one beyond float's range, such as
    // 1e39, is undefined behaviour. Values within the range may still be rounded by the cast.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return DecodeResult<float>::Fail(std::string(name) + ": out of range");
    return DecodeResult<float>::Ok(static_cast<float>(value));
}

}  // namespace Varnel::Games
