/*
 * Builds text from positional patterns such as "{0:D2}" on top of fmt. VFormat walks the pattern
 * itself: it copies plain text, folds doubled braces and hands each field to FormatField, which
 * picks the argument by its index and either pads an integer here or lets fmt print it with the
 * specifier from ConvertSpec. A fmt::format_error raised on the way ends in VFormat, which logs it
 * and gives the pattern back. ConvertFormatPattern is a separate route: it rewrites a whole
 * pattern into fmt's syntax and formats nothing.
 */
#include "platform/engine/Format.h"

#include <cctype>
#include <string>
#include <type_traits>

#include "platform/engine/Log.h"

namespace platform::engine {
namespace {
// The system's specifiers in fmt's terms: D2 -> 02, 00 -> 02, F2 -> .2f, N0 -> (plain), X -> x.
std::string ConvertSpec(std::string_view spec) {
    std::string out;
    if (spec.empty()) return out;
    char kind = spec.front();
    std::string digits(spec.substr(1));
    // Stays true when no digits follow, so a bare "D", "F" or "X" takes the branches below too.
    bool allDigits = true;
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (allDigits && (kind == 'D' || kind == 'd')) {
        if (!digits.empty()) out.append(1, '0').append(digits);
        return out;
    }
    if (allDigits && (kind == 'F' || kind == 'f')) {
        // Without digits F means two decimals: "F" gives ".2f", "F1" gives ".1f".
        out.append(1, '.').append(digits.empty() ? std::string("2") : digits).append(1, 'f');
        return out;
    }
    if (allDigits && (kind == 'X' || kind == 'x')) {
        if (!digits.empty()) out.append(1, '0').append(digits);
        // The letter keeps its case, which decides between upper and lower case hex digits: "X4"
        // gives "04X".
        out.append(1, kind);
        return out;
    }
    // Only zeros: their count is the width, so "000" gives "03", while a single "0" yields an
    // empty specifier.
    if (spec.find_first_not_of('0') == std::string_view::npos) {
        if (spec.size() > 1) out.append(1, '0').append(std::to_string(spec.size()));
        return out;
    }
    out.assign(spec);
    return out;
}
}  // namespace

// Only the part after a field's colon changes: "{0:D2} of {1}" becomes "{0:02} of {1}". Doubled
// braces stay doubled, because fmt unescapes them when it reads the result.
std::string ConvertFormatPattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += "{{";
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += "}}";
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = pattern.find('}', i);
        // An unclosed field is copied as it stands, with the rest of the pattern; no error is
        // raised here.
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        auto field = pattern.substr(i + 1, close - i - 1);
        auto colon = field.find(':');
        out += '{';
        out.append(field.substr(0, colon));
        if (colon != std::string_view::npos) {
            auto spec = ConvertSpec(field.substr(colon + 1));
            // An empty specifier drops the colon as well: "{0:D}" becomes "{0}".
            if (!spec.empty()) {
                out += ':';
                out += spec;
            }
        }
        out += '}';
        i = close;
    }
    return out;
}

namespace {
// The digit count of a "D<n>" or "000" specifier; 0 when the specifier is of another kind.
int MinimumDigits(std::string_view spec) {
    if (spec.size() >= 2 && (spec[0] == 'D' || spec[0] == 'd')) {
        int n = 0;
        for (char c : spec.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
            n = n * 10 + (c - '0');
            // Stops long before n could overflow. A count above 64 is reported as none, which
            // sends the field through ConvertSpec and fmt instead.
            if (n > 64) return 0;
        }
        return n;
    }
    if (spec.size() >= 2 && spec.find_first_not_of('0') == std::string_view::npos)
        return static_cast<int>(spec.size());
    return 0;
}

// One field; throws fmt::format_error on a bad index or specifier.
void FormatField(std::string& out, std::string_view field, fmt::format_args args) {
    auto colon = field.find(':');
    auto indexText = field.substr(0, colon);
    int index = 0;
    // At most three digits, so the index stays below 1000 and cannot overflow.
    if (indexText.empty() || indexText.size() > 3) throw fmt::format_error("bad argument index");
    for (char c : indexText) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw fmt::format_error("bad argument index");
        index = index * 10 + (c - '0');
    }
    auto arg = args.get(index);
    if (!arg) throw fmt::format_error("argument index out of range");
    auto spec = colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1);
    // Integers padded to a digit count keep the sign out of the count, as the system prints them
    // ("{0:D2}" of -5 is "-05").
    if (int digits = MinimumDigits(spec)) {
        bool done = fmt::visit_format_arg(
            [&](auto v) {
                using T = decltype(v);
                // bool and char are integral types as well, but they are left to fmt, like text
                // and floating-point values.
                if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) {
                    bool negative = false;
                    unsigned long long magnitude;
                    if constexpr (std::is_signed_v<T>) {
                        negative = v < 0;
                        // Negating in unsigned arithmetic gives the right magnitude even for the
                        // lowest value of T, whose negation does not fit in T.
                        magnitude = negative ? 0ull - static_cast<unsigned long long>(v)
                                             : static_cast<unsigned long long>(v);
                    } else {
                        magnitude = static_cast<unsigned long long>(v);
                    }
                    auto text = std::to_string(magnitude);
                    // The sign goes out before the zeros and is not counted: -5 with two digits
                    // has the text "5", so "-", one "0" and "5" make "-05". fmt's own "02" counts
                    // the sign and would print "-5".
                    if (negative) out += '-';
                    if (static_cast<int>(text.size()) < digits) out.append(digits - text.size(), '0');
                    out += text;
                    return true;
                }
                return false;
            },
            arg);
        if (done) return;
    }
    auto converted = ConvertSpec(spec);
    // The index is already resolved, so fmt gets a list of just this argument and the braces need
    // no number.
    std::string single = converted.empty() ? "{}" : "{:" + converted + "}";
    out += fmt::vformat(single, fmt::format_args(&arg, 1));
}
}  // namespace

// On an error the partly built text is dropped, so the caller gets the whole raw pattern and not a
// half-filled one.
std::string VFormat(std::string_view pattern, fmt::format_args args) {
    std::string out;
    out.reserve(pattern.size() + 8);
    try {
        for (size_t i = 0; i < pattern.size(); ++i) {
            char c = pattern[i];
            // Doubled braces must be tested before single ones: "{{0}}" yields the text "{0}" and
            // not a field.
            if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
                out += c;
                ++i;
                continue;
            }
            if (c == '}') throw fmt::format_error("unmatched '}'");
            if (c != '{') {
                out += c;
                continue;
            }
            size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) throw fmt::format_error("unmatched '{'");
            FormatField(out, pattern.substr(i + 1, close - i - 1), args);
            i = close;
        }
    } catch (const fmt::format_error& e) {
        Log::Error("bad format pattern \"{}\": {}", pattern, e.what());
        return std::string(pattern);
    }
    return out;
}

}  // namespace platform::engine
