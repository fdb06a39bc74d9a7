#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::backend {

using Json = nlohmann::json;

// The value rules of the tree: only objects, 64-bit integers, booleans and texts. A null or an
// empty object means "absent"; arrays and floating-point numbers are refused, so nothing is ever
// rounded or turned into a list.
namespace json_tree {

bool IsValidUtf8(std::string_view text);

// Nullopt when `value` may be stored; otherwise the reason. Keys are checked like path segments.
std::optional<std::string> Validate(const Json& value, size_t depthLeft);
// The value as stored: nulls and empty objects dropped, unsigned integers made signed. The result
// is null when nothing is left. Only for values that passed Validate.
Json Normalize(const Json& value);

// Child order: keys that are canonical 32-bit integers first, by number, then the others by bytes.
int CompareKeys(std::string_view a, std::string_view b);
bool KeyLess(std::string_view a, std::string_view b);
std::optional<std::int32_t> CanonicalInt32(std::string_view key);

// Order of values for ordered queries: absent < false < true < numbers < texts < objects.
int CompareValues(const Json& a, const Json& b);

// A scalar as plain text: integers in decimal without exponent, booleans as true/false, texts as
// they are; "" for objects and absent values.
std::string ScalarText(const Json& value);

}  // namespace json_tree
}  // namespace platform::backend
