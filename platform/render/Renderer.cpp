#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawExecutor.h"
#include "platform/render/Drawable.h"
#include "platform/render/Layers.h"

namespace platform::render {

struct Renderer::CachedTexture {
    std::weak_ptr<const Texture> owner;
    SDL_Texture* color = nullptr;
    SDL_Texture* gray = nullptr;
    std::uint64_t colorVersion = 0, grayVersion = 0;
    bool opaque = false;
    ~CachedTexture() {
        if (color) SDL_DestroyTexture(color);
        if (gray) SDL_DestroyTexture(gray);
    }
};

Renderer::Renderer(engine::World& world) : world_(world) {
    if (!world.headless()) OpenWindow();
    if (!renderer_) CreateOffscreen();
    renderHook_ = world.AddFrameHook(engine::FramePhase::Render, [this] {
        if (hookFrames_++ % static_cast<std::uint64_t>(drawInterval_) == 0 || !captures_.empty())
            RenderFrame();
        else
            skipped_ = true;
    });
    if (window_) dispatchHook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [this] { PumpEvents(); });
}

Renderer::~Renderer() {
    world_.RemoveFrameHook(renderHook_);
    if (dispatchHook_) world_.RemoveFrameHook(dispatchHook_);
    textures_.clear();  // before the SDL renderer that owns them
    DropScaled();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Renderer::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Warning("no display ({}); drawing offscreen", SDL_GetError());
        return;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow("Truco", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_.width(),
                               screen_.height(), SDL_WINDOW_RESIZABLE);
    if (!window_) {
        engine::Log::Warning("cannot open a window ({}); drawing offscreen", SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        engine::Log::Warning("cannot draw in the window ({}); drawing offscreen", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    FitWindow();
}

// The screen is the largest portrait area of the window; SDL draws it centred and maps the mouse
// and touches into it. Its pixels stay the window's pixels (a scale of one), so nothing blurs.
void Renderer::FitWindow() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = Screen::Letterbox(w, h);
    const int fitW = static_cast<int>(viewport_.width), fitH = static_cast<int>(viewport_.height);
    if (SDL_RenderSetLogicalSize(renderer_, fitW, fitH) != 0)
        engine::Log::Warning("cannot letterbox the window ({})", SDL_GetError());
    screen_.SetSize(fitW, fitH);
}

void Renderer::SetScreenNeverSleeps(bool on) {
    neverSleep_ = on;
    if (!videoStarted_) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Renderer::CreateOffscreen() {
    textures_.clear();
    DropScaled();
    textureIndex_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, screen_.width(), screen_.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) engine::Log::Error("cannot create the offscreen renderer: {}", SDL_GetError());
    viewport_ = {0, 0, static_cast<float>(screen_.width()), static_cast<float>(screen_.height())};
    drewFrame_ = false;
}

void Renderer::SetScreenSize(int width, int height) {
    screen_.SetSize(width, height);
    if (window_) {
        SDL_SetWindowSize(window_, screen_.width(), screen_.height());
        FitWindow();
    } else {
        CreateOffscreen();
    }
}

void Renderer::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_)
            FitWindow();
        if (e.type == SDL_WINDOWEVENT) ForwardWindowState(e.window.event);
        sdlEvents.Invoke(e);
    }
}

// The window's focus and minimising are the desktop's form of a phone app losing focus and going to
// the background.
void Renderer::ForwardWindowState(std::uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            world_.SetApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            world_.SetApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!world_.applicationPaused()) world_.SetApplicationPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (world_.applicationPaused()) world_.SetApplicationPaused(false);
            break;
        default:
            break;
    }
}

void Renderer::Collect() {
    list_.Clear();
    stats_ = {};
    std::uint32_t order = 0;
    struct Walker {
        DrawList& list;
        std::uint32_t& order;
        int& drawables;
        void Visit(engine::GameObject& go) {
            if (!go.activeInHierarchy()) return;
            bool descend = true;
            for (auto& c : go.components()) {
                auto* d = dynamic_cast<Drawable*>(c.get());
                if (!d || !d->isActiveAndEnabled()) continue;
                list.hierarchyOrder = order;
                d->Submit(list);
                ++drawables;
                if (d->SubmitsChildren()) descend = false;
            }
            ++order;
            if (!descend) return;
            for (int i = 0; i < go.childCount(); ++i) Visit(*go.GetChild(i));
        }
    } walker{list_, order, stats_.drawables};
    for (auto& root : world_.roots()) walker.Visit(*root);
    list_.SortWorld();
    stats_.worldItems = static_cast<int>(list_.world().size());
    stats_.uiItems = static_cast<int>(list_.ui().size());
}

