#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform::engine {

// Where the app keeps what must survive a restart.
class Paths {
  public:
    static constexpr const char* kDataDirEnv = "TRUCO_DATA_DIR";

    // An explicit folder (command line) wins over the environment, which wins over the user's data folder.
    static std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& explicitDir);
    // Creates the folder (user-only permissions) if needed.
    static void EnsureDirectory(const std::filesystem::path& dir);
};

}  // namespace platform::engine
