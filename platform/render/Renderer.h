#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/Text.h"
#include "platform/render/Texture.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace platform::render {

class Camera;

struct RendererStats {
    int drawables = 0;
    int worldItems = 0;
    int uiItems = 0;
    int geometryCalls = 0;
    int copies = 0;
};

// The world's renderer: world.Service<Renderer>(). A headless world renders into an offscreen software
// surface (no window, no video driver); otherwise it opens a window, falling back to the offscreen surface
// when no display is available. Each frame at FramePhase::Render it collects the draw list from the
// Drawables (see Drawable.h), draws every enabled camera (by depth) and then the UI layer, runs pending
// captures and presents.
//
// The window's SDL events are pumped at FramePhase::Dispatch and handed to `sdlEvents` (input listens
// there); window size changes update the Screen. The game is portrait: a window of another shape shows
// the screen letterboxed, the largest 9:16 area centred with black bars, and SDL reports the mouse and
// touches in that screen's pixels.
class Renderer {
  public:
    explicit Renderer(engine::World& world);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // Resizes the output (the window, or the offscreen surface).
    void SetScreenSize(int width, int height);
    // Where the screen lies in the output, in output pixels with the origin top-left: the whole
    // offscreen surface, the letterboxed part of a window.
    Rect viewport() const { return viewport_; }

