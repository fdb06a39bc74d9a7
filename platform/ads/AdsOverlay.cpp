/*
 * Mirrors the service's panel list as UI objects under one canvas and sends clicks on them back in
 * window pixels. Every LateUpdate hands the screen size to the service, reads the panels, destroys
 * views whose id is gone, builds views for new ids and places the ones that exist. The views are
 * keyed by panel id and hold references that are tested before use. A Dispatch hook also restores
 * the canvas to last root before input is handled.
 */
#include "platform/ads/AdsOverlay.h"

#include <cmath>
#include <set>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform::ads {

using engine::Color;
using engine::Vector2;

namespace {

Color PanelColor(AdPanelKind kind) {
    switch (kind) {
        case AdPanelKind::Banner:
        case AdPanelKind::MediumRectangle:
            return Color::FromRgb(0x3A4A5C);
        case AdPanelKind::Rewarded:
            return Color::FromRgb(0x2E4D2E);
        default:
            return Color::FromRgb(0x1E1E28);
    }
}

const Color kCloseColor = Color::FromRgb(0xE0E0E0);

// Position and size offsets are zero, so the label fills the part of its parent between the two
// anchors: {0, 0.55} to {1, 0.75} is a full-width band from 55% to 75% of the height. Rich text is
// off so that a title or line shows exactly as given.
ui::Label* AddLabel(engine::World& world, engine::GameObject& parent, const char* name, std::string text,
                    float size, Vector2 anchorMin, Vector2 anchorMax) {
    auto* go = world.CreateGameObject(name, &parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->Configure(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* label = go->AddComponent<ui::Label>();
    label->setRichText(false);
    label->setText(std::move(text));
    label->setFontSize(size);
    label->setAlignment(render::HorizontalAlign::Center);
    label->setVerticalAlignment(render::VerticalAlign::Middle);
    label->color = Color::White();
    return label;
}

// Rounds up, so 1.2 seconds reads "2", 0.8 reads "1", and "0" appears only once no time is left.
std::string Countdown(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds)));
}

}  // namespace

// Searches the root objects only and returns the first overlay found, so repeated calls share one.
AdsOverlay& AdsOverlay::Ensure(engine::World& world) {
    for (auto& root : world.roots())
        if (auto* overlay = root->GetComponent<AdsOverlay>()) return *overlay;
    auto* go = world.CreateGameObject(kObjectName);
    world.DontDestroyOnLoad(go);
    go->AddComponent<ui::Canvas>();
    return *go->AddComponent<AdsOverlay>();
}

void AdsOverlay::Awake() {
    ads_ = &world().Service<AdsService>();
    canvas_ = gameObject().GetComponent<ui::Canvas>();
    // Covers an overlay added to an object that has no canvas yet; Ensure adds the canvas first.
    if (!canvas_) canvas_ = gameObject().AddComponent<ui::Canvas>();
    // Input is handled at the start of the frame; objects a scene load made just before must not end
    // up over the overlay for that frame's clicks.
    engine::Ref<AdsOverlay> self(this);
    hook_ = world().AddFrameHook(engine::FramePhase::Dispatch, [self] {
        if (self) self->KeepOnTop();
    });
}

void AdsOverlay::OnDestroy() {
    world().RemoveFrameHook(hook_);
}

void AdsOverlay::LateUpdate() {
    Sync();
}

// Leaves the order untouched when the overlay is already last, so running it twice in a frame
// costs little. An overlay placed under a parent is not a root and is left where it is.
void AdsOverlay::KeepOnTop() {
    if (gameObject().parent()) return;
    auto& roots = world().roots();
    if (!roots.empty() && roots.back().get() != &gameObject()) gameObject().SetAsLastSibling();
}

