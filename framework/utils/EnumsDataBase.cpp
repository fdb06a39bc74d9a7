/*
 * Finds one text inside another by comparing characters in upper case.
 */
#include "framework/utils/EnumsDataBase.h"

#include <algorithm>
#include <cctype>

bool EnumsDataBase::ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    auto same = [](char a, char b) {
        // The cast matters because toupper is undefined for negative char values other than EOF.
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same) !=
           haystack.end();
}
