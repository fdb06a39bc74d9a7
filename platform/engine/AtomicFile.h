#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::engine {

// Replaces `file` with `content` so that a crash leaves the old or the new file, never a mix:
// written to a temporary file created with user-only permissions, flushed to disk, then renamed
// over the old one. Creates the folder if needed. False (and the old file untouched) on failure.
bool WritePrivateFileAtomically(const std::filesystem::path& file, std::string_view content);

// The whole content of a file; nullopt when it is missing, is not a regular file (a folder in its
// place, say) or cannot be read. Never throws.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace platform::engine
