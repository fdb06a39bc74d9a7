// Placeholder art of the table's quick chat, leave question and small settings panel.
#include <string>

#include "Canvas.h"
#include "Generator.h"

namespace {

using namespace assetgen;

// Alpha is left out here and in most colours below, so Rgba's default of 255 makes them opaque.
const Rgba kWhite{255, 255, 255};
const Rgba kInk{40, 30, 25};

// `name` becomes part of the output file name, so changing it renames the image; `glyph` is the
// text drawn on it and `hue` is in degrees.
struct Face {
    const char* name;
    const char* glyph;
    float hue;
};

// Stickers: a round face with a word or symbol.
const Face kStickers[] = {{"STK_OKAY", "OK", 120},    {"STK_HUNGRY", "Fome", 30}, {"STK_LOVE", "♥", 340},
                          {"STK_LAUGHT", "Haha", 50}, {"STK_CRY", "Buá", 210},    {"STICKER_6", "6", 270},
                          {"STICKER_7", "7", 180},    {"STICKER_8", "8", 10},     {"STICKER_9", "9", 90},
                          {"STICKER_10", "10", 300},  {"STICKER_11", "11", 240}};
// Partner signals: the suits, the cards and the yes/no.
const Face kSignals[] = {{"DIAMONDS", "♦", 0}, {"SPADES", "♠", 0},   {"HEARTS", "♥", 0},
                         {"CUBS", "♣", 0},     {"THREE", "3", 40},   {"TWO", "2", 40},
                         {"ACE", "A", 40},     {"ACCEPT", "✔", 120}, {"DENNY", "✘", 0}};

// Expects a square canvas, as half the width serves as centre for both axes. At 150 pixels the
// radii are 73 and 65, giving an 8-pixel rim and a 2-pixel transparent margin.
void Round(Canvas& c, Rgba fill, Rgba rim) {
    const float r = c.width() / 2.0f;
    c.FillCircle(r, r, r - 2, rim);
    c.FillCircle(r, r, r - 10, fill);
}

// Fills the whole canvas with the rim colour, then covers all but a 6-pixel border. The inner
// radius is 4 less so the corners follow the outer curve, which means `radius` should be above 4.
void Plate(Canvas& c, Rgba fill, Rgba rim, float radius) {
    c.FillRoundRect(0, 0, c.width(), c.height(), radius, rim);
    c.FillRoundRect(6, 6, c.width() - 12, c.height() - 12, radius - 4, fill);
}

// Every image is a name, a size and a function that draws it. Text positions are written as
// numbers, half the image size, so changing a size means changing the centre too: 150 goes with
// 75, 110 with 55. Backgrounds come first in each function, because later shapes cover earlier
// ones.
void Make(Generator& g) {
    // The lambdas in these two loops hold a reference to the table entry; the ones further down
    // capture nothing.
    for (const auto& s : kStickers)
        g.Image(std::string("Table/Chat/Sticker-") + s.name + ".png", 150, 150, [&](Canvas& c) {
            Round(c, Hsv(s.hue, 0.55f, 0.95f), kWhite);
            c.Text(s.glyph, 40, kInk, 75, 75, true);
        });
    for (const auto& s : kSignals)
        g.Image(std::string("Table/Chat/Signal-") + s.name + ".png", 150, 150, [&](Canvas& c) {
            Plate(c, kWhite, Rgba{40, 80, 160}, 24);
            // The four suits all have hue 0, so the red ones must be picked by name. Of the rest,
            // a hue above 0 gives a darkened colour, as for "THREE" at 40, and hue 0 gives ink, as
            // for "SPADES" and "DENNY".
            const bool red = std::string(s.name) == "DIAMONDS" || std::string(s.name) == "HEARTS";
            c.Text(s.glyph, 64, red ? Rgba{200, 30, 40} : (s.hue > 0 ? Hsv(s.hue, 0.8f, 0.6f) : kInk), 75, 75,
                   true);
        });
    g.Image("Table/Chat/LineButton.png", 460, 96, [](Canvas& c) {
        Plate(c, Rgba{250, 240, 220}, Rgba{120, 80, 40}, 30);
    });
    // The ellipse reaches from y 7 to y 37 and the body starts at y 24, so the two overlap in the
    // same grey and read as one padlock shape. The white dot has to be last to show on top.
    g.Image("Table/Chat/LineLocked.png", 56, 56, [](Canvas& c) {
        c.FillRoundRect(8, 24, 40, 30, 6, Rgba{90, 90, 90});
        c.FillEllipse(28, 22, 13, 15, Rgba{90, 90, 90});
        c.FillCircle(28, 38, 5, kWhite);
    });
    g.Image("Table/Chat/OpenRed.png", 140, 140, [](Canvas& c) {
        Round(c, Rgba{200, 50, 50}, kWhite);
        c.Text("☺", 70, kWhite, 70, 70, true);
    });
    g.Image("Table/Chat/OpenBlue.png", 140, 140, [](Canvas& c) {
        Round(c, Rgba{40, 90, 200}, kWhite);
        c.Text("♣", 70, kWhite, 70, 70, true);
    });
    // A filled disc across the full width, not a ring; alpha 150 of 255 lets about 41 percent of
    // what lies behind show through.
    g.Image("Table/Chat/LockRing.png", 150, 150, [](Canvas& c) {
        c.FillCircle(75, 75, 75, Rgba{0, 0, 0, 150});
    });
    g.Image("Table/Chat/PanelRed.png", 200, 180, [](Canvas& c) {
        Plate(c, Rgba{250, 235, 230}, Rgba{190, 50, 50}, 30);
    });
    g.Image("Table/Chat/PanelBlue.png", 200, 180, [](Canvas& c) {
        Plate(c, Rgba{230, 238, 250}, Rgba{40, 90, 200}, 30);
    });
    g.Image("Table/Chat/Close.png", 90, 90, [](Canvas& c) {
        Round(c, Rgba{190, 50, 50}, kWhite);
        c.Text("✕", 44, kWhite, 45, 45, true);
    });

    g.Image("Table/Leave/LeaveControl.png", 110, 110, [](Canvas& c) {
        Plate(c, Rgba{150, 40, 40}, kWhite, 24);
        c.Text("⇦", 60, kWhite, 55, 55, true);
    });
    g.Image("Table/Leave/SettingsControl.png", 110, 110, [](Canvas& c) {
        Plate(c, Rgba{70, 70, 80}, kWhite, 24);
        c.Text("⚙", 64, kWhite, 55, 55, true);
    });
    g.Image("Table/Leave/Frame.png", 200, 160, [](Canvas& c) {
        Plate(c, Rgba{245, 235, 215}, Rgba{110, 70, 35}, 30);
    });
    g.Image("Table/Leave/ButtonRed.png", 320, 110, [](Canvas& c) {
        Plate(c, Rgba{200, 55, 50}, Rgba{120, 25, 20}, 28);
    });
    g.Image("Table/Leave/ButtonGreen.png", 320, 110, [](Canvas& c) {
        Plate(c, Rgba{60, 160, 70}, Rgba{25, 90, 30}, 28);
    });
    // Radius 20 is half the height, so both ends are half circles.
    g.Image("Table/Leave/SliderTrack.png", 400, 40, [](Canvas& c) {
        c.FillRoundRect(0, 0, 400, 40, 20, Rgba{120, 100, 80});
    });
    // Same size and radius as the track, so the two line up exactly when placed at the same spot.
    g.Image("Table/Leave/SliderFill.png", 400, 40, [](Canvas& c) {
        c.FillRoundRect(0, 0, 400, 40, 20, Rgba{230, 170, 40});
    });
    // The only plate here that is taller than wide; the white area is 44 by 52 inside the rim.
    g.Image("Table/Leave/SliderHandle.png", 56, 64, [](Canvas& c) {
        Plate(c, kWhite, Rgba{110, 70, 35}, 20);
    });
    g.Image("Table/Leave/ToggleBox.png", 90, 90, [](Canvas& c) { Plate(c, kWhite, Rgba{110, 70, 35}, 16); });
    // Just the mark on a transparent ground, smaller than the 90-pixel box, so the box stays
    // visible when the mark is laid over it.
    g.Image("Table/Leave/ToggleCheck.png", 70, 70, [](Canvas& c) {
        c.Text("✔", 56, Rgba{40, 140, 50}, 35, 35, true);
    });
}

// Registers Make while static objects are initialised, under a set name of its own, apart from the
// card art.
const bool registered = assetgen::RegisterArtSet("chat", "1", Make);

}  // namespace
