/*
 * Turns a DrawList into SDL calls. DrawWorld and DrawUI set the map from units to pixels and walk
 * their items in list order; each item sets its clip and is cut into quads or a fan. A quad is
 * drawn as a direct copy or fill where possible, otherwise its triangles join a queue that shares
 * one texture and one clip. Whatever changes the texture or clip, or draws directly, must flush
 * that queue first, or items would appear in the wrong order or with the wrong state.
 */
#include "platform/render/DrawExecutor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

// Bounds the loop in DrawSpritePass however large the texture scale is; what lies beyond the last
// allowed repeat stays undrawn.
constexpr int kMaxRepeats = 64;  // texture repeats per axis
constexpr int kMaxTiles = 4096;  // tiles of one tiled draw

SDL_Color ToSdl(engine::Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

engine::Color Scaled(engine::Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

float AxisScale(const engine::Matrix4& m) {
    return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]);
}

// Sprite-normalised (s, t), t up, to texture-normalised uv, v down.
struct SpriteUv {
    Rect rect;
    float texW = 1, texH = 1;
    bool flipX = false, flipY = false;
    // Flips act on s and t before the rect is applied, so the sprite mirrors within its own part
    // of the texture. For a rect at (10, 20) of size 30 by 40 in a 100 by 100 texture, (0, 0)
    // gives (0.1, 0.6), the lower left corner.
    SDL_FPoint operator()(float s, float t) const {
        if (flipX) s = 1 - s;
        if (flipY) t = 1 - t;
        return {(rect.x + s * rect.width) / texW, (rect.y + (1 - t) * rect.height) / texH};
    }
};

}  // namespace

DrawExecutor::DrawExecutor(Renderer& renderer, const DrawList& list) : renderer_(renderer), list_(list) {}

// Draws what is still queued, so the renderer and the current texture must still be alive here.
DrawExecutor::~DrawExecutor() {
    Flush();
}

void DrawExecutor::DrawWorld(const Camera& camera) {
    const Screen& screen = renderer_.screen();
    auto c = camera.transform().position();
    float ppu = camera.PixelsPerUnit(screen);
    // The offsets put the camera at the screen centre: at 72 pixels per unit on a 1280 wide
    // screen, a camera at x 2 gets 640 - 144 = 496, and world x 2 lands on 144 + 496 = 640.
    map_ = {ppu, screen.width() / 2.0f - c.x * ppu, screen.height() / 2.0f - c.y * ppu,
            static_cast<float>(screen.height())};
    for (auto& item : list_.world()) {
        if ((Layers::Bit(list_.placement(item).objectLayer) & camera.cullingMask) == 0) continue;
        DrawItem(item);
    }
    // Needed although SetClip can flush: when the clip is already off, SetClip returns early and
    // the last quads would stay queued.
    Flush();
    SetClip(std::nullopt);
}

void DrawExecutor::DrawUI() {
    const Screen& screen = renderer_.screen();
    // UI units start at the bottom-left corner of the screen, so there is a scale but no offset.
    map_ = {screen.scaleFactor(), 0, 0, static_cast<float>(screen.height())};
    for (auto& item : list_.ui()) DrawItem(item);
    Flush();
    SetClip(std::nullopt);
}

void DrawExecutor::DrawItem(const DrawList::Item& item) {
    // Has to be caught here, because SetClip widens its rect to at least one pixel and would let a
    // sliver of the item through.
    if (item.clip && item.clip->empty()) return;
    SetClip(item.clip);
    if (item.kind == DrawList::Item::Kind::Sprite)
        DrawSprite(list_.sprites()[item.index]);
    else
        DrawText(list_.texts()[item.index]);
}

