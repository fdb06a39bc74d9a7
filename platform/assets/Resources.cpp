/*
 * Maps resource paths to files below a root folder without opening them. Find first checks the
 * form of the path, then tries it with each extension, and finally rewrites it through the first
 * fallback rule that matches and looks once more. Rules are tried in the order they were added, so
 * the constructor's two come before later ones unless the list is cleared.
 */
#include "platform/assets/Resources.h"

#include <cstdlib>
#include <system_error>

#include "platform/engine/Log.h"

#ifndef TRUCO_RESOURCES_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define TRUCO_RESOURCES_DIR "resources"
#endif

namespace platform::assets {

bool IsValidResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // Reading bytes as unsigned lets UTF-8 names through; as signed chars, bytes from 0x80 up
    // could be negative and fail the `< 0x20` test.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    size_t start = 0;
    // For "a/b" the parts are "a" (start 0) and "b" (start 2); start then becomes 4, past the size
    // of 3, and the loop ends.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::string JoinResourcePath(std::string_view folder, std::string_view path) {
    if (folder.empty()) return std::string(path);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += path;
    return out;
}

std::filesystem::path Resources::DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(kRootEnv); env && *env) return env;
    return TRUCO_RESOURCES_DIR;
}

Resources::Resources(engine::World& /*world*/) : root_(DefaultRoot()) {
    // Just the matched prefix is replaced: "Decks/Front/9/5-2" becomes "Decks/Front/0/5-2".
    AddFallback("^Decks/Front/[^/]+/", "Decks/Front/0/");
    AddFallback("^Decks/Verse/verse-[^/]+$", "Decks/Verse/verse-0");
}

void Resources::AddFallback(const std::string& pattern, std::string replacement) {
    fallbacks_.push_back({std::regex(pattern), std::move(replacement)});
}

std::optional<std::filesystem::path> Resources::FindExact(std::string_view path,
                                                          const std::vector<std::string>& extensions) const {
    std::error_code ec;
    for (auto& ext : extensions) {
        // The extension is appended, not substituted, so a name with a dot such as "a.b" becomes
        // "a.b.png".
        std::filesystem::path file = root_ / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     const std::vector<std::string>& extensions) const {
    if (!IsValidResourcePath(path)) {
        engine::Log::Warning("Resources: refused the path '{}'", path);
        return std::nullopt;
    }
    if (auto file = FindExact(path, extensions)) return file;
    std::string p(path);
    for (auto& f : fallbacks_) {
        if (!std::regex_search(p, f.pattern)) continue;
        std::string other =
            std::regex_replace(p, f.pattern, f.replacement, std::regex_constants::format_first_only);
        // A path already in deck 0 rewrites to itself, so a second identical lookup is skipped.
        // The result is validated again because a rule may produce any text.
        if (other != p && IsValidResourcePath(other)) return FindExact(other, extensions);
        // The first matching rule decides, even when it leads nowhere; later rules are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform::assets
