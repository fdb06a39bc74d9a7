#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Enum.h"

namespace platform::ads {

VN_ENUM(AdPanelKind, std::int8_t, Banner = 0, MediumRectangle = 1, Interstitial = 2, Rewarded = 3,
        Landing = 4, Inspector = 5)

// A rectangle in window pixels, origin at the top-left corner, y pointing down.
struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const AdRect&) const = default;
};

// One placeholder the stand-in has on screen, as a view draws it.
struct AdPanel {
    std::uint64_t id = 0;
    AdPanelKind kind = AdPanelKind::Banner;
    AdRect rect;
    std::optional<AdRect> closeButton;
    std::optional<float> secondsLeft;  // the countdown, when the panel closes by itself
    std::string title;
    std::vector<std::string> lines;  // the inspector's adapter list

    bool fullScreen() const { return kind != AdPanelKind::Banner && kind != AdPanelKind::MediumRectangle; }
};

}  // namespace platform::ads
