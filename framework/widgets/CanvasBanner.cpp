/*
 * Holds a world's current banner, starting with a do-nothing one and going back to it on null, so
 * Get() never returns null.
 */
#include "framework/widgets/CanvasBanner.h"

namespace {
struct NoBanner final : ICanvasBanner {
    platform::engine::Event<>& OnShow() override { return shown; }
    void CheckBannerDisplayed(platform::ui::Canvas&) override {}
    platform::engine::Event<> shown;
};
}  // namespace

CanvasBanner::CanvasBanner(platform::engine::World&) : banner_(std::make_shared<NoBanner>()) {}

// Listeners added to the previous banner's OnShow are not carried over.
void CanvasBanner::Set(std::shared_ptr<ICanvasBanner> banner) {
    banner_ = banner ? std::move(banner) : std::make_shared<NoBanner>();
}
