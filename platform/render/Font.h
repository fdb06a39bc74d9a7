#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::render {

// A font family: one file per face (regular, bold, italic, bold italic). A face without its own file is
// drawn from the regular file with synthesised bold or slant.
class Font {
  public:
    struct Files {
        std::filesystem::path regular, bold, italic, boldItalic;
    };

    // Null with `error` set when the regular face cannot be opened.
    static std::shared_ptr<Font> Load(Files files, std::string* error = nullptr);
    // DejaVu Sans (Latin-1 accents and the card suits); shared by every world. Null (and logged once)
    // when the fonts are not installed.
    static std::shared_ptr<Font> Default();

    const Files& files() const { return files_; }
    std::uint64_t id() const { return id_; }
    std::string name;

  private:
    explicit Font(Files files);
    Files files_;
    std::uint64_t id_;
};

}  // namespace platform::render
