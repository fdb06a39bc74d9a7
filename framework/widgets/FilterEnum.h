#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

// A developer base for searching a list of names with up to three filter words.
class FilterEnum : public platform::engine::Component {
  public:
    enum class StringComparison { Ordinal, OrdinalIgnoreCase };

    std::array<char, 3> charFilter{'_', '-', ' '};

    // The names to search, in order.
    virtual std::vector<std::string> LoadEnum() = 0;
    // The filter words.
    virtual std::vector<std::string> GetFilterString() = 0;
    // The names that contain the first filter (and the second, with three or more filters, whose
    // third must then be empty or contained exactly), in their order.
    virtual std::vector<std::string> SearchInfo(StringComparison comparison);

    std::vector<std::string> NormalizeStringsFilter(const std::vector<std::string>& strings) const;

  private:
    static bool Contains(std::string_view text, std::string_view part, StringComparison comparison);
};
