#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;

namespace platform::render {

// One 8-bit RGBA pixel.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
};

enum class FilterMode : std::uint8_t { Bilinear, Point };

// An image kept in main memory (RGBA, rows from the top) that renderers upload on first use and again
// after Apply(). Shared by sprites; a texture never knows which renderers hold a copy, so it can outlive
// any of them and be used by several worlds.
class Texture : public std::enable_shared_from_this<Texture> {
  public:
    // A transparent texture of the given size (at least 1 x 1).
    static std::shared_ptr<Texture> Create(int width, int height);
    // Null with `error` set when the file cannot be read or decoded.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // A copy of any SDL surface, converted to RGBA.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const;
    int height() const;
    // Pixel coordinates have their origin at the top-left; out-of-range reads give a transparent pixel and
    // out-of-range writes are ignored.
    Pixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Pixel p);
    void Fill(Pixel p);
    // Call after changing pixels so renderers upload them again.
    void Apply() { ++version_; }

    FilterMode filterMode() const { return filter_; }
    void setFilterMode(FilterMode mode) {
        filter_ = mode;
        ++version_;
    }

    // Writes the pixels as a PNG file; false with `error` set on failure.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    SDL_Surface* surface() const { return surface_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

  private:
    explicit Texture(SDL_Surface* rgba);
    SDL_Surface* surface_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    FilterMode filter_ = FilterMode::Bilinear;
};

// Writes an SDL surface of any format as PNG; false with `error` set on failure.
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace platform::render
