#pragma once
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"

namespace platform::assets {

// A resource path: folders and a name joined by '/', no extension ("Decks/Front/3/5-2"). Refused:
// empty paths, absolute paths, backslashes, drive letters, empty, "." or ".." parts and control
// characters, so a path can never leave the resources folder.
bool IsValidResourcePath(std::string_view path);

// Where one world's resources live (the build's resources/ folder unless set), and the fallbacks
// for paths that have no file of their own.
class Resources {
  public:
    static constexpr const char* kRootEnv = "TRUCO_RESOURCES_DIR";

    explicit Resources(engine::World& world);
    static Resources& Of(engine::World& world) { return world.Service<Resources>(); }

    // The environment variable wins over the folder the build wrote.
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }

    // When `path` has no file, the first matching rule's replacement is tried instead (once).
    // The default rules send unknown card decks to deck 0, so any stored deck id finds art.
    void AddFallback(const std::string& pattern, std::string replacement);
    void ClearFallbacks() { fallbacks_.clear(); }

    // The file for `path` with the first of `extensions` that exists (".png"), after the fallbacks;
    // none for an invalid path (logged) or when nothing exists.
    std::optional<std::filesystem::path> Find(std::string_view path,
                                              const std::vector<std::string>& extensions) const;

  private:
    std::optional<std::filesystem::path> FindExact(std::string_view path,
                                                   const std::vector<std::string>& extensions) const;
    struct Fallback {
        std::regex pattern;
        std::string replacement;
    };
    std::filesystem::path root_;
    std::vector<Fallback> fallbacks_;
};

// Joins a loader's folder and a path ("Decks" + "Front/0/1-2").
std::string JoinResourcePath(std::string_view folder, std::string_view path);

}  // namespace platform::assets
