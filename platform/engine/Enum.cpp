/*
 * Turns the text of an enum's declaration into a table of names and values. The constructor splits
 * the text at commas and works out each value by the language's counting rule, then builds a
 * second list without duplicate values. Lookups are linear scans in declaration order.
 */
#include "platform/engine/Enum.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace platform::engine {
namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads a decimal or 0x number with an optional sign, and succeeds only if the whole text is used:
// "0xFF" gives 255, while "Medium" fails and leaves `out` alone.
bool ParseInteger(std::string_view text, long long& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = Trim(text.substr(1));
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    out = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}
}  // namespace

// For "NONE = -1, DIAMONDS = 0, SPADES" the values come out as -1, 0 and 1.
EnumTable::EnumTable(std::string_view typeName, std::string_view declaration) : typeName_(typeName) {
    long long next = 0;
    size_t start = 0;
    while (start <= declaration.size()) {
        size_t comma = declaration.find(',', start);
        if (comma == std::string_view::npos) comma = declaration.size();
        auto item = Trim(declaration.substr(start, comma - start));
        start = comma + 1;
        // An empty item is what a trailing comma leaves behind; it adds no entry.
        if (item.empty()) {
            if (comma == declaration.size()) break;
            continue;
        }
        auto eq = item.find('=');
        std::string name(Trim(item.substr(0, eq)));
        long long value = next;
        if (eq != std::string_view::npos) {
            auto expr = Trim(item.substr(eq + 1));
            if (!ParseInteger(expr, value)) {
                // Not a number, so it must name an earlier entry: "Legacy = Medium" takes Medium's
                // 1000. Anything else throws.
                auto* other = FindName(expr);
                if (!other)
                    throw std::logic_error("enum " + typeName_ + ": cannot read the value of " + name);
                value = other->value;
            }
        }
        declared_.push_back({name, value});
        // Counting goes on from an explicit or borrowed value too: an entry after STK_OKAY = 100
        // gets 101.
        next = value + 1;
        if (comma == declaration.size()) break;
    }
    for (auto& entry : declared_) {
        bool seen =
            std::any_of(sorted_.begin(), sorted_.end(), [&](auto& e) { return e.value == entry.value; });
        // The first name declared for a value is kept; later aliases stay findable through
        // declared_.
        if (!seen) sorted_.push_back(entry);
    }
    std::stable_sort(sorted_.begin(), sorted_.end(), [](auto& a, auto& b) { return a.value < b.value; });
}

// With aliases the first declared name wins, so 1000 gives "Medium" and not "Legacy".
const EnumTable::Entry* EnumTable::FindValue(long long value) const {
    for (auto& entry : declared_)
        if (entry.value == value) return &entry;
    return nullptr;
}

const EnumTable::Entry* EnumTable::FindName(std::string_view name) const {
    for (auto& entry : declared_)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace platform::engine
