/*
 * Writes and reads whole files, reporting failure through the return value. The writer fills a
 * sibling temporary and renames it only after every byte is written and flushed; otherwise it
 * removes the temporary.
 */
#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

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
        // A call may take only part of the data. If 6 of 10 bytes go out, the next call sends 4
        // from offset 6.
        auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename, so the new name cannot point at data that is not yet on disk.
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

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        // Checks the input stream because an empty file sets the fail flag on text; it still gives
        // an empty string, not nullopt.
        if (in.bad()) return std::nullopt;
        return std::move(text).str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace platform::engine
