#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::http {

// Response headers in the order received. Names compare without regard to case, as HTTP wants.
class HttpHeaders {
  public:
    void Add(std::string name, std::string value);
    // The first value of the header, or nullptr.
    const std::string* Find(std::string_view name) const;
    // The first value, or "" when absent.
    std::string Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::pair<std::string, std::string>>& All() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace platform::http
