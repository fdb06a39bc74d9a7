/*
 * Checks the files of a font family and wraps their paths in a shared Font with its own id; no
 * glyph data is read here. Load insists on the regular face and blanks the path of any other face
 * that is not there, and Default goes through Load and keeps the result.
 */
#include "platform/render/Font.h"

#include <atomic>
#include <mutex>
#include <system_error>

#include "platform/engine/Log.h"

namespace platform::render {
namespace {
// Atomic, so fonts made on different threads still get distinct ids.
std::atomic<std::uint64_t> gNextFontId{1};

bool Readable(const std::filesystem::path& p) {
    // The error_code overload returns false on a file system error where the other would throw.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Where Debian's fonts-dejavu-core puts the family.
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
}  // namespace

Font::Font(Files files) : files_(std::move(files)), id_(gNextFontId++) {}

std::shared_ptr<Font> Font::Load(Files files, std::string* error) {
    if (!Readable(files.regular)) {
        if (error) *error = "font file not found: " + files.regular.string();
        return nullptr;
    }
    // A missing face falls back to the regular file (styled by SDL_ttf).
    for (auto* face : {&files.bold, &files.italic, &files.boldItalic})
        if (!Readable(*face)) face->clear();
    // make_shared cannot reach the private constructor.
    auto font = std::shared_ptr<Font>(new Font(std::move(files)));
    font->name = font->files_.regular.stem().string();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // A null result is kept too, so later calls neither look again nor log again.
    std::call_once(once, [] {
        std::filesystem::path dir = kDejaVuDir;
        std::string error;
        font = Load({dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf", dir / "DejaVuSans-Oblique.ttf",
                     dir / "DejaVuSans-BoldOblique.ttf"},
                    &error);
        if (!font) engine::Log::Error("default font missing (install fonts-dejavu-core): {}", error);
    });
    return font;
}

}  // namespace platform::render
