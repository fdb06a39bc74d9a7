/*
 * Takes an exclusive, non-blocking flock on a file inside the data folder and keeps its descriptor
 * open as proof of holding it. Acquire checks the folder, makes it if missing, clears the lock
 * file's place, then opens and locks.
 */
#include "platform/engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::engine {
namespace fs = std::filesystem;

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the lock file itself stays on disk.
    if (fd_ >= 0) ::close(fd_);
}

DataFolderLockResult DataFolderLock::Acquire(const fs::path& folder, std::string* error) {
    auto fail = [&](DataFolderLockResult result, const std::string& why) {
        if (error) *error = why;
        return result;
    };
    // A second call on a holder changes nothing and leaves `error` untouched.
    if (fd_ >= 0) return DataFolderLockResult::Held;
    std::error_code ec;
    auto status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        return fail(DataFolderLockResult::NotAFolder, "not a folder");
    Paths::EnsureDirectory(folder);
    if (!fs::is_directory(folder, ec)) return fail(DataFolderLockResult::Failed, "the folder cannot be made");
    const auto path = folder / kFileName;
    // Whatever stands in the lock file's place (a folder, say) is only in the way.
    if (auto lockStatus = fs::status(path, ec); fs::exists(lockStatus) && !fs::is_regular_file(lockStatus)) {
        auto aside = Paths::MoveAside(path);
        Log::Warning("data folder: {} is not a file; set aside as {}", path.string(),
                     aside ? aside->filename().string() : "nothing: it could not be moved");
    }
    // With O_CLOEXEC a program started by exec does not inherit the descriptor, which would keep
    // the lock held after this object is gone.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return fail(DataFolderLockResult::Failed, std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return fail(DataFolderLockResult::InUse, "in use");
        return fail(DataFolderLockResult::Failed, std::strerror(code));
    }
    // Stored only once the lock is taken, so held() is true only for a locked file.
    fd_ = fd;
    return DataFolderLockResult::Held;
}

}  // namespace platform::engine
