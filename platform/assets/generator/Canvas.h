#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba Hsv(float hueDegrees, float s, float v, std::uint8_t a = 255);
Rgba Mix(Rgba a, Rgba b, float t);

// An RGBA image being drawn: shapes with soft edges and UTF-8 text in DejaVu Sans.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

    void Blend(int x, int y, Rgba c, float coverage = 1);
    void FillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void FillCircle(float cx, float cy, float r, Rgba c) { FillEllipse(cx, cy, r, r, c); }
    void VerticalGradient(Rgba top, Rgba bottom);
    // Text centred on (cx, cy); false when the font cannot render it.
    bool Text(const std::string& utf8, int size, Rgba c, float cx, float cy, bool bold = false);

    bool SavePng(const std::filesystem::path& file) const;

    static void SetFontFiles(std::filesystem::path regular, std::filesystem::path bold);
    static void CloseFonts();

  private:
    SDL_Surface* surface_;
};

}  // namespace assetgen
