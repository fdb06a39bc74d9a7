#include "platform/backend/JsonTree.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/backend/DbPath.h"

namespace platform::backend::json_tree {

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<std::string> Validate(const Json& value, size_t depthLeft) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::boolean:
        case Json::value_t::number_integer:
            return std::nullopt;
        case Json::value_t::number_unsigned:
            if (value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return "integer out of the 64-bit range";
            return std::nullopt;
        case Json::value_t::string:
            if (!IsValidUtf8(value.get_ref<const std::string&>())) return "text is not valid UTF-8";
            return std::nullopt;
        case Json::value_t::object: {
            if (depthLeft == 0 && !value.empty()) return "value nested too deep";
            for (auto& [key, child] : value.items()) {
                std::string error;
                if (!DbPath::IsValidKey(key, &error)) return "invalid key: " + error;
                if (auto e = Validate(child, depthLeft - 1)) return e;
            }
            return std::nullopt;
        }
        case Json::value_t::number_float:
            return "floating-point numbers are not stored";
        case Json::value_t::array:
            return "arrays are not stored";
        default:
            return "unsupported JSON value";
    }
}

Json Normalize(const Json& value) {
    if (value.is_number_unsigned()) return Json(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (auto& [key, child] : value.items()) {
        Json n = Normalize(child);
        if (!n.is_null()) out[key] = std::move(n);
    }
    if (out.empty()) return nullptr;
    return out;
}

std::optional<std::int32_t> CanonicalInt32(std::string_view key) {
    if (key.empty() || key.size() > 11) return std::nullopt;
    size_t digits = key[0] == '-' ? 1 : 0;
    if (digits == key.size()) return std::nullopt;
    if (key[digits] == '0' && (key.size() > digits + 1 || digits == 1)) return std::nullopt;  // "01", "-0"
    for (size_t i = digits; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
    std::int32_t v = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
    if (ec != std::errc() || ptr != key.data() + key.size()) return std::nullopt;
    return v;
}

int CompareKeys(std::string_view a, std::string_view b) {
    auto ia = CanonicalInt32(a);
    auto ib = CanonicalInt32(b);
    if (ia && ib) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
    if (ia) return -1;
    if (ib) return 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool KeyLess(std::string_view a, std::string_view b) {
    return CompareKeys(a, b) < 0;
}

namespace {
template <class A, class B>
int Sign(A x, B y) {
    return x < y ? -1 : (x > y ? 1 : 0);
}

// An integer of the range [lo, hi) against a floating-point number, without rounding the integer.
template <class I>
int CompareWithDouble(I i, double d, double lo, double hi) {
    if (std::isnan(d)) return 0;
    if (d >= hi) return -1;
    if (d < lo) return 1;
    double whole = std::floor(d);
    auto t = static_cast<I>(whole);
    if (i != t) return Sign(i, t);
    return whole < d ? -1 : 0;
}

// Numbers compared exactly: stored 64-bit integers, and query bounds that may be floating or
// unsigned above the signed range.
int CompareNumbers(const Json& a, const Json& b) {
    auto big = [](const Json& v) {
        return v.is_number_unsigned() &&
               v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    };
    if (a.is_number_float() && b.is_number_float()) return Sign(a.get<double>(), b.get<double>());
    if (a.is_number_float()) return -CompareNumbers(b, a);
    if (big(a)) {
        auto u = a.get<std::uint64_t>();
        if (b.is_number_float()) return CompareWithDouble(u, b.get<double>(), 0x1p63, 0x1p64);
        return big(b) ? Sign(u, b.get<std::uint64_t>()) : 1;
    }
    if (big(b)) return -1;
    auto i = a.get<std::int64_t>();
    if (b.is_number_float()) return CompareWithDouble(i, b.get<double>(), -0x1p63, 0x1p63);
    return Sign(i, b.get<std::int64_t>());
}

int Rank(const Json& v) {
    if (v.is_null()) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 2 : 1;
    if (v.is_number()) return 3;
    if (v.is_string()) return 4;
    return 5;
}
}  // namespace

int CompareValues(const Json& a, const Json& b) {
    int ra = Rank(a);
    int rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) return CompareNumbers(a, b);
    if (ra == 4) {
        int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

std::string ScalarText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return value.get<std::string>();
        default:
            return "";
    }
}

}  // namespace platform::backend::json_tree
