// Placeholder art of the seats: the balloon with its spinner and answer icons, the stickers and
// partner signals, and the name plate with its timer bar.
#include <cmath>
#include <string>

#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Generator;
using assetgen::Hsv;
using assetgen::Rgba;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{30, 30, 36, 255};

struct Face {
    // Used unchanged in the picture's file name, so renaming an entry creates a new file and
    // leaves the old one in place.
    const char* name;
    const char* label;
    // Degrees on the colour wheel; DrawSticker also uses it to choose the label's colour on flat
    // tiles.
    float hue;
    bool face;  // a round mascot face rather than a flat signal tile
};

// One picture per signal and sticker value.
const Face kStickers[] = {
    {"DIAMONDS", "♦", 0, false},     {"SPADES", "♠", 220, false},     {"HEARTS", "♥", 350, false},
    {"CUBS", "♣", 140, false},       {"THREE", "3", 40, false},       {"TWO", "2", 60, false},
    {"ACE", "A", 80, false},         {"ACCEPT", "✓", 120, false},     {"DENNY", "✗", 0, false},
    {"STK_OKAY", "OK", 45, true},    {"STK_HUNGRY", "Grr", 15, true}, {"STK_LOVE", "♥", 330, true},
    {"STK_LAUGHT", "Ha", 55, true},  {"STK_CRY", "T_T", 200, true},   {"STICKER_6", "6", 260, true},
    {"STICKER_7", "7", 280, true},   {"STICKER_8", "8", 300, true},   {"STICKER_9", "9", 170, true},
    {"STICKER_10", "10", 190, true}, {"STICKER_11", "11", 100, true},
};

// Like Face, the name becomes part of the file name and the hue is in degrees.
struct Answer {
    const char* name;
    const char* label;
    float hue;
};
const Answer kAnswers[] = {{"DECLINE", "✗", 0}, {"ACCEPT", "✓", 120}, {"RAISE_VALUE", "+", 30}};

// Positions and radii come from the width alone, so the canvas must be square. The label sizes are
// fixed in pixels and suit the 72-pixel pictures made below.
void DrawSticker(Canvas& c, const Face& f) {
    float w = static_cast<float>(c.width());
    if (f.face) {
        c.FillCircle(w / 2, w / 2, w / 2 - 1, Hsv(f.hue, 0.7f, 0.95f));
        c.FillCircle(w * 0.35f, w * 0.38f, w * 0.06f, kInk);
        c.FillCircle(w * 0.65f, w * 0.38f, w * 0.06f, kInk);
        // Half the size of a tile's label, because up to three characters must fit in the space
        // below the eyes.
        c.Text(f.label, 18, kInk, w / 2, w * 0.68f, true);
    } else {
        c.FillRoundRect(1, 1, w - 2, w - 2, w * 0.2f, kWhite);
        c.FillRoundRect(5, 5, w - 10, w - 10, w * 0.16f, Hsv(f.hue, 0.25f, 1.0f));
        // Red lies at both ends of the hue circle, so both are tested: 0 and 350 give a red label,
        // while 220 and 140 give dark ink.
        bool red = f.hue < 10 || f.hue > 340;
        c.Text(f.label, 36, red ? Rgba{200, 30, 40, 255} : kInk, w / 2, w / 2, true);
    }
}

void Make(Generator& g) {
    g.Image("Balloon/Balloon.png", 300, 170, [](Canvas& c) {
        // Both grey shapes come first and both white ones after them, slightly smaller. Finishing
        // the tail before the bubble would leave a grey outline across the place where they join.
        c.FillEllipse(70, 150, 26, 18, {200, 200, 205, 255});
        c.FillRoundRect(0, 0, 300, 140, 40, {200, 200, 205, 255});
        c.FillEllipse(70, 148, 22, 15, kWhite);
        c.FillRoundRect(3, 3, 294, 134, 37, kWhite);
    });
    g.Image("Balloon/Spinner.png", 64, 64, [](Canvas& c) {
        for (int k = 0; k < 8; ++k) {
            // Eight dots, an eighth of a turn apart. Since y grows downwards they advance
            // clockwise, each more opaque than the last, from 60 up to 60 + 7 * 24 = 228, which
            // still fits the byte.
            float a = static_cast<float>(k) * 3.14159265f / 4;
            auto alpha = static_cast<std::uint8_t>(60 + k * 24);
            c.FillCircle(32 + 22 * std::cos(a), 32 + 22 * std::sin(a), 6, {60, 60, 70, alpha});
        }
    });
    for (const auto& a : kAnswers)
        g.Image(std::string("Balloon/Answer-") + a.name + ".png", 96, 96, [&](Canvas& c) {
            // The darker disc is 6 pixels larger than the lighter one over it and remains visible
            // as a rim.
            c.FillCircle(48, 48, 47, Hsv(a.hue, 0.8f, 0.75f));
            c.FillCircle(48, 48, 41, Hsv(a.hue, 0.7f, 0.95f));
            c.Text(a.label, 52, kWhite, 48, 48, true);
        });
    for (const auto& f : kStickers)
        g.Image(std::string("Emojis/Sticker-") + f.name + ".png", 72, 72,
                [&](Canvas& c) { DrawSticker(c, f); });

    g.Image("Panel/NamePlate.png", 340, 90, [](Canvas& c) {
        c.FillRoundRect(0, 0, 340, 90, 20, {20, 20, 26, 230});
        c.FillRoundRect(3, 3, 334, 84, 18, {48, 52, 64, 230});
        c.FillRoundRect(26, 60, 290, 24, 10, {20, 20, 26, 255});
    });
    g.Image("Panel/TimerBar.png", 40, 20, [](Canvas& c) {
        c.FillRoundRect(0, 0, 40, 20, 6, {40, 170, 70, 255});
        c.FillRoundRect(2, 2, 36, 8, 4, {110, 220, 130, 255});
    });
    g.Image("Panel/TimerBurn.png", 40, 20, [](Canvas& c) {
        // Same shapes as TimerBar in other colours, so a change to the outline or highlight
        // belongs in both.
        c.FillRoundRect(0, 0, 40, 20, 6, {200, 70, 30, 255});
        c.FillRoundRect(2, 2, 36, 8, 4, {250, 160, 60, 255});
    });
}

// Added to the shared list during static initialisation; the list is created on first use, so the
// order in which source files initialise does not matter.
const bool registered = assetgen::RegisterArtSet("seats", "1", Make);

}  // namespace
