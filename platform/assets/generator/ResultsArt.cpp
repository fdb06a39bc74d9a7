// The results screen's placeholders: background, slots, the MVP mark, trophy, streak flame, tokens,
// the experience bar, buttons, rank badges 0 to 6 and class badges 0 to 7.
#include <string>

#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

float W(const Canvas& c) {
    return static_cast<float>(c.width());
}
float H(const Canvas& c) {
    return static_cast<float>(c.height());
}

// A dark rim 5 pixels wide around the fill. The inner corner radius is 4 smaller so that the rim
// keeps an even width round the corners, which means the radius passed in should not be below 4;
// the smallest used here is 8.
void Plate(Canvas& c, Rgba fill, float radius) {
    c.FillRoundRect(0, 0, W(c), H(c), radius, Rgba{15, 15, 25, 230});
    c.FillRoundRect(5, 5, W(c) - 10, H(c) - 10, radius - 4, fill);
}

void Coin(Canvas& c, Rgba rim, Rgba face, const char* mark) {
    float r = W(c) / 2;
    c.FillCircle(r, r, r, rim);
    c.FillCircle(r, r, r * 0.78f, face);
    c.Text(mark, static_cast<int>(r), Rgba{40, 30, 10, 255}, r, r, true);
}

// Indexed directly by badge number, so it needs one entry for each badge drawn in Make; a further
// badge without a colour would read past the end.
const Rgba kBadgeColours[] = {{120, 120, 120, 255}, {176, 112, 60, 255}, {190, 190, 200, 255},
                              {230, 190, 60, 255},  {90, 200, 190, 255}, {120, 140, 240, 255},
                              {200, 90, 220, 255}};

void Make(assetgen::Generator& g) {
    g.Image("Results/Background.png", 64, 64, [](Canvas& c) {
        c.VerticalGradient(Rgba{20, 30, 60, 235}, Rgba{10, 10, 25, 245});
    });
    g.Image("Results/SlotLocal.png", 460, 360, [](Canvas& c) { Plate(c, {45, 90, 170, 255}, 30); });
    g.Image("Results/SlotRival.png", 460, 360, [](Canvas& c) { Plate(c, {160, 50, 45, 255}, 30); });
    g.Image("Results/Mvp.png", 110, 60, [](Canvas& c) {
        Plate(c, {240, 190, 40, 255}, 18);
        c.Text("MVP", 30, Rgba{60, 30, 0, 255}, 55, 30, true);
    });
    g.Image("Results/Trophy.png", 110, 110, [](Canvas& c) {
        c.FillRoundRect(25, 10, 60, 55, 20, Rgba{235, 185, 40, 255});
        c.FillEllipse(20, 30, 14, 16, Rgba{235, 185, 40, 255});
        c.FillEllipse(90, 30, 14, 16, Rgba{235, 185, 40, 255});
        // The stem starts at 60, inside the cup that ends at 65, and runs to 85, inside the base
        // that starts at 82, so the parts join without gaps.
        c.FillRoundRect(48, 60, 14, 25, 4, Rgba{200, 150, 30, 255});
        c.FillRoundRect(30, 82, 50, 18, 6, Rgba{120, 80, 30, 255});
    });
    g.Image("Results/Streak.png", 60, 60, [](Canvas& c) {
        // The flame is layered from the dark outer colour to the bright core, so this order must
        // be kept.
        c.FillEllipse(30, 38, 20, 20, Rgba{240, 90, 30, 255});
        c.FillEllipse(30, 24, 11, 20, Rgba{250, 160, 40, 255});
        c.FillEllipse(30, 40, 9, 10, Rgba{255, 230, 120, 255});
    });
    g.Image("Results/Token.png", 70, 70, [](Canvas& c) {
        Coin(c, {120, 60, 180, 255}, {190, 140, 240, 255}, "T");
    });
    g.Image("Results/TokenDouble.png", 50, 50, [](Canvas& c) {
        Coin(c, {40, 130, 60, 255}, {140, 220, 130, 255}, "2");
    });
    g.Image("Results/ExpIcon.png", 48, 48, [](Canvas& c) {
        Coin(c, {30, 100, 160, 255}, {130, 200, 250, 255}, "XP");
    });
    g.Image("Results/BarBack.png", 64, 20, [](Canvas& c) { Plate(c, {40, 40, 50, 255}, 8); });
    g.Image("Results/BarFill.png", 64, 20, [](Canvas& c) {
        // Same size and outer corner radius as BarBack, but without a rim: the colour fills the
        // whole canvas.
        c.FillRoundRect(0, 0, W(c), H(c), 8, Rgba{90, 200, 250, 255});
    });
    g.Image("Results/ButtonGreen.png", 300, 120, [](Canvas& c) { Plate(c, {50, 170, 80, 255}, 36); });
    g.Image("Results/ButtonRed.png", 300, 120, [](Canvas& c) { Plate(c, {190, 60, 50, 255}, 36); });
    for (int badge = 0; badge <= 6; ++badge) {
        Rgba colour = kBadgeColours[badge];
        g.Image("Results/Badges/badge_" + std::to_string(badge) + ".png", 96, 96, [colour, badge](Canvas& c) {
            c.FillCircle(48, 48, 46, Rgba{20, 20, 30, 230});
            c.FillCircle(48, 48, 40, colour);
            // Badge 0 stays a plain disc without a number.
            if (badge > 0) c.Text(std::to_string(badge), 44, Rgba{30, 30, 30, 255}, 48, 48, true);
        });
    }
    for (int cls = 0; cls <= 8; ++cls) {
        g.Image("Results/Classes/classlevel_" + std::to_string(cls) + ".png", 64, 64, [cls](Canvas& c) {
            c.FillRoundRect(2, 2, 60, 60, 14, Rgba{25, 25, 35, 230});
            // Each class moves 20 from blue to red: class 0 is (80, 120, 220) and class 7 is (220,
            // 120, 80). Red would pass 255 and wrap from class 9 on.
            c.FillRoundRect(7, 7, 50, 50, 10,
                            Rgba{static_cast<std::uint8_t>(80 + cls * 20), 120,
                                 static_cast<std::uint8_t>(220 - cls * 20), 255});
            c.Text(std::to_string(cls), 32, Rgba{255, 255, 255, 255}, 32, 32, true);
        });
    }
}

// This only stores the pointer to Make in the shared list; nothing is drawn until that pointer is
// called.
const bool registered = assetgen::RegisterArtSet("results", "2", Make);

}  // namespace