void AdsOverlay::Sync() {
    KeepOnTop();
    auto& renderer = world().Service<render::Renderer>();
    auto& screen = renderer.screen();
    // Must come before Panels(), because the service lays its panels out again for this size.
    ads_->SetScreenSize(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    // Refreshes the scale factor that the pixel-to-canvas divisions below depend on.
    canvas_->UpdateLayout();

    auto panels = ads_->Panels();
    std::set<std::uint64_t> live;
    for (auto& p : panels) live.insert(p.id);
    for (auto it = views_.begin(); it != views_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        if (auto* go = it->second.object.Get()) world().DestroyImmediate(go);
        it = views_.erase(it);
    }
    int index = 0;
    for (auto& p : panels) {
        auto found = views_.find(p.id);
        if (found == views_.end()) found = views_.emplace(p.id, Build(p)).first;
        auto& view = found->second;
        auto* go = view.object.Get();
        if (!go) continue;
        Place(*go, p.rect);
        // Anchor and pivot are both the panel's top-left corner, and y is negated because pixels
        // count down while canvas units count up. At a scale factor of 0.5, a button 8 px below
        // the panel's top gets y = -16.
        if (auto* close = go->FindChild("Close"); close && p.closeButton) {
            // The button's rectangle relative to the panel.
            AdRect local{p.closeButton->x - p.rect.x, p.closeButton->y - p.rect.y, p.closeButton->width,
                         p.closeButton->height};
            float s = canvas_->scaleFactor();
            auto* rt = close->GetComponent<ui::RectTransform>();
            rt->Configure({0, 1}, {0, 1}, {0, 1}, {local.x / s, -local.y / s},
                          {local.width / s, local.height / s});
        }
        if (auto* label = view.countdown.Get(); label && p.secondsLeft)
            label->setText(Countdown(*p.secondsLeft));
        // Sibling order follows the service's drawing order, which keeps full-screen panels above
        // banners.
        go->SetSiblingIndex(index++);
    }
    canvas_->UpdateLayout();
}

// Creates the objects without a final position or size; Sync places them right after. The
// countdown label and close button are made only if the panel has them at this moment.
AdsOverlay::View AdsOverlay::Build(const AdPanel& panel) {
    auto& w = world();
    auto* go = w.CreateGameObject(std::string(engine::EnumName(panel.kind)), &gameObject());
    go->AddComponent<ui::RectTransform>();
    go->AddComponent<ui::Image>()->color = PanelColor(panel.kind);
    View view;
    view.object = engine::Ref<engine::GameObject>(go);
    bool small = !panel.fullScreen();
    AddLabel(w, *go, "Title", panel.title, small ? 40 : 72, {0, small ? 0.f : 0.55f},
             {1, small ? 1.f : 0.75f});
    if (!panel.lines.empty()) {
        std::string text;
        for (auto& line : panel.lines) text += (text.empty() ? "" : "\n") + line;
        AddLabel(w, *go, "Lines", text, 44, {0.1f, 0.2f}, {0.9f, 0.55f});
    }
    if (panel.secondsLeft)
        view.countdown = engine::Ref<ui::Label>(
            AddLabel(w, *go, "Countdown", Countdown(*panel.secondsLeft), 120, {0, 0.3f}, {1, 0.5f}));
    if (panel.closeButton) {
        auto* close = w.CreateGameObject("Close", go);
        close->AddComponent<ui::RectTransform>();
        close->AddComponent<ui::Image>()->color = kCloseColor;
        auto* x = AddLabel(w, *close, "X", "X", 48, {0, 0}, {1, 1});
        x->color = Color::Black();
    }
    return view;
}

// Example: in a window 960 px high, a panel at y = 879 with height 81 has its lower edge at 960 -
// 879 - 81 = 0, the bottom of the screen.
void AdsOverlay::Place(engine::GameObject& object, const AdRect& pixels) {
    auto& screen = world().Service<render::Renderer>().screen();
    // Window pixels (y down) to canvas units (y up) at the panel's lower-left corner.
    Vector2 corner =
        screen.ScreenToCanvas({pixels.x, static_cast<float>(screen.height()) - pixels.y - pixels.height});
    float s = canvas_->scaleFactor();
    object.GetComponent<ui::RectTransform>()->Configure({0, 0}, {0, 0}, {0, 0}, corner,
                                                        {pixels.width / s, pixels.height / s});
}

// Reverses the conversion in Place: canvas units become screen pixels with y up, then the flip
// gives the y-down pixels that Click expects.
void AdsOverlay::OnPointerClick(ui::PointerEventData& data) {
    auto& screen = world().Service<render::Renderer>().screen();
    Vector2 up = screen.CanvasToScreen(data.position);
    // The panels change at LateUpdate, never while the input is being handled.
    ads_->Click(up.x, static_cast<float>(screen.height()) - up.y);
}

}  // namespace platform::ads
