#include "platform/engine/Format.h"

#include <cctype>
#include <mutex>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace platform::engine {
namespace {
// ".NET" style specifier to fmt's: D2 -> 02, 00 -> 02, F2 -> .2f, N0 -> (plain), X -> x.
std::string ConvertSpec(std::string_view spec) {
    if (spec.empty()) return {};
    char kind = spec.front();
    auto digits = spec.substr(1);
    bool allDigits = !digits.empty();
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if ((kind == 'D' || kind == 'd') && (digits.empty() || allDigits))
        return digits.empty() ? std::string() : "0" + std::string(digits);
    if ((kind == 'F' || kind == 'f') && (digits.empty() || allDigits))
        return "." + (digits.empty() ? std::string("2") : std::string(digits)) + "f";
    if ((kind == 'X' || kind == 'x') && (digits.empty() || allDigits))
        return (digits.empty() ? std::string() : "0" + std::string(digits)) + (kind == 'X' ? "X" : "x");
    bool zeros = true;
    for (char c : spec) zeros = zeros && c == '0';
    if (zeros) return spec.size() > 1 ? "0" + std::to_string(spec.size()) : std::string();
    return std::string(spec);
}
}  // namespace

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

std::string VFormat(std::string_view pattern, fmt::format_args args) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> cache;
    std::string converted;
    {
        std::lock_guard lock(mutex);
        auto [it, inserted] = cache.try_emplace(std::string(pattern));
        if (inserted) it->second = ConvertFormatPattern(pattern);
        converted = it->second;
    }
    try {
        return fmt::vformat(converted, args);
    } catch (const fmt::format_error& e) {
        Log::Error("bad format pattern \"{}\": {}", pattern, e.what());
        return std::string(pattern);
    }
}

}  // namespace platform::engine
