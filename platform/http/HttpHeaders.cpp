/*
 * Keeps headers in a list searched from the front, so repeated names stay separate and lookups
 * return the earliest.
 */
#include "platform/http/HttpHeaders.h"

namespace platform::http {

namespace {
// Folds only ASCII letters, so the result doesn't depend on the locale.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

void HttpHeaders::Add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into entries_, so a later Add may invalidate it.
const std::string* HttpHeaders::Find(std::string_view name) const {
    for (auto& [n, v] : entries_)
        if (NamesEqual(n, name)) return &v;
    return nullptr;
}

std::string HttpHeaders::Get(std::string_view name) const {
    auto* v = Find(name);
    return v ? *v : std::string();
}

}  // namespace platform::http