// Converts the clip to whole pixels, rounding outwards so that partly covered pixels stay visible:
// 10.2 to 20.5 becomes 10 to 21, a width of 11. The top-left pixel comes from yMax because SDL
// counts y downwards.
void DrawExecutor::SetClip(const std::optional<Rect>& clip) {
    std::optional<SDL_Rect> pixels;
    if (clip) {
        auto a = map_.Map({clip->x, clip->yMax(), 0});
        auto b = map_.Map({clip->xMax(), clip->y, 0});
        int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
        int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
        pixels = SDL_Rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    }
    // clipSet_ tells "no clip" from "not set yet", so the first call reaches SDL even when it asks
    // for no clip.
    bool same = clipSet_ && pixels.has_value() == clip_.has_value() &&
                (!pixels || (pixels->x == clip_->x && pixels->y == clip_->y && pixels->w == clip_->w &&
                             pixels->h == clip_->h));
    if (same) return;
    // Queued triangles belong to the old clip and must be drawn before it changes.
    Flush();
    clip_ = pixels;
    clipSet_ = true;
    SDL_RenderSetClipRect(renderer_.sdl(), pixels ? &*pixels : nullptr);
}

// Makes a texture current. Only a change of texture flushes, so repeated calls keep the batch
// together. source_ and sourceGray_ say which image the texture was made from; the cached copies
// are looked up by them, so they are refreshed even when the texture stays the same.
void DrawExecutor::Use(SDL_Texture* texture, const Texture* source, bool grayscale) {
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
    source_ = texture ? source : nullptr;
    sourceGray_ = grayscale;
}

