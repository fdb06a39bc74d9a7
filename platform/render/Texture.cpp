/*
 * Keeps images as SDL surfaces in main memory, all in one byte order, so pixel access can use
 * fixed offsets. Create, Load and FromSurface each end by handing a fresh RGBA surface to the
 * private constructor, and the texture owns it from then on. Pixel changes here leave the version
 * alone, so a caller finishes a batch of edits with Apply().
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>

#include "platform/render/SdlRuntime.h"

namespace platform::render {
namespace {
// Atomic, so textures made on different threads still get different ids. Counting starts at 1.
std::atomic<std::uint64_t> gNextId{1};

// Returns a new surface and leaves the source to its owner. RGBA32 means the bytes lie in memory
// as R, G, B, A on any platform, which GetPixel and SetPixel rely on.
SDL_Surface* ToRgba(SDL_Surface* source) {
    if (!source) return nullptr;
    return SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
}
}  // namespace

Texture::Texture(SDL_Surface* rgba) : surface_(rgba), id_(gNextId++) {}

Texture::~Texture() {
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
    // Sizes below one are raised: Create(0, -5) gives a 1 x 1 texture.
    width = std::max(1, width);
    height = std::max(1, height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<Texture>(new Texture(s));
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    EnsureImageLibrary();
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        if (error) *error = "cannot read image " + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = ToRgba(loaded);
    // Released before the result is checked, so the decoded image does not leak when the
    // conversion fails.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert image " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(rgba));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = ToRgba(surface);
    if (!rgba) return nullptr;
    return std::shared_ptr<Texture>(new Texture(rgba));
}

int Texture::width() const {
    return surface_->w;
}
int Texture::height() const {
    return surface_->h;
}

Pixel Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    // Rows are stepped by pitch because SDL may pad them; a row can be longer than width * 4
    // bytes.
    auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Pixel px) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    auto* row = static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint8_t* p = row + x * 4;
    p[0] = px.r;
    p[1] = px.g;
    p[2] = px.b;
    p[3] = px.a;
}

void Texture::Fill(Pixel p) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, p.r, p.g, p.b, p.a));
}

bool Texture::SavePng(const std::filesystem::path& file, std::string* error) const {
    // The qualifier is needed: inside the class, the member's name hides the free function.
    return render::SavePng(surface_, file, error);
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error) {
    if (!surface) {
        if (error) *error = "nothing to write";
        return false;
    }
    EnsureImageLibrary();
    std::error_code ec;
    // The error code keeps this call from throwing. It is not examined, as a missing folder makes
    // the write below fail and report.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
        if (error) *error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace platform::render
