#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Paths.h"

namespace platform::engine {

bool WritePrivateFileAtomically(const std::filesystem::path& file, std::string_view content) {
    Paths::EnsureDirectory(file.parent_path());
    auto tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < content.size()) {
        auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace platform::engine
