#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine/Enum.h"

namespace platform::engine {

VN_ENUM(DataFolderLockResult, std::int32_t, Held = 0, InUse = 1, NotAFolder = 2, Failed = 3)

// Two apps on one data folder would overwrite each other's preferences and records: the folder is
// held through a lock on its "truco.lock" for as long as this object lives (the system lets go of
// it when the process ends, however it ends).
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "truco.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder if needed and takes the lock. InUse: another holder has it; NotAFolder:
    // the path is a file or something else; Failed: the folder cannot be made or the lock file
    // opened (`error` says why).
    DataFolderLockResult Acquire(const std::filesystem::path& folder, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace platform::engine