// An empty queue costs no SDL call and is not counted, so callers can flush freely. The queue is
// drawn with texture_ as it stands, which is why Use flushes before replacing it.
void DrawExecutor::Flush() {
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_.sdl(), texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

// Tries the cheaper ways first. Both helpers return true when the quad is settled, also when there
// was nothing to show, and must return false before drawing anything, or the triangles below would
// draw it twice. With 8 vertices queued the indices are 8, 9, 10 and 8, 10, 11.
void DrawExecutor::Quad(const engine::Matrix4& m, const Corner (&c)[4]) {
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = map_.Map(m.MultiplyPoint({c[i].local.x, c[i].local.y, 0}));
    if (CopyRect(p, c)) return;
    if (TurnedCopy(p, c)) return;
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({p[i], c[i].color, c[i].uv});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// A copy carries a single colour for the whole quad, so a gradient has to go through triangles,
// which carry one per corner.
bool DrawExecutor::OneColour(const Corner (&c)[4]) {
    auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    return same(c[0].color, c[1].color) && same(c[0].color, c[2].color) && same(c[0].color, c[3].color);
}

// An upright quad of one colour whose texture part is whole pixels is a plain copy, which SDL draws far
// faster than triangles (the software renderer rasterises those pixel by pixel).
bool DrawExecutor::CopyRect(const SDL_FPoint (&p)[4], const Corner (&c)[4]) {
    // Corners: bottom-left, bottom-right, top-right, top-left of the local rect.
    // (A rotated copy is no help: the software renderer rotates through a temporary surface, slower than
    // its triangles.)
    if (p[0].y != p[1].y || p[2].y != p[3].y || p[0].x != p[3].x || p[1].x != p[2].x) return false;
    if (!OneColour(c)) return false;
    // A mirroring matrix can swap left with right or top with bottom, so the size is taken without
    // its sign.
    SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(p[1].x - p[0].x),
                  std::fabs(p[3].y - p[0].y)};
    // A quad without area shows nothing; true keeps it out of the triangle queue as well.
    if (dst.w <= 0 || dst.h <= 0) return true;
    SDL_Color col = c[0].color;
    if (!texture_) {
        // The fill goes straight to SDL, so everything queued earlier has to be drawn first to
        // stay beneath it.
        Flush();
        SDL_SetRenderDrawColor(renderer_.sdl(), col.r, col.g, col.b, col.a);
        // An opaque fill looks the same without blending, and the plain fill is much faster.
        if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_.sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_.sdl(), &dst);
        if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_.sdl(), SDL_BLENDMODE_BLEND);
        ++copies_;
        return true;
    }
    const SDL_FPoint &uv0 = c[0].uv, &uv1 = c[1].uv, &uv2 = c[2].uv, &uv3 = c[3].uv;
    // The texture part must be upright too; one turned by 90 degrees cannot be given as a source
    // rect.
    if (uv0.y != uv1.y || uv2.y != uv3.y || uv0.x != uv3.x || uv1.x != uv2.x) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
    float sx0 = std::min(uv0.x, uv1.x) * tw, sx1 = std::max(uv0.x, uv1.x) * tw;
    float sy0 = std::min(uv0.y, uv3.y) * th, sy1 = std::max(uv0.y, uv3.y) * th;
    // The tolerance absorbs the rounding of dividing by the texture size and multiplying back. u
    // from 0.25 to 0.5 on a 128 wide texture gives 32 to 64, which counts as whole.
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    if (!whole(sx0) || !whole(sx1) || !whole(sy0) || !whole(sy1)) return false;
    SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                 static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
    if (src.w <= 0 || src.h <= 0) return true;
    int flip = SDL_FLIP_NONE;
    // The sign is negative when pixels and texture run in opposite directions. With flipX, u falls
    // from 0.5 to 0.25 while x grows, so the copy is flipped; if the matrix mirrors as well, the
    // two cancel out.
    if ((p[1].x - p[0].x) * (uv1.x - uv0.x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((p[3].y - p[0].y) * (uv3.y - uv0.y) < 0) flip |= SDL_FLIP_VERTICAL;
    Flush();
    Copy(src, dst, col, flip);
    ++copies_;
    return true;
}

// Draws one upright piece of the current texture, from the scaled cache where that is allowed. The
// queue must have been flushed by the caller.
void DrawExecutor::Copy(const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col, int flip) {
    SDL_Texture* texture = texture_;
    SDL_Rect from = src;
    // The renderer truncates the destination to whole pixels.
    SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                static_cast<int>(dst.h)};
    const Screen& screen = renderer_.screen();
    bool withinClip = !clip_ || (to.x >= clip_->x && to.y >= clip_->y && to.x + to.w <= clip_->x + clip_->w &&
                                 to.y + to.h <= clip_->y + clip_->h);
    bool inside = withinClip && to.x >= 0 && to.y >= 0 && to.x + to.w <= screen.width() &&
                  to.y + to.h <= screen.height();
    bool scaled = src.w != to.w || src.h != to.h;
    // A scaled copy cut by the clip samples differently from a cut unscaled one (the screen edge cuts
    // after scaling), so only uncut ones come from the scaled cache; only whole ones take the plain
    // copy below while still scaled.
    if (source_ && scaled && withinClip) {
        if (SDL_Texture* cached =
                renderer_.ScaledCopy(*source_, sourceGray_, src.x, src.y, src.w, src.h, to.w, to.h)) {
            // The cached texture holds just this piece at its final size, so the whole of it is
            // the source: a 64 by 64 piece shown at 48 by 48 is now read from {0, 0, 48, 48}.
            // Without a cached one, SDL scales while drawing.
            texture = cached;
            from = {0, 0, to.w, to.h};
            scaled = false;
        }
    }
    // The tint is stored in the texture, so it is set after the choice above and for every copy; a
    // tint from an earlier draw would otherwise remain.
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(texture, col.a);
    if (flip != SDL_FLIP_NONE || (scaled && !inside)) {
        SDL_RenderCopyExF(renderer_.sdl(), texture, &from, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // The plain copy skips the flipping copy's temporary image; over fully opaque pixels blending
    // changes nothing, and the unblended copy is a straight memory copy.
    bool opaque = col.a == 255 && source_ && renderer_.Opaque(*source_);
    if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer_.sdl(), texture, &from, &dst);
    // The blend mode also stays with the texture, so it is put back for later draws that are
    // translucent.
    if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// A turned textured quad that stays put is drawn from a copy made once (the software renderer fills
// triangles pixel by pixel, far slower than it copies). Not under a clip: a cut copy differs.
bool DrawExecutor::TurnedCopy(const SDL_FPoint (&p)[4], const Corner (&c)[4]) {
    if (!texture_ || !source_ || (clipSet_ && clip_)) return false;
    if (!OneColour(c)) return false;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    // Limits the size of a cached copy; larger quads are left to the triangles.
    constexpr float kMaxSide = 1024;
    if (x1 - x0 > kMaxSide || y1 - y0 > kMaxSide) return false;
    // The copy covers every pixel the quad touches: x from 10.3 to 20.6 gives left 10 and width 21
    // - 10 = 11.
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    const int width = static_cast<int>(std::ceil(x1)) - left, height = static_cast<int>(std::ceil(y1)) - top;
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {p[i], c[i].color, c[i].uv};
    SDL_Texture* copy = renderer_.TurnedCopy(texture_, *source_, sourceGray_, quad, left, top, width, height);
    if (!copy) return false;
    // Flushed only once a copy exists, so a refusal leaves the queue intact for the triangles.
    Flush();
    SDL_Rect dst{left, top, width, height};
    SDL_RenderCopy(renderer_.sdl(), copy, nullptr, &dst);
    ++copies_;
    return true;
}

// The one colour of the texture pixels a quad shows, if they share one.
std::optional<Pixel> DrawExecutor::PlainColor(const Sprite& sprite, const Corner (&c)[4]) {
    // The sprite must have a texture; fillPlain in DrawSpritePass makes sure of that.
    const Texture& texture = *sprite.texture();
    float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    float u0 = c[0].uv.x, u1 = c[0].uv.x, v0 = c[0].uv.y, v1 = c[0].uv.y;
    for (auto& corner : c) {
        u0 = std::min(u0, corner.uv.x), u1 = std::max(u1, corner.uv.x);
        v0 = std::min(v0, corner.uv.y), v1 = std::max(v1, corner.uv.y);
    }
    // The small inset keeps rounding from pulling in a neighbouring pixel: a left edge that comes
    // out as 31.9999 counts as 32, not 31, so a foreign column cannot spoil a plain area.
    int x0 = static_cast<int>(std::floor(u0 * w + 1e-3f)), x1 = static_cast<int>(std::ceil(u1 * w - 1e-3f));
    int y0 = static_cast<int>(std::floor(v0 * h + 1e-3f)), y1 = static_cast<int>(std::ceil(v1 * h - 1e-3f));
    return renderer_.UniformColor(texture, x0, y0, x1 - x0, y1 - y0);
}

// Queues triangles that all share the first point, which DrawSpritePass makes the centre of the
// rect. Five points give 0-1-2, 0-2-3 and 0-3-4; fewer than three enclose nothing.
void DrawExecutor::Fan(const engine::Matrix4& m, const std::vector<Corner>& points) {
    if (points.size() < 3) return;
    int base = static_cast<int>(vertices_.size());
    for (auto& p : points)
        vertices_.push_back({map_.Map(m.MultiplyPoint({p.local.x, p.local.y, 0})), p.color, p.uv});
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void DrawExecutor::DrawSprite(const SpriteDraw& d) {
    engine::Color color = Scaled(d.color, d.alpha);
    if (color.a <= 0 || d.rect.empty()) return;
    if (!d.sprite || !d.sprite->texture()) {
        // A plain rectangle, cut by its fill like a sprite would be.
        DrawSpritePass(d, nullptr, false, ToSdl(color));
        return;
    }
    const Texture& tex = *d.sprite->texture();
    float gray = std::clamp(d.grayscale, 0.0f, 1.0f);
    // A partial grey amount blends the grey image over the coloured one.
    if (gray < 1) DrawSpritePass(d, renderer_.Upload(tex, false), false, ToSdl(color));
    // The grey pass comes second, on top of the coloured one. For an opaque sprite an amount of
    // 0.25 leaves three quarters of the colour image and a quarter of the grey one; at 1 the
    // coloured pass is skipped and grey is drawn at full alpha.
    if (gray > 0)
        DrawSpritePass(d, renderer_.Upload(tex, true), true, ToSdl(Scaled(color, gray < 1 ? gray : 1)));
}

// Without a sprite (no texture) the pass draws the untextured shape: the fills apply, slicing, tiling
// and texture repeats do not.
void DrawExecutor::DrawSpritePass(const SpriteDraw& d, SDL_Texture* texture, bool grayscale, SDL_Color c) {
    // Blending at no alpha leaves every pixel as it was.
    if (c.a == 0) return;
    const Sprite* textured = d.sprite && d.sprite->texture() ? d.sprite.get() : nullptr;
    // A texture that could not be uploaded draws nothing, rather than turning into a plain
    // rectangle.
    if (textured && !texture) return;
    const Texture* source = textured ? textured->texture().get() : nullptr;
    Use(texture, source, grayscale);
    SpriteUv uv;
    if (textured)
        uv = {textured->rect(), static_cast<float>(textured->texture()->width()),
              static_cast<float>(textured->texture()->height()), d.flipX, d.flipY};
    else
        uv = {{0, 0, 1, 1}, 1, 1, false, false};
    const Rect& r = d.rect;
    // Parts of the sprite in one colour (the middle of a panel, a card's face) are filled rather than
    // copied: in the colour pass only, since the grey pass draws other pixels.
    const bool fillPlain = textured && d.grayscale <= 0;
    // A piece of the rect (x0..x1, y0..y1 local) showing sprite coordinates s0..s1, t0..t1.
    auto patch = [&](float x0, float x1, float y0, float y1, float s0, float s1, float t0, float t1) {
        // Drops empty pieces, such as the edge of a sliced sprite whose border is zero on that
        // side.
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        // Bottom-left, bottom-right, top-right, top-left: CopyRect compares the corners by
        // position and relies on this order.
        Corner q[4] = {{{x0, y0}, uv(s0, t0), c},
                       {{x1, y0}, uv(s1, t0), c},
                       {{x1, y1}, uv(s1, t1), c},
                       {{x0, y1}, uv(s0, t1), c}};
        if (fillPlain) {
            if (auto plain = PlainColor(*textured, q)) {
                // Multiplies the pixel by the tint as a texture copy would: 200 under a tint of
                // 128 gives 25600 / 255, cut to 100.
                SDL_Color fill{
                    static_cast<Uint8>(plain->r * c.r / 255), static_cast<Uint8>(plain->g * c.g / 255),
                    static_cast<Uint8>(plain->b * c.b / 255), static_cast<Uint8>(plain->a * c.a / 255)};
                if (fill.a == 0) return;
                for (auto& corner : q) corner.color = fill;
                Use(nullptr);
                Quad(d.matrix, q);
                return;
            }
            // An earlier piece may have switched to no texture for its fill, so the sprite's own
            // is made current again.
            Use(texture, source, grayscale);
        }
        Quad(d.matrix, q);
    };
    float ppu = d.pixelsPerUnit > 0 ? d.pixelsPerUnit : textured ? textured->pixelsPerUnit() : 1;

    if (textured && d.mode == DrawMode::Sliced && textured->border().any()) {
        SpriteBorder b = textured->border();
        float L = b.left / ppu, R = b.right / ppu, B = b.bottom / ppu, T = b.top / ppu;
        // Borders too wide for the rect shrink in proportion: 30 and 30 in a width of 40 become 20
        // and 20, and the empty middle is dropped by patch. The sprite coordinates below keep the
        // full borders, so corners are squeezed, not cut.
        if (L + R > r.width) {
            float k = r.width / (L + R);
            L *= k;
            R *= k;
        }
        if (B + T > r.height) {
            float k = r.height / (B + T);
            B *= k;
            T *= k;
        }
        Rect sr = textured->rect();
        std::array<float, 4> xs = {r.x, r.x + L, r.xMax() - R, r.xMax()};
        std::array<float, 4> ys = {r.y, r.y + B, r.yMax() - T, r.yMax()};
        std::array<float, 4> ss = {0, b.left / sr.width, 1 - b.right / sr.width, 1};
        std::array<float, 4> ts = {0, b.bottom / sr.height, 1 - b.top / sr.height, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                patch(xs[i], xs[i + 1], ys[j], ys[j + 1], ss[i], ss[i + 1], ts[j], ts[j + 1]);
        return;
    }

    if (textured && d.mode == DrawMode::Tiled) {
        float tw = textured->rect().width / ppu, th = textured->rect().height / ppu;
        if (tw <= 0 || th <= 0) return;
        // The small allowance stops rounding from adding a sliver: a ratio of 3.00001 stays at 3
        // tiles.
        int nx = static_cast<int>(std::ceil(r.width / tw - 1e-4f));
        int ny = static_cast<int>(std::ceil(r.height / th - 1e-4f));
        // The product is taken in 64 bits, since two large counts could overflow an int and slip
        // under the limit.
        if (nx <= 0 || ny <= 0 || static_cast<long long>(nx) * ny > kMaxTiles) {
            patch(r.x, r.xMax(), r.y, r.yMax(), 0, 1, 0, 1);  // too many tiles: stretch once instead
            return;
        }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                float x0 = r.x + i * tw, y0 = r.y + j * th;
                // Tiles at the right and top edges are cut, not squeezed: with tiles 1 wide in a
                // rect of 2.5, the third is 0.5 wide and shows s from 0 to 0.5.
                float x1 = std::min(x0 + tw, r.xMax()), y1 = std::min(y0 + th, r.yMax());
                patch(x0, x1, y0, y1, 0, (x1 - x0) / tw, 0, (y1 - y0) / th);
            }
        return;
    }

    // Sliced sprites with a border and tiled ones have returned by now, so fills do not affect
    // them. A full radial fill goes on to the simple path, and a partial one becomes a fan around
    // the centre.
    if (d.fill == FillMethod::Radial360) {
        float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
        if (amount <= 0) return;
        if (amount < 1) {
            constexpr float kPi = 3.14159265358979f;
            // Degrees counter-clockwise from the right, so origins 0 to 3 start at the bottom,
            // right, top and left.
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            float start = kStart[std::clamp(d.fillOrigin, 0, 3)];
            float sweep = amount * 360;
            std::vector<std::pair<float, float>> at;  // (progress, angle)
            at.push_back({0, start});
            // Corners inside the sweep become outline points, or the fan would cut straight across
            // them. Clockwise from the top with an amount of 0.25, the sweep is 90: the corner at
            // 45 has progress 45 and is added, the others lie beyond it, and the outline runs 90,
            // 45, 0. Adding 720 keeps the value given to fmod positive.
            for (float corner : {45.f, 135.f, 225.f, 315.f}) {
                float p = d.fillClockwise ? std::fmod(start - corner + 720, 360)
                                          : std::fmod(corner - start + 720, 360);
                if (p > 0 && p < sweep) at.push_back({p, corner});
            }
            at.push_back({sweep, d.fillClockwise ? start - sweep : start + sweep});
            std::sort(at.begin(), at.end());
            std::vector<Corner> fan;
            auto point = [&](float s, float t) {
                return Corner{{r.x + s * r.width, r.y + t * r.height}, uv(s, t), c};
            };
            fan.push_back(point(0.5f, 0.5f));
            for (auto& [p, a] : at) {
                float ca = std::cos(a * kPi / 180), sa = std::sin(a * kPi / 180);
                // Stretches the direction until it meets the edge of the unit square: at 45
                // degrees both parts are 0.707, k is 0.707, and the point lands on the corner (1,
                // 1).
                float k = 0.5f / std::max(std::fabs(ca), std::fabs(sa));
                fan.push_back(point(0.5f + ca * k, 0.5f + sa * k));
            }
            Fan(d.matrix, fan);
            return;
        }
    }

    // Simple: optional linear fill, then the texture scale and offset with repeat wrap.
    float sx0 = 0, sx1 = 1, sy0 = 0, sy1 = 1;
    float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
    // Origin 1 fills from the right or the top, other values from the left or the bottom. The
    // image is cut, not squeezed: 0.3 from the right shows s from 0.7 to 1.
    if (d.fill == FillMethod::Horizontal) {
        if (d.fillOrigin == 1)
            sx0 = 1 - amount;
        else
            sx1 = amount;
    } else if (d.fill == FillMethod::Vertical) {
        if (d.fillOrigin == 1)
            sy0 = 1 - amount;
        else
            sy1 = amount;
    }
    if (sx1 - sx0 <= 0 || sy1 - sy0 <= 0) return;
    engine::Vector2 scale = d.uvScale, offset = d.uvOffset;
    // The repeat code divides by the scale and steps upwards, so zero, negative and non-finite
    // scales are replaced by 1.
    auto sane = [](float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
    scale = {sane(scale.x, 1), sane(scale.y, 1)};
    if (!std::isfinite(offset.x)) offset.x = 0;
    if (!std::isfinite(offset.y)) offset.y = 0;
    bool repeat = textured && !(scale.x == 1 && scale.y == 1 && offset.x == 0 && offset.y == 0);
    if (!repeat) {
        patch(r.x + sx0 * r.width, r.x + sx1 * r.width, r.y + sy0 * r.height, r.y + sy1 * r.height, sx0, sx1,
              sy0, sy1);
        return;
    }
    // u = offset + s * scale; the sprite repeats at every integer u.
    auto cells = [&](float a0, float a1, float off, float sc, auto&& emit) {
        // Splits one axis at the whole values of u. With offset 0.25 and scale 2, u runs from 0.25
        // to 2.25 and gives three pieces: 0 to 0.375 showing 0.25 to 1, 0.375 to 0.875 showing 0
        // to 1, and 0.875 to 1 showing 0 to 0.25.
        float u0 = off + a0 * sc, u1 = off + a1 * sc;
        float k0 = std::floor(u0);
        int n = 0;
        // The count also ends the loop for huge offsets, where adding 1 to a float no longer
        // changes it. Skipped steps count too.
        for (float k = k0; k < u1 && n < kMaxRepeats; k += 1, ++n) {
            float c0 = std::max(u0, k), c1 = std::min(u1, k + 1);
            if (c1 <= c0) continue;
            emit((c0 - off) / sc, (c1 - off) / sc, c0 - k, c1 - k);
        }
    };
    cells(sx0, sx1, offset.x, scale.x, [&](float a0, float a1, float s0, float s1) {
        cells(sy0, sy1, offset.y, scale.y, [&](float b0, float b1, float t0, float t1) {
            patch(r.x + a0 * r.width, r.x + a1 * r.width, r.y + b0 * r.height, r.y + b1 * r.height, s0, s1,
                  t0, t1);
        });
    });
}

void DrawExecutor::DrawText(const TextDraw& d) {
    if (d.alpha <= 0 || d.settings.text.empty()) return;
    // Pixels per local unit, so that the layout suits the size on screen: a map scale of 72 and a
    // matrix scale of 0.5 give 36.
    float ppu = map_.scale * AxisScale(d.matrix);
    auto layout = renderer_.text().Layout(d.settings, d.rect, ppu > 0 ? ppu : 1);
    for (auto& g : layout->glyphs) {
        // Glyphs without a valid page, or whose page fails to upload below, are skipped and the
        // rest of the text is still drawn.
        if (g.page < 0 || g.page >= static_cast<int>(layout->pages.size())) continue;
        const Texture& page = *layout->pages[g.page];
        SDL_Texture* texture = renderer_.Upload(page);
        if (!texture) continue;
        Use(texture, &page, false);
        float w = static_cast<float>(page.width()), h = static_cast<float>(page.height());
        float u0 = g.source.x / w, u1 = g.source.xMax() / w, v0 = g.source.y / h, v1 = g.source.yMax() / h;
        const Rect& r = g.rect;
        // Bottom corners take v1 because v runs down the page while the rect's y runs up. Corners
        // may differ in colour; such a gradient glyph goes through triangles.
        Corner q[4] = {{{r.x, r.y}, {u0, v1}, ToSdl(Scaled(g.bottomLeft, d.alpha))},
                       {{r.xMax(), r.y}, {u1, v1}, ToSdl(Scaled(g.bottomRight, d.alpha))},
                       {{r.xMax(), r.yMax()}, {u1, v0}, ToSdl(Scaled(g.topRight, d.alpha))},
                       {{r.x, r.yMax()}, {u0, v0}, ToSdl(Scaled(g.topLeft, d.alpha))}};
        Quad(d.matrix, q);
    }
    source_ = nullptr;  // the layout and its pages may go once this returns
}

}  // namespace platform::render
