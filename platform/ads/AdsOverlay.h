#pragma once
#include <cstdint>
#include <map>

#include "platform/ads/AdsService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {
class Canvas;
class Label;
}  // namespace platform::ui

namespace platform::ads {

// Draws the stand-in's panels through the UI: a screen-space canvas that keeps itself the last root,
// so it draws over every other canvas and catches the clicks on its panels first. Clicks go back to
// the service, which closes a panel or reports an ad click.
class AdsOverlay : public engine::Component, public ui::IPointerClickHandler {
  public:
    static constexpr const char* kObjectName = "AdsOverlay";

    // The overlay of the world: a root object that survives scene loads, made on the first call.
    static AdsOverlay& Ensure(engine::World& world);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnPointerClick(ui::PointerEventData& data) override;

    // Brings the objects in line with the service's panels now (LateUpdate does it every frame).
    void Sync();

  private:
    struct View {
        engine::Ref<engine::GameObject> object;
        engine::Ref<ui::Label> countdown;
    };
    void KeepOnTop();
    View Build(const AdPanel& panel);
    void Place(engine::GameObject& object, const AdRect& pixels);

    AdsService* ads_ = nullptr;
    ui::Canvas* canvas_ = nullptr;
    std::map<std::uint64_t, View> views_;
    engine::World::HookId hook_ = 0;
};

}  // namespace platform::ads
