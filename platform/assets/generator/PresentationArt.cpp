// The table's own placeholders: the plate behind the legend of card strength, the spot where the
// played cards land and the turn marker under a seat.
#include "Generator.h"

namespace {

void Make(assetgen::Generator& g) {
    using assetgen::Rgba;
    g.Image("Table/LegendPlate.png", 420, 120, [](assetgen::Canvas& c) {
        c.FillRoundRect(0, 0, 420, 120, 24, Rgba{12, 40, 24, 190});
        c.FillRoundRect(4, 4, 412, 112, 20, Rgba{22, 70, 42, 170});
    });
    g.Image("Table/CardSpot.png", 240, 240, [](assetgen::Canvas& c) {
        c.FillEllipse(120, 120, 118, 118, Rgba{255, 255, 255, 28});
        c.FillEllipse(120, 120, 100, 100, Rgba{20, 60, 34, 60});
    });
    g.Image("Table/TurnMarker.png", 200, 60, [](assetgen::Canvas& c) {
        c.FillEllipse(100, 30, 98, 28, Rgba{255, 214, 64, 150});
        c.FillEllipse(100, 30, 80, 20, Rgba{255, 240, 160, 110});
    });
}

const bool registered = assetgen::RegisterArtSet("presentation", "1", Make);

}  // namespace
