/*
 * Wires the update button to OpenStorePage, which reads the address from the preferences at each
 * press and remembers it only when OpenOutsidePage returns true.
 */
#include "framework/panels/UpdateGameView.h"

#include "framework/panels/OutsidePage.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"

void UpdateGameView::Start() {
    if (auto* b = _clickButton.Get()) clickToken_ = b->onClick.Add([this] { OpenStorePage(); });
}

void UpdateGameView::OnDestroy() {
    // The handler captures this, so it must be gone before the panel is.
    if (auto* b = _clickButton.Get()) b->onClick.Remove(clickToken_);
    BaseView::OnDestroy();
}

bool UpdateGameView::OpenStorePage() {
    const std::string url = world().prefs().GetString(kStoreUrlKey);
    if (!OpenOutsidePage(world(), url)) return false;
    lastOpened_ = url;
    return true;
}
