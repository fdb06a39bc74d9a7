// Placeholder art of the character figures: the golden aura drawn behind a figure, and the card
// of the in-match player information.
#include <algorithm>
#include <cmath>

#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Generator;

// A soft golden glow, brightest at its centre.
void DrawAura(Canvas& c) {
    constexpr int kSize = 320;
    const float r = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / (r * 1.15f);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float glow = std::clamp(1.0f - d, 0.0f, 1.0f);
            if (glow > 0) c.Blend(x, y, {255, 206, 64, 255}, glow * glow * 0.85f);
        }
}

void DrawInfoCard(Canvas& c) {
    c.FillRoundRect(0, 0, 680, 320, 36, {242, 182, 50, 255});
    c.FillRoundRect(6, 6, 668, 308, 32, {30, 40, 56, 255});
    c.FillRoundRect(20, 20, 240, 280, 24, {44, 58, 80, 255});
}

void Make(Generator& g) {
    g.Image("Players/Effects/GoldenAura.png", 320, 320, DrawAura);
    g.Image("Panel/PlayerInfoCard.png", 680, 320, DrawInfoCard);
}

const bool registered = assetgen::RegisterArtSet("figures", "2", Make);

}  // namespace
