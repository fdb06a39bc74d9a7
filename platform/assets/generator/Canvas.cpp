/*
 * Draws in software on a 32-bit RGBA surface and saves it as PNG. Shapes work out a coverage for
 * each pixel of their bounding box and text takes it from the rendered glyphs; both pass through
 * Blend, which does the clipping and alpha mixing. Opened fonts are shared by all canvases through
 * a file-wide cache. SDL_ttf must be initialised and the font files set before text is drawn, and
 * CloseFonts must run before SDL_ttf is shut down.
 */
#include "Canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace assetgen {
namespace {

std::filesystem::path gRegular, gBold;
// Keyed by size and weight, not by file, so a font already cached stays in use after SetFontFiles
// until CloseFonts. Failed opens are stored as null, which prints the error once per key.
std::map<std::pair<int, bool>, TTF_Font*> fonts;

TTF_Font* Font(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // Bold text falls back to the regular font when the bold file does not exist.
    const auto& file = bold && std::filesystem::exists(gBold) ? gBold : gRegular;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), size);
    if (!font)
        std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", file.string().c_str(), TTF_GetError());
    fonts[key] = font;
    return font;
}

}  // namespace

void Canvas::CloseFonts() {
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    // Emptying the map keeps closed fonts from being handed out again; a later Text call reopens
    // what it needs.
    fonts.clear();
}

void Canvas::SetFontFiles(std::filesystem::path regular, std::filesystem::path bold) {
    gRegular = std::move(regular);
    gBold = std::move(bold);
}

Rgba Hsv(float h, float s, float v, std::uint8_t a) {
    // fmod keeps the sign of its input, so adding 360 and wrapping again brings negative hues into
    // range: -30 becomes 330.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    // For h 90, s 1, v 1: c is 1, x is 0.5, m is 0 and the sector is 1, giving (128, 255, 0).
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    int sector = static_cast<int>(h / 60.0f);
    switch (sector) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    auto to8 = [m](float f) { return static_cast<std::uint8_t>(std::lround((f + m) * 255)); };
    return {to8(r), to8(g), to8(b), a};
}

// Expects t from 0 to 1, as results beyond a byte would wrap. From 200 to 100 at t 0.25 gives 175;
// alpha is mixed the same way.
Rgba Mix(Rgba a, Rgba b, float t) {
    auto l = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

Canvas::Canvas(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)) {
    // Starts fully transparent, so corners left undrawn stay see-through in the PNG.
    SDL_FillRect(surface_, nullptr, 0);
}

Canvas::~Canvas() {
    SDL_FreeSurface(surface_);
}

// Puts `c` over the existing pixel, with colours not premultiplied by alpha. Pixels off the
// surface are ignored, so shapes may overhang the edges.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h || coverage <= 0) return;
    auto* p = static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    float da = p[3] / 255.0f;
    // White at coverage 0.5 over opaque black gives oa 1 and channels of 128. Over an empty pixel
    // oa is 0.5, and dividing by it keeps the channels at 255 with alpha 128.
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto ch = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float radius, Rgba c) {
    // Limits the radius to half the shorter side, where the ends become half circles.
    radius = std::min({radius, w / 2, h / 2});
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Distances are measured from the pixel's centre, so edges on whole coordinates stay
            // sharp: at x 0 the first centre lies 0.5 inside and gets coverage 1.
            float fx = px + 0.5f, fy = py + 0.5f;
            // Distance outside the rounded rectangle; coverage falls off over one pixel.
            float qx = std::max(std::fabs(fx - (x + w / 2)) - (w / 2 - radius), 0.0f);
            float qy = std::max(std::fabs(fy - (y + h / 2)) - (h / 2 - radius), 0.0f);
            float d = std::sqrt(qx * qx + qy * qy) - radius;
            Blend(px, py, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    for (int py = static_cast<int>(cy - ry - 1); py <= static_cast<int>(cy + ry + 1); ++py)
        for (int px = static_cast<int>(cx - rx - 1); px <= static_cast<int>(cx + rx + 1); ++px) {
            float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry;
            // Scaling by the smaller radius turns the relative distance into pixels; this is exact
            // for circles and approximate for stretched ellipses.
            float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
            Blend(px, py, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::VerticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < surface_->h; ++y) {
        // The first row is exactly `top` and the last exactly `bottom`; a canvas one pixel high
        // uses `top` instead of dividing by zero.
        Rgba c = Mix(top, bottom, surface_->h > 1 ? static_cast<float>(y) / (surface_->h - 1) : 0);
        for (int x = 0; x < surface_->w; ++x) Blend(x, y, c);
    }
}

bool Canvas::Text(const std::string& utf8, int size, Rgba c, float cx, float cy, bool bold) {
    TTF_Font* font = Font(size, bold);
    if (!font) return false;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
    if (!text) return false;
    // Converting gives the byte order the loop below reads. The first surface is freed before the
    // check, so neither outcome leaks it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    if (!rgba) return false;
    int ox = static_cast<int>(std::lround(cx - rgba->w / 2.0f));
    int oy = static_cast<int>(std::lround(cy - rgba->h / 2.0f));
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            auto* p = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            // The glyph's alpha becomes the coverage of an opaque colour, so it is applied just
            // once.
            if (p[3]) Blend(ox + x, oy + y, {p[0], p[1], p[2], 255}, p[3] / 255.0f);
        }
    SDL_FreeSurface(rgba);
    return true;
}

bool Canvas::SavePng(const std::filesystem::path& file) const {
    std::error_code ec;
    // An error here is ignored because saving then fails and is reported below.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", file.string().c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace assetgen
