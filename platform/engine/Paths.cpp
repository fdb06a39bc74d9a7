/*
 * Chooses the data folder, creates it privately, and renames damaged files out of the way. The
 * folder choice only computes a path; creating it is a separate call. Filesystem checks and
 * renames here mostly report through error codes, so a failed rename becomes an empty result, not
 * an exception.
 */
#include "platform/engine/Paths.h"

#include <chrono>
#include <cstdlib>
#include <vector>

namespace platform::engine {

std::filesystem::path Paths::ResolveDataDir(const std::optional<std::filesystem::path>& explicitDir) {
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    // A variable that is set but empty counts as unset and falls through to the next source.
    if (const char* env = std::getenv(kDataDirEnv); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "truco";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "truco";
    return std::filesystem::temp_directory_path() / "truco";
}

void Paths::EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    // A folder that already exists keeps its permissions.
    if (std::filesystem::exists(dir, ec)) return;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
}

std::optional<std::filesystem::path> Paths::MoveAside(const std::filesystem::path& file,
                                                      std::initializer_list<std::string_view> companions) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at the entry itself without following links, so a dangling symlink still counts as
    // something to move.
    if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
    auto with = [](fs::path p, std::string_view suffix) { return p += std::string(suffix); };
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = ".corrupt-" + std::to_string(stamp);
    fs::path aside;
    for (int n = 0;; ++n) {
        // Tries "x.corrupt-100", then "x.corrupt-100-1", then "x.corrupt-100-2".
        aside = with(file, n == 0 ? base : base + "-" + std::to_string(n));
        bool taken = fs::exists(fs::symlink_status(aside, ec));
        for (auto suffix : companions)
            taken = taken || fs::exists(fs::symlink_status(with(aside, suffix), ec));
        // A name is free only if its companion names are free too, or a rename could replace an
        // older companion.
        if (!taken) break;
    }
    // The main file goes first, so a failure here returns with the companions still in place.
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    for (auto suffix : companions) {
        auto companion = with(file, suffix);
        if (fs::exists(fs::symlink_status(companion, ec))) fs::rename(companion, with(aside, suffix), ec);
    }
    return aside;
}

}  // namespace platform::engine
