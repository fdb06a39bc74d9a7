#include "framework/panels/UpdateGameView.h"

#include <SDL.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"

void UpdateGameView::Start() {
    if (auto* b = _clickButton.Get()) clickToken_ = b->onClick.Add([this] { OpenStorePage(); });
}

void UpdateGameView::OnDestroy() {
    if (auto* b = _clickButton.Get()) b->onClick.Remove(clickToken_);
    BaseView::OnDestroy();
}

bool UpdateGameView::OpenStorePage() {
    std::string url = world().prefs().GetString(kStoreUrlKey);
    // Only a web address goes to the system's opener: a setting must not start anything else.
    if (url.rfind("https://", 0) != 0 || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
        platform::engine::Log::Warning("store page: '{}' is not an https address", url);
        return false;
    }
    lastOpened_ = url;
    if (world().headless()) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        platform::engine::Log::Warning("store page: {}", SDL_GetError());
        return false;
    }
    return true;
}
