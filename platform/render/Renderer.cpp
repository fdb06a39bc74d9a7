/*
 * Owns the SDL output, a window or a software surface, and draws the world into it from a frame
 * hook. A frame gathers the draws of the active objects, sorts the world part, runs it through one
 * DrawExecutor for each enabled camera and then the UI, answers waiting captures and presents.
 * Cached textures belong to the SDL renderer, so they are dropped before it is destroyed. The hook
 * may skip frames; skipped_ remembers that, and the offscreen read functions then draw before they
 * read.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawExecutor.h"
#include "platform/render/Drawable.h"
#include "platform/render/RendererCachedTexture.h"

namespace platform::render {

Renderer::Renderer(engine::World& world) : world_(world) {
    if (!world.headless()) OpenWindow();
    // Reached by a headless world and by each way OpenWindow can fail, since those leave renderer_
    // null.
    if (!renderer_) CreateOffscreen();
    renderHook_ = world.AddFrameHook(engine::FramePhase::Render, [this] {
        // The count starts at 0 and rises on skipped frames too: an interval of 3 draws frames 0,
        // 3 and 6. A waiting capture forces a drawing in between.
        if (hookFrames_++ % static_cast<std::uint64_t>(drawInterval_) == 0 || !captures_.empty())
            RenderFrame();
        else
            skipped_ = true;
    });
    if (window_) dispatchHook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [this] { PumpEvents(); });
}

Renderer::~Renderer() {
    // The hooks hold `this`, so they go before anything they use is torn down.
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
        // With window_ null, the constructor's fallback leaves a plain offscreen renderer: no
        // event hook, and SetScreenSize takes the offscreen path.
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
    // The caches hold textures of the old renderer, which is about to be destroyed. The renderer
    // in turn goes before the surface it draws into.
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
    // The new surface holds no picture yet, so there is nothing to read until a frame is drawn.
    drewFrame_ = false;
}

void Renderer::SetScreenSize(int width, int height) {
    screen_.SetSize(width, height);
    if (window_) {
        SDL_SetWindowSize(window_, screen_.width(), screen_.height());
        // FitWindow sets the screen again from the output's real size, so the final size can
        // differ from the one asked for.
        FitWindow();
    } else {
        CreateOffscreen();
    }
}

void Renderer::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        // Done before the event is passed on, so listeners already see the new screen size.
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
            // The check keeps a repeated event from pausing twice; below, it keeps maximising a
            // window that was not minimised from resuming a running app.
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
            // An inactive object drops out with its whole subtree and takes no place in the order.
            if (!go.activeInHierarchy()) return;
            bool descend = true;
            for (auto& c : go.components()) {
                auto* d = dynamic_cast<Drawable*>(c.get());
                if (!d || !d->isActiveAndEnabled()) continue;
                // Drawables on one object share its order, so at equal sorting order and depth
                // they draw in component order, by sequence.
                list.hierarchyOrder = order;
                d->Submit(list);
                ++drawables;
                // One such component is enough to stop the descent, but the object's other
                // components still submit.
                if (d->SubmitsChildren()) descend = false;
            }
            // Counted before the children are visited, so a parent gets 0, its first child 1, that
            // child's child 2 and the next sibling 3.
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
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // One executor serves all cameras and the UI, so its counts cover the whole frame.
    DrawExecutor exec(*this, list_);
    for (auto* camera : cameras) {
        if (camera->clear) {
            auto& bg = camera->backgroundColor;
            // A clip left by the previous camera's draws would also limit the fill below.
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
    // SDL queues drawing commands; flushing puts them into the surface before a capture reads it.
    SDL_RenderFlush(renderer_);
    drewFrame_ = true;
    // Reset before the captures run, because a callback that calls ReadFrame would otherwise start
    // another RenderFrame inside this one.
    skipped_ = false;
    RunCaptures();
    // Presenting comes after the captures, as the back buffer's contents are not reliable once
    // presented.
    SDL_RenderPresent(renderer_);
    // Only drawn frames count here, so a long draw interval also stretches the time between
    // purges.
    if (++framesSincePurge_ >= 120) PurgeTextures();
}

void Renderer::RequestCapture(std::function<void(std::shared_ptr<Texture>)> done) {
    if (done) captures_.push_back(std::move(done));
}

void Renderer::RunCaptures() {
    if (captures_.empty()) return;
    // The list is taken over first, so a callback may request another capture; that one waits for
    // the next frame.
    auto pending = std::move(captures_);
    captures_.clear();
    std::shared_ptr<Texture> frame;
    if (surface_) {
        // Offscreen, the surface itself is the frame, so no read-back through the renderer is
        // needed.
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
    // After a failed read `frame` is null, and the callbacks still run so that no requester waits
    // forever.
    for (auto& fn : pending) fn(frame);
}

std::shared_ptr<Texture> Renderer::ReadFrame() {
    // Brings the surface up to date when the hook skipped the latest frame. With a window there is
    // no surface, and the result is null.
    if (skipped_ && surface_) RenderFrame();
    if (!surface_ || !drewFrame_) return nullptr;
    return Texture::FromSurface(surface_);
}

bool Renderer::SaveFrame(const std::filesystem::path& file, std::string* error) {
    if (skipped_ && surface_) RenderFrame();
    if (!surface_ || !drewFrame_) {
        // Without a surface the picture is in the window, so the message tells that case from a
        // surface not yet drawn.
        if (error) *error = surface_ ? "no frame drawn yet" : "the frame is in a window; use RequestCapture";
        return false;
    }
    return SavePng(surface_, file, error);
}

}  // namespace platform::render
