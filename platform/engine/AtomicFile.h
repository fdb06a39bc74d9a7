#pragma once
#include <filesystem>
#include <string_view>

namespace platform::engine {

// Replaces `file` with `content` so that a crash leaves the old or the new file, never a mix:
// written to a temporary file created with user-only permissions, flushed to disk, then renamed
// over the old one. Creates the folder if needed. False (and the old file untouched) on failure.
bool WritePrivateFileAtomically(const std::filesystem::path& file, std::string_view content);

}  // namespace platform::engine
