// Placeholder art of the waiting room: the two backdrop halves, seat frames, the vacant seat's
// figure, buttons and the sign-in choice panel's frame.
#include "Canvas.h"
#include "Generator.h"

namespace {

using namespace assetgen;

const Rgba kWhite{255, 255, 255};
const Rgba kInk{40, 30, 25};

// Paints the rim over the whole canvas, then the fill on top. The fill is inset by 6 at the sides
// and top but 12 at the bottom, which leaves a thicker lower edge: on a 120-high button it spans y
// 6 to 108.
void Button(Canvas& c, Rgba fill, Rgba rim) {
    c.FillRoundRect(0, 0, c.width(), c.height(), 30, rim);
    c.FillRoundRect(6, 6, c.width() - 12, c.height() - 18, 26, fill);
}

void Make(Generator& g) {
    g.Image("Table/Waiting/BackgroundBlue.png", 270, 960, [](Canvas& c) {
        c.VerticalGradient(Rgba{60, 120, 230}, Rgba{16, 40, 110});
    });
    g.Image("Table/Waiting/BackgroundRed.png", 270, 960, [](Canvas& c) {
        c.VerticalGradient(Rgba{230, 80, 60}, Rgba{110, 20, 16});
    });
    // A radius of half the height gives fully round ends.
    g.Image("Table/Waiting/Stripe.png", 210, 20,
            [](Canvas& c) { c.FillRoundRect(0, 0, 210, 20, 10, kWhite); });
    g.Image("Table/Waiting/SlotFrame.png", 220, 330, [](Canvas& c) {
        // The alpha below 255 keeps the frame partly see-through over the backdrop.
        c.FillRoundRect(0, 0, 220, 330, 24, Rgba{20, 20, 26, 220});
        c.FillRoundRect(6, 6, 208, 318, 20, Rgba{52, 56, 70, 220});
        c.FillRoundRect(14, 236, 192, 60, 14, Rgba{20, 20, 26, 200});
    });
    g.Image("Table/Waiting/ClassBadge.png", 56, 56, [](Canvas& c) {
        // The radii 27 and 22 leave a 5-pixel darker ring.
        c.FillCircle(28, 28, 27, Rgba{120, 80, 20});
        c.FillCircle(28, 28, 22, Rgba{230, 180, 60});
    });
    // The vacant seat's character (id 999) in the catalogue.
    g.Image("Table/Waiting/Vacant.png", 180, 200, [](Canvas& c) {
        const Rgba shade{150, 156, 170, 200};
        // The circle ends at y 118 and the shape below starts at 124, so a gap of 6 separates
        // them. The lower shape runs to the bottom of the image.
        c.FillCircle(90, 70, 48, shade);
        c.FillRoundRect(24, 124, 132, 76, 36, shade);
        c.Text("?", 64, Rgba{52, 56, 70}, 90, 70, true);
    });
    g.Image("Table/Waiting/TakeSeat.png", 120, 120, [](Canvas& c) {
        c.FillCircle(60, 60, 58, Rgba{30, 120, 60});
        c.FillCircle(60, 60, 50, Rgba{70, 190, 100});
        c.Text("+", 80, kWhite, 60, 58, true);
    });
    g.Image("Table/Waiting/ButtonGreen.png", 340, 120, [](Canvas& c) {
        Button(c, Rgba{70, 190, 100}, Rgba{30, 110, 50});
    });
    g.Image("Table/Waiting/ButtonRed.png", 340, 120, [](Canvas& c) {
        Button(c, Rgba{220, 80, 60}, Rgba{130, 30, 20});
    });
    g.Image("Table/Waiting/ButtonBlue.png", 340, 120, [](Canvas& c) {
        Button(c, Rgba{70, 130, 230}, Rgba{30, 60, 140});
    });
    g.Image("Table/Waiting/LoginFrame.png", 410, 320, [](Canvas& c) {
        c.FillRoundRect(0, 0, 410, 320, 30, Rgba{120, 80, 40});
        c.FillRoundRect(8, 8, 394, 304, 24, Rgba{250, 240, 220});
        c.FillRoundRect(30, 24, 350, 6, 3, kInk);
    });
}

// Raise the version when any drawing above changes, or main finds its stamp unchanged and does not
// ask for a rewrite.
const bool registered = assetgen::RegisterArtSet("waiting", "2", Make);

}  // namespace
