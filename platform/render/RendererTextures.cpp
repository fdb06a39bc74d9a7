// The renderer's texture uploads and the copies it keeps to draw them faster: scaled, turned, and the
// plain colours of texture parts.
#include <SDL.h>

#include <functional>

#include "platform/render/Renderer.h"
#include "platform/render/RendererCachedTexture.h"

namespace platform::render {

// Returns the SDL texture kept for this texture's id, converting and uploading again only when the
// version differs. Colour and grey each have their own slot and version, so one can be current
// while the other is stale. Null means the conversion or creation failed; no version is recorded
// then, so the next call tries again.
SDL_Texture* Renderer::Upload(const Texture& texture, bool grayscale) {
    // The index stored is the place the new entry is about to take, so the push_back has to follow
    // before anything else changes textures_.
    auto [it, added] = textureIndex_.try_emplace(texture.id(), textures_.size());
    if (added) {
        textures_.push_back(std::make_unique<CachedTexture>());
        // A weak reference, so the cache doesn't keep the texture alive; PurgeTextures drops the
        // entry once the owner is gone.
        textures_.back()->owner = texture.weak_from_this();
    }
    CachedTexture& cached = *textures_[it->second];
    SDL_Texture*& slot = grayscale ? cached.gray : cached.color;
    std::uint64_t& version = grayscale ? cached.grayVersion : cached.colorVersion;
    if (slot && version == texture.version()) return slot;
    SDL_Surface* converted = Converted(texture, grayscale);
    if (!converted) return nullptr;
    // Opaque() compares against the colour version, so the flag is worked out only with a colour
    // upload. One pixel with alpha below 255 settles it and ends both loops.
    if (!grayscale) {
        bool opaque = true;
        for (int y = 0; y < converted->h && opaque; ++y) {
            // The pitch counts bytes and may include padding, so rows are stepped in bytes before
            // the cast to pixels.
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(converted->pixels) + y * converted->pitch);
            for (int x = 0; x < converted->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    opaque = false;
                    break;
                }
        }
        cached.opaque = opaque;
    }
    // Created once at the size of the first upload; later versions refill the same SDL texture.
    if (!slot) {
        slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, converted->w,
                                 converted->h);
        if (slot) SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    }
    if (slot) {
        SDL_UpdateTexture(slot, nullptr, converted->pixels, converted->pitch);
        SDL_SetTextureScaleMode(
            slot, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        version = texture.version();
    }
    SDL_FreeSurface(converted);
    return slot;
}

