#pragma once
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform::engine {

// Where the app keeps what must survive a restart.
class Paths {
  public:
    static constexpr const char* kDataDirEnv = "TRUCO_DATA_DIR";

    // An explicit folder (command line) wins over the environment, which wins over the user's data folder.
    static std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& explicitDir);
    // Creates the folder (user-only permissions) if needed.
    static void EnsureDirectory(const std::filesystem::path& dir);

    // Moves a damaged file, or whatever stands in its place, out of the way without losing it: renamed
    // next to itself as "<name>.corrupt-<unix seconds>", with "-1", "-2", ... added so an earlier one
    // is never replaced. Each companion "<name><suffix>" that exists (SQLite's "-wal", ...) follows
    // as "<new name><suffix>". The new path, or nullopt (nothing moved) when it cannot be renamed.
    static std::optional<std::filesystem::path> MoveAside(
        const std::filesystem::path& file, std::initializer_list<std::string_view> companions = {});
};

}  // namespace platform::engine
