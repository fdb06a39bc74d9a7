/*
 * Searches the names a subclass supplies, using filter words that are first stripped of the
 * charFilter characters. Only the words are stripped; the names are compared as they come.
 */
#include "framework/widgets/FilterEnum.h"

#include <algorithm>
#include <cctype>

bool FilterEnum::Contains(std::string_view text, std::string_view part, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) return text.find(part) != std::string_view::npos;
    // tolower is undefined for negative values, hence the cast to unsigned char.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    // An empty part is found everywhere, but in an empty text the search returns end, so it needs
    // its own test.
    return it != text.end() || part.empty();
}

std::vector<std::string> FilterEnum::NormalizeStringsFilter(const std::vector<std::string>& strings) const {
    std::vector<std::string> out;
    out.reserve(strings.size());
    for (auto s : strings) {
        std::erase_if(s, [&](char c) {
            return std::find(charFilter.begin(), charFilter.end(), c) != charFilter.end();
        });
        // A word stripped to nothing is kept as an empty string, because SearchInfo picks words by
        // position.
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<std::string> FilterEnum::SearchInfo(StringComparison comparison) {
    auto filters = NormalizeStringsFilter(GetFilterString());
    auto items = LoadEnum();
    // Without a filter word nothing is filtered out.
    if (filters.empty()) return items;
    std::vector<std::string> out;
    for (auto& item : items) {
        bool keep = Contains(item, filters[0], comparison);
        if (keep && filters.size() > 2)
            keep = Contains(item, filters[1], comparison) &&
                   (filters[2].empty() || Contains(item, filters[2], StringComparison::Ordinal));
        if (keep) out.push_back(item);
    }
    return out;
}