// The caller owns the returned surface and must free it. Null when SDL can't convert.
SDL_Surface* Renderer::Converted(const Texture& texture, bool grayscale) const {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(texture.surface(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted || !grayscale) return converted;
    for (int y = 0; y < converted->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(converted->pixels) + y * converted->pitch);
        for (int x = 0; x < converted->w; ++x) {
            Uint32 p = row[x];
            Uint32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 256, so the shift by 8 brings the sum back to 0..255: white
            // stays 255, and pure red gives 255 * 77 >> 8 = 76.
            Uint32 l = (r * 77 + g * 150 + b * 29) >> 8;
            // Alpha is kept, so a grey copy is see-through exactly where the colour one is.
            row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
    return converted;
}

// False also means "not known": the colour version must have been uploaded at the texture's
// current version before this can be true.
bool Renderer::Opaque(const Texture& texture) const {
    auto it = textureIndex_.find(texture.id());
    if (it == textureIndex_.end()) return false;
    const CachedTexture& cached = *textures_[it->second];
    return cached.color && cached.colorVersion == texture.version() && cached.opaque;
}

std::size_t Renderer::ScaledHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    // Multiplying by 31 at each step makes the order count, so 20 x 40 and 40 x 20 normally hash
    // differently.
    for (int v : {k.x, k.y, k.sourceWidth, k.sourceHeight, k.width, k.height, k.grayscale ? 1 : 0})
        h = h * 31 + std::hash<int>()(v);
    return h;
}

// Returns a copy already stretched to width x height, or null when the caller has to draw
// directly: the part is out of range, the filter isn't bilinear, or no copy exists yet. The
// version is in the key, so changed pixels get a new entry instead of an old picture.
SDL_Texture* Renderer::ScaledCopy(const Texture& texture, bool grayscale, int x, int y, int sourceWidth,
                                  int sourceHeight, int width, int height) {
    if (texture.filterMode() != FilterMode::Bilinear || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0 || x < 0 || y < 0 || x + sourceWidth > texture.width() ||
        y + sourceHeight > texture.height())
        return nullptr;
    ScaledKey key{texture.id(), texture.version(), grayscale, x, y, sourceWidth, sourceHeight, width, height};
    bool due = false;
    Scaled& entry = UsedCopy(scaled_, key, frame_, due);
    if (!due) return entry.texture;
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // RoomForCopy may empty the map, which leaves entry dangling. The key is therefore looked up
    // afresh to register this use again, and entry isn't touched.
    if (!RoomForCopy(bytes)) {
        UsedCopy(scaled_, key, frame_, due);
        return nullptr;
    }
    // Counted before the outcome is known, so failed attempts are included.
    ++copyAttempts_;
    SDL_Surface* converted = Converted(texture, grayscale);
    SDL_Surface* result = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect source{x, y, sourceWidth, sourceHeight};
    // The same linear stretch the renderer does for a scaled copy, done once.
    if (converted && result && SDL_SoftStretchLinear(converted, &source, result, nullptr) == 0) {
        entry.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(entry.texture, nullptr, result->pixels, result->pitch);
            // Counted only when a texture exists; PurgeTextures subtracts the same product under
            // the same condition.
            scaledBytes_ += bytes;
        }
    }
    if (converted) SDL_FreeSurface(converted);
    if (result) SDL_FreeSurface(result);
    entry.failed = !entry.texture;
    return entry.texture;
}

// The limit covers scaled and turned copies together. At 4 bytes a pixel a 1920 x 1080 copy takes
// 8294400 bytes, so eight fit in the 67108864 and a ninth drops them all. False tells the caller
// to skip its copy this time, and that its map entries are gone.
bool Renderer::RoomForCopy(std::size_t bytes) {
    // Far more than one screen's worth of copies means sizes or places keep changing: start again.
    constexpr std::size_t kMaxBytes = 64u << 20;
    if (scaledBytes_ + bytes <= kMaxBytes) return true;
    DropScaled();
    return false;
}