    bool hasWindow() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_; }
    TextSystem& text() { return text_; }

    // The colour behind everything when no camera clears.
    engine::Color clearColor = engine::Color::Black();

    // Draws one frame now (the Render hook calls this).
    void RenderFrame();
    // The Render hook draws one frame in `frames` (1, the default: every frame). Long headless runs
    // use it; a requested capture is drawn at the next frame all the same, and reading the frame
    // after a skipped one draws it first.
    void SetDrawInterval(int frames) { drawInterval_ = frames < 1 ? 1 : frames; }
    const DrawList& lastDrawList() const { return list_; }
    const RendererStats& stats() const { return stats_; }

    // Called after this frame's drawing, before it is presented, with a copy of the frame.
    void RequestCapture(std::function<void(std::shared_ptr<Texture>)> done);
    // A copy of the last drawn frame (offscreen only; with a window use RequestCapture). Null before any.
    std::shared_ptr<Texture> ReadFrame();
    // Writes the last drawn frame as PNG (offscreen only); false with `error` set on failure.
    bool SaveFrame(const std::filesystem::path& file, std::string* error = nullptr);

    engine::Event<const SDL_Event&> sdlEvents;
    bool quitRequested() const { return quit_; }
    // Keeps the display from dimming or locking while the app runs (a phone game is watched, not
    // touched, for long stretches).
    void SetScreenNeverSleeps(bool on);
    bool screenNeverSleeps() const { return neverSleep_; }

    // The renderer's copy of a texture, uploaded (or refreshed after Texture::Apply) on demand.
    // `grayscale` gives the grey version used by grayscale draws.
    SDL_Texture* Upload(const Texture& texture, bool grayscale = false);
    // The colour all pixels of a part of a texture share (pixels, origin top-left), or none when they
    // differ; remembered per texture version. Plain parts are filled, far cheaper than scaled copies.
    std::optional<Pixel> UniformColor(const Texture& texture, int x, int y, int width, int height);
    // Whether every pixel of the uploaded texture is fully opaque (found once per upload); such a
    // texture drawn without translucency needs no blending.
    bool Opaque(const Texture& texture) const;
    // A copy of part `source` (pixels, origin top-left) of a texture already scaled to `width` x
    // `height`, so that a sprite drawn at a fixed size on screen is an unscaled copy. Made the second
    // time the same part and size is asked for (a size that changes every frame is not worth a
    // copy); null until then and for point-filtered textures. Unused copies go after a while.
    SDL_Texture* ScaledCopy(const Texture& texture, bool grayscale, int x, int y, int sourceWidth,
                            int sourceHeight, int width, int height);
    int scaledCopies() const { return static_cast<int>(scaled_.size()); }
    // A textured quad of one colour that is turned or sheared (which the software renderer fills
    // pixel by pixel), drawn once into a copy of its bounding box at (`x`, `y`), so that a quad
    // that stays put is an unscaled copy. `quad` is in screen pixels, corners in drawing order.
    // Made the second time the same quad is asked for; null until then. Unused copies go after a
    // while, like the scaled ones.
    SDL_Texture* TurnedCopy(SDL_Texture* source, const Texture& texture, bool grayscale,
                            const SDL_Vertex (&quad)[4], int x, int y, int width, int height);
    int turnedCopies() const { return static_cast<int>(turned_.size()); }
    // The scaled and turned copies the renderer set out to make, made or not. One that fails is given
    // up for that texture version and place: the quad is drawn directly, not tried again each frame.
    int copyAttempts() const { return copyAttempts_; }

  private:
    struct CachedTexture;
    void OpenWindow();
    void FitWindow();
    void CreateOffscreen();
    void PumpEvents();
    void ForwardWindowState(std::uint8_t windowEvent);
    void Collect();
    void RunCaptures();
    void PurgeTextures();
    SDL_Surface* Converted(const Texture& texture, bool grayscale) const;

    engine::World& world_;
    Screen screen_;
    Rect viewport_{0, 0, static_cast<float>(Screen::kDefaultWidth),
                   static_cast<float>(Screen::kDefaultHeight)};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool drewFrame_ = false;
    bool quit_ = false;
    bool neverSleep_ = false;
    TextSystem text_;
    DrawList list_;
    RendererStats stats_;
    std::vector<std::function<void(std::shared_ptr<Texture>)>> captures_;
    std::vector<std::unique_ptr<CachedTexture>> textures_;
    std::unordered_map<std::uint64_t, std::size_t> textureIndex_;
    struct RegionKey {
        std::uint64_t texture, version;
        int x, y, width, height;
        bool operator==(const RegionKey&) const = default;
    };
    struct RegionHash {
        std::size_t operator()(const RegionKey& k) const;
    };
    std::unordered_map<RegionKey, std::optional<Pixel>, RegionHash> uniform_;
    struct ScaledKey {
        std::uint64_t texture, version;
        bool grayscale;
        int x, y, sourceWidth, sourceHeight, width, height;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        bool failed = false;
    };
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    std::size_t scaledBytes_ = 0;
    struct TurnedKey {
        std::uint64_t texture, version;
        bool grayscale;
        std::array<float, 16> corners;  // x, y, u, v of each corner
        std::array<std::uint8_t, 4> color;
        bool operator==(const TurnedKey&) const = default;
    };
    struct TurnedHash {
        std::size_t operator()(const TurnedKey& k) const;
    };
    struct Turned {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        bool failed = false;
    };
    std::unordered_map<TurnedKey, Turned, TurnedHash> turned_;
    void DropScaled();
    // False, with every copy dropped, when `bytes` more would pass the copies' budget.
    bool RoomForCopy(std::size_t bytes);
    // A copy cache's entry for `key`, marked used this frame. `due` says the copy is to be made
    // now: the second time it is asked for (what changes every frame is not worth a copy), and never
    // again once it failed.
    template <class Map, class Key>
    auto& UsedCopy(Map& map, const Key& key, std::uint64_t frame, bool& due) {
        auto [it, added] = map.try_emplace(key);
        it->second.lastFrame = frame;
        due = !added && !it->second.texture && !it->second.failed;
        return it->second;
    }
    int copyAttempts_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t framesSincePurge_ = 0;
    int drawInterval_ = 1;
    std::uint64_t hookFrames_ = 0;
    bool skipped_ = false;  // a frame went by undrawn since the last drawing
    engine::World::HookId renderHook_ = 0, dispatchHook_ = 0;
    bool videoStarted_ = false;
};

}  // namespace platform::render
