#pragma once
#include <memory>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

// What the canvas resizers need of the ads banner: to hear when it came or went, and to have a
// canvas fitted around it.
class ICanvasBanner {
  public:
    virtual ~ICanvasBanner() = default;
    virtual platform::engine::Event<>& OnShow() = 0;
    virtual void CheckBannerDisplayed(platform::ui::Canvas& canvas) = 0;
};

// The banner the resizers of one world use. Until the ads service gives its own, a banner that is
// never shown and fits nothing.
class CanvasBanner {
  public:
    explicit CanvasBanner(platform::engine::World&);
    static CanvasBanner& Of(platform::engine::World& world) { return world.Service<CanvasBanner>(); }

    const std::shared_ptr<ICanvasBanner>& Get() const { return banner_; }
    // Null puts the stand-in back.
    void Set(std::shared_ptr<ICanvasBanner> banner);

  private:
    std::shared_ptr<ICanvasBanner> banner_;
};