// Both maps are emptied together because they share one byte count. Pointers and entry references
// obtained from either are invalid afterwards.
void Renderer::DropScaled() {
    for (auto& [key, entry] : scaled_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    scaled_.clear();
    for (auto& [key, entry] : turned_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    turned_.clear();
    scaledBytes_ = 0;
}

// Draws the quad once into a texture of its own bounding box, with its top left at (x, y), and
// returns that from then on. The key holds only the first corner's colour, so all four must share
// it. The box isn't in the key either: equal corners must come with an equal box.
SDL_Texture* Renderer::TurnedCopy(SDL_Texture* source, const Texture& texture, bool grayscale,
                                  const SDL_Vertex (&quad)[4], int x, int y, int width, int height) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    TurnedKey key{texture.id(),
                  texture.version(),
                  grayscale,
                  {},
                  {quad[0].color.r, quad[0].color.g, quad[0].color.b, quad[0].color.a}};
    // Four floats a corner: corner 2, for example, fills places 8 to 11.
    for (int i = 0; i < 4; ++i) {
        key.corners[static_cast<size_t>(i * 4)] = quad[i].position.x;
        key.corners[static_cast<size_t>(i * 4 + 1)] = quad[i].position.y;
        key.corners[static_cast<size_t>(i * 4 + 2)] = quad[i].tex_coord.x;
        key.corners[static_cast<size_t>(i * 4 + 3)] = quad[i].tex_coord.y;
    }
    bool due = false;
    Turned& entry = UsedCopy(turned_, key, frame_, due);
    if (!due) return entry.texture;
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (!RoomForCopy(bytes)) {
        UsedCopy(turned_, key, frame_, due);
        return nullptr;
    }
    ++copyAttempts_;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        entry.failed = true;
        return nullptr;
    }
    // The quad's own pixels, written as the renderer would blend them but over nothing: blended
    // later over the screen, the copy gives the same picture.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    // A clip left on would cut the copy, which is reused in later frames.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Alpha 0 everywhere first, so the parts of the box outside the quad leave the screen
    // unchanged.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    // With blending on, alpha would be applied here and again when the copy is drawn: white at
    // alpha 128 would be stored as grey 128 and then add only about 64 to the screen.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Vertex shifted[4];
    for (int i = 0; i < 4; ++i) {
        shifted[i] = quad[i];
        // The shift is by whole pixels, so fractions survive and the same pixels are covered: with
        // x = 30, a corner at 34.5 lands on 4.5.
        shifted[i].position.x -= static_cast<float>(x);
        shifted[i].position.y -= static_cast<float>(y);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must run round
    // the quad in order.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    bool drawn = SDL_RenderGeometry(renderer_, source, shifted, 4, kIndices, 6) == 0;
    SDL_RenderFlush(renderer_);
    // The source is also used for direct drawing, so its blend mode is put back whether or not the
    // draw worked.
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!drawn) {
        SDL_DestroyTexture(copy);
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    entry.texture = copy;
    // The key has no width or height, so the size is kept here for PurgeTextures to subtract.
    entry.bytes = bytes;
    scaledBytes_ += bytes;
    return copy;
}

std::size_t Renderer::TurnedHash::operator()(const TurnedKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    h = h * 31 + k.grayscale;
    // Corners go in unrounded: a quad moved by a fraction of a pixel is a different one.
    for (float v : k.corners) h = h * 31 + std::hash<float>()(v);
    for (auto v : k.color) h = h * 31 + v;
    return h;
}

std::size_t Renderer::RegionHash::operator()(const RegionKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    for (int v : {k.x, k.y, k.width, k.height}) h = h * 31 + std::hash<int>()(v);
    return h;
}

// Gives the one colour shared by every pixel of the region, or nothing when the colours differ or
// the region is empty or reaches outside the texture.
std::optional<Pixel> Renderer::UniformColor(const Texture& texture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > texture.width() ||
        y + height > texture.height())
        return std::nullopt;
    RegionKey key{texture.id(), texture.version(), x, y, width, height};
    // A stored empty value is an answer too: the region is known to be mixed and isn't scanned
    // again.
    if (auto it = uniform_.find(key); it != uniform_.end()) return it->second;
    // Old versions and regions of scrolling or animated sprites would pile up.
    if (uniform_.size() >= 4096) uniform_.clear();
    std::optional<Pixel> colour = texture.GetPixel(x, y);
    for (int py = y; py < y + height && colour; ++py)
        for (int px = x; px < x + width; ++px)
            if (!(texture.GetPixel(px, py) == *colour)) {
                // Emptying the result also ends the outer loop, whose condition tests it.
                colour.reset();
                break;
            }
    uniform_.emplace(key, colour);
    return colour;
}

// Drops uploads whose texture is gone and copies long unused. Survivors move up in the list, so
// the index is rebuilt: if the second of three goes, the third moves from place 2 to 1.
void Renderer::PurgeTextures() {
    framesSincePurge_ = 0;
    std::vector<std::unique_ptr<CachedTexture>> kept;
    textureIndex_.clear();
    for (auto& t : textures_) {
        auto owner = t->owner.lock();
        if (!owner) continue;
        textureIndex_[owner->id()] = kept.size();
        kept.push_back(std::move(t));
    }
    // The old list goes here, and the entries left in it destroy their SDL textures.
    textures_ = std::move(kept);
    for (auto it = turned_.begin(); it != turned_.end();) {
        // A copy last used in frame 100 stays through frame 220 and can go from 221. Entries
        // without a texture expire as well, taking their failed mark with them.
        if (it->second.lastFrame + 120 < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            scaledBytes_ -= it->second.bytes;
            it = turned_.erase(it);
        } else {
            ++it;
        }
    }
    // Scaled copies not drawn for a while (a sprite that moved on, an old version) go.
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.lastFrame + 120 < frame_) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                scaledBytes_ -= static_cast<std::size_t>(it->first.width) *
                                static_cast<std::size_t>(it->first.height) * 4;
            }
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::render
