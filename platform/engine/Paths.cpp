#include "platform/engine/Paths.h"

#include <cstdlib>

namespace platform::engine {

std::filesystem::path Paths::ResolveDataDir(const std::optional<std::filesystem::path>& explicitDir) {
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    if (const char* env = std::getenv(kDataDirEnv); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "truco";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "truco";
    return std::filesystem::temp_directory_path() / "truco";
}

void Paths::EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) return;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
}

}  // namespace platform::engine
