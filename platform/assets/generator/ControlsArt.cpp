// Placeholder art of the local player's controls: the answer panel's frame.
#include "Generator.h"

namespace {

void Make(assetgen::Generator& g) {
    g.Image("Controls/TrucoPanel.png", 410, 430, [](assetgen::Canvas& c) {
        c.FillRoundRect(0, 0, 410, 430, 34, {242, 182, 50, 255});
        c.FillRoundRect(6, 6, 398, 418, 30, {30, 40, 56, 255});
    });
}

const bool registered = assetgen::RegisterArtSet("controls", "2", Make);

}  // namespace