void Renderer::RenderFrame() {
    if (!renderer_) return;
    engine::World::Scope scope(world_);
    ++frame_;
    Collect();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(std::clamp(clearColor.r, 0.f, 1.f) * 255),
                           static_cast<Uint8>(std::clamp(clearColor.g, 0.f, 1.f) * 255),
                           static_cast<Uint8>(std::clamp(clearColor.b, 0.f, 1.f) * 255), 255);
    SDL_RenderClear(renderer_);
    // Untextured geometry (filled rects) blends by the draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    std::vector<Camera*> cameras;
    for (auto* c : world_.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    DrawExecutor exec(*this, list_);
    for (auto* camera : cameras) {
        if (camera->clear) {
            auto& bg = camera->backgroundColor;
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(std::clamp(bg.r, 0.f, 1.f) * 255),
                                   static_cast<Uint8>(std::clamp(bg.g, 0.f, 1.f) * 255),
                                   static_cast<Uint8>(std::clamp(bg.b, 0.f, 1.f) * 255), 255);
            // A clear would paint the letterbox's bars too: fill the screen only.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        exec.DrawWorld(*camera);
    }
    exec.DrawUI();
    stats_.geometryCalls = exec.geometryCalls();
    stats_.copies = exec.copies();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    drewFrame_ = true;
    skipped_ = false;
    RunCaptures();
    SDL_RenderPresent(renderer_);
    if (++framesSincePurge_ >= 120) PurgeTextures();
}

void Renderer::RequestCapture(std::function<void(std::shared_ptr<Texture>)> done) {
    if (done) captures_.push_back(std::move(done));
}

