#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Enum.h"

// Helpers over every value of an enum declared with VN_ENUM.
class EnumsDataBase {
  public:
    template <platform::engine::ReflectedEnum T>
    static int GetCount() {
        return platform::engine::EnumCount<T>();
    }

    // A new list of every value, in ascending order of value.
    template <platform::engine::ReflectedEnum T>
    static std::vector<T> GetListEnum() {
        return platform::engine::EnumValues<T>();
    }

    // The value at `index` of GetListEnum; std::out_of_range outside it.
    template <platform::engine::ReflectedEnum T>
    static T GetListEnumIndex(int index) {
        auto& sorted = platform::engine::EnumTableOf<T>().Sorted();
        if (index < 0 || index >= static_cast<int>(sorted.size()))
            throw std::out_of_range("EnumsDataBase: index " + std::to_string(index) + " is outside " +
                                    std::string(platform::engine::EnumTableOf<T>().TypeName()));
        return static_cast<T>(sorted[index].value);
    }

    // The value whose name contains `text` (ignoring letter case); of several, the last in value order;
    // of none, the value 0 of T (named or not).
    template <platform::engine::ReflectedEnum T>
    static T ToEnum(std::string_view text) {
        T result = static_cast<T>(0);
        for (auto& entry : platform::engine::EnumTableOf<T>().Sorted())
            if (ContainsIgnoreCase(entry.name, text)) result = static_cast<T>(entry.value);
        return result;
    }

    // Ordinal, ASCII letters compared without case.
    static bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle);
};
