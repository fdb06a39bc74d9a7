// Placeholder art of the in-match tutorial: the balloon, the pointing finger, the continue sign and
// the skip button.
#include "Canvas.h"
#include "Generator.h"

namespace {

using namespace assetgen;

const Rgba kCream{255, 250, 236, 255};
const Rgba kInk{40, 30, 25, 255};
const Rgba kGold{242, 182, 50, 255};
const Rgba kSkin{250, 214, 170, 255};
const Rgba kRed{232, 52, 60, 255};
const Rgba kWhite{255, 255, 255, 255};

void Make(Generator& g) {
    g.Image("Tutorial/Balloon.png", 470, 190, [](Canvas& c) {
        // The ink shape goes first and the cream one, inset by 5 on each side, leaves it showing
        // as an outline.
        c.FillRoundRect(0, 0, 470, 190, 40, kInk);
        c.FillRoundRect(5, 5, 460, 180, 36, kCream);
    });
    // Points down: the fingertip is at the bottom centre.
    g.Image("Tutorial/Finger.png", 140, 170, [](Canvas& c) {
        c.FillRoundRect(46, 60, 48, 110, 24, kInk);
        c.FillRoundRect(50, 64, 40, 102, 20, kSkin);
        c.FillEllipse(70, 46, 56, 44, kInk);
        c.FillEllipse(70, 46, 51, 39, kSkin);
        // Drawn last so that it covers the top of the ellipse.
        c.FillRoundRect(20, 0, 100, 22, 8, kGold);
    });
    g.Image("Tutorial/Continue.png", 72, 72, [](Canvas& c) {
        c.FillCircle(36, 36, 34, kGold);
        for (int y = 18; y <= 54; ++y) {
            // Builds a triangle pointing up and down from its widest row: half is 18 at y 36 and 0
            // at y 18 and 54. The widest row is 23 pixels, from 18 * 1.3 cut to a whole number.
            float half = 18 - (y > 36 ? y - 36 : 36 - y);
            for (int x = 28; x < 28 + static_cast<int>(half * 1.3f); ++x) c.Blend(x, y, kInk);
        }
    });
    g.Image("Tutorial/Skip.png", 110, 110, [](Canvas& c) {
        c.FillCircle(55, 55, 53, kWhite);
        c.FillCircle(55, 55, 47, kRed);
        c.Text("✕", 56, kWhite, 55, 55, true);
    });
}

// Initialising this constant registers the set before main reads the list. The "1" goes into
// main's stamp, so raise it when a drawing here changes.
const bool registered = RegisterArtSet("tutorial", "1", Make);

}  // namespace