void Renderer::RunCaptures() {
    if (captures_.empty()) return;
    auto pending = std::move(captures_);
    captures_.clear();
    std::shared_ptr<Texture> frame;
    if (surface_) {
        frame = Texture::FromSurface(surface_);
    } else {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, screen_.width(), screen_.height(), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        if (s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
            frame = Texture::FromSurface(s);
        else
            engine::Log::Error("cannot read the frame: {}", SDL_GetError());
        if (s) SDL_FreeSurface(s);
    }
    for (auto& fn : pending) fn(frame);
}

std::shared_ptr<Texture> Renderer::ReadFrame() {
    if (skipped_ && surface_) RenderFrame();
    if (!surface_ || !drewFrame_) return nullptr;
    return Texture::FromSurface(surface_);
}

bool Renderer::SaveFrame(const std::filesystem::path& file, std::string* error) {
    if (skipped_ && surface_) RenderFrame();
    if (!surface_ || !drewFrame_) {
        if (error) *error = surface_ ? "no frame drawn yet" : "the frame is in a window; use RequestCapture";
        return false;
    }
    return SavePng(surface_, file, error);
}

SDL_Texture* Renderer::Upload(const Texture& texture, bool grayscale) {
    auto [it, added] = textureIndex_.try_emplace(texture.id(), textures_.size());
    if (added) {
        textures_.push_back(std::make_unique<CachedTexture>());
        textures_.back()->owner = texture.weak_from_this();
    }
    CachedTexture& cached = *textures_[it->second];
    SDL_Texture*& slot = grayscale ? cached.gray : cached.color;
    std::uint64_t& version = grayscale ? cached.grayVersion : cached.colorVersion;
    if (slot && version == texture.version()) return slot;
    SDL_Surface* converted = Converted(texture, grayscale);
    if (!converted) return nullptr;
    if (!grayscale) {
        bool opaque = true;
        for (int y = 0; y < converted->h && opaque; ++y) {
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

SDL_Surface* Renderer::Converted(const Texture& texture, bool grayscale) const {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(texture.surface(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted || !grayscale) return converted;
    for (int y = 0; y < converted->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(converted->pixels) + y * converted->pitch);
        for (int x = 0; x < converted->w; ++x) {
            Uint32 p = row[x];
            Uint32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            Uint32 l = (r * 77 + g * 150 + b * 29) >> 8;
            row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
    return converted;
}

bool Renderer::Opaque(const Texture& texture) const {
    auto it = textureIndex_.find(texture.id());
    if (it == textureIndex_.end()) return false;
    const CachedTexture& cached = *textures_[it->second];
    return cached.color && cached.colorVersion == texture.version() && cached.opaque;
}

std::size_t Renderer::ScaledHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    for (int v : {k.x, k.y, k.sourceWidth, k.sourceHeight, k.width, k.height, k.grayscale ? 1 : 0})
        h = h * 31 + std::hash<int>()(v);
    return h;
}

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
    if (!RoomForCopy(bytes)) {
        UsedCopy(scaled_, key, frame_, due);
        return nullptr;
    }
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
            scaledBytes_ += bytes;
        }
    }
    if (converted) SDL_FreeSurface(converted);
    if (result) SDL_FreeSurface(result);
    return entry.texture;
}

bool Renderer::RoomForCopy(std::size_t bytes) {
    // Far more than one screen's worth of copies means sizes or places keep changing: start again.
    constexpr std::size_t kMaxBytes = 64u << 20;
    if (scaledBytes_ + bytes <= kMaxBytes) return true;
    DropScaled();
    return false;
}

void Renderer::DropScaled() {
    for (auto& [key, entry] : scaled_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    scaled_.clear();
    for (auto& [key, entry] : turned_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    turned_.clear();
    scaledBytes_ = 0;
}

SDL_Texture* Renderer::TurnedCopy(SDL_Texture* source, const Texture& texture, bool grayscale,
                                  const SDL_Vertex (&quad)[4], int x, int y, int width, int height) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    TurnedKey key{texture.id(),
                  texture.version(),
                  grayscale,
                  {},
                  {quad[0].color.r, quad[0].color.g, quad[0].color.b, quad[0].color.a}};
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
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // The quad's own pixels, written as the renderer would blend them but over nothing: blended
    // later over the screen, the copy gives the same picture.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Vertex shifted[4];
    for (int i = 0; i < 4; ++i) {
        shifted[i] = quad[i];
        shifted[i].position.x -= static_cast<float>(x);
        shifted[i].position.y -= static_cast<float>(y);
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    bool drawn = SDL_RenderGeometry(renderer_, source, shifted, 4, kIndices, 6) == 0;
    SDL_RenderFlush(renderer_);
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!drawn) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    entry.texture = copy;
    entry.bytes = bytes;
    scaledBytes_ += bytes;
    return copy;
}

std::size_t Renderer::TurnedHash::operator()(const TurnedKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    h = h * 31 + k.grayscale;
    for (float v : k.corners) h = h * 31 + std::hash<float>()(v);
    for (auto v : k.color) h = h * 31 + v;
    return h;
}

std::size_t Renderer::RegionHash::operator()(const RegionKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
    for (int v : {k.x, k.y, k.width, k.height}) h = h * 31 + std::hash<int>()(v);
    return h;
}

std::optional<Pixel> Renderer::UniformColor(const Texture& texture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > texture.width() ||
        y + height > texture.height())
        return std::nullopt;
    RegionKey key{texture.id(), texture.version(), x, y, width, height};
    if (auto it = uniform_.find(key); it != uniform_.end()) return it->second;
    // Old versions and regions of scrolling or animated sprites would pile up.
    if (uniform_.size() >= 4096) uniform_.clear();
    std::optional<Pixel> colour = texture.GetPixel(x, y);
    for (int py = y; py < y + height && colour; ++py)
        for (int px = x; px < x + width; ++px)
            if (!(texture.GetPixel(px, py) == *colour)) {
                colour.reset();
                break;
            }
    uniform_.emplace(key, colour);
    return colour;
}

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
    textures_ = std::move(kept);
    for (auto it = turned_.begin(); it != turned_.end();) {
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
