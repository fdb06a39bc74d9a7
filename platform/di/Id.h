#pragma once
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace platform::di {

// A string usable as a template argument: di::Id<"Patents", T>.
template <std::size_t N>
struct FixedString {
    char text[N]{};
    constexpr FixedString(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// A Constructor parameter that asks for the binding of T made WithId(Name). Required.
template <FixedString Name, class T>
class Id {
  public:
    using InjectedType = T;
    static constexpr std::string_view kInjectId = Name.view();

    explicit Id(T* target) : target_(target) {}
    T& get() const { return *target_; }
    T& operator*() const { return *target_; }
    T* operator->() const { return target_; }
    operator T&() const { return *target_; }

  private:
    T* target_;
};

}  // namespace platform::di
