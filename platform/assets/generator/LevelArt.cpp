// The table sceneries' placeholders: turn marker, cracked glass, blackout shade, the crowd of the
// wave, and the props and creatures of the levels' ambience. Also copies the scenery descriptions
// (data/levels) beside the levels' backdrops.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Hsv;
using assetgen::Mix;
using assetgen::Rgba;
namespace fs = std::filesystem;

constexpr Rgba kClear{0, 0, 0, 0};

float W(const Canvas& c) {
    return static_cast<float>(c.width());
}
float H(const Canvas& c) {
    return static_cast<float>(c.height());
}

// A soft line of round dabs.
void Line(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba colour) {
    // The line is drawn as overlapping discs, so r is half its thickness and the round ends reach
    // r beyond the two given points.
    float length = std::hypot(x1 - x0, y1 - y0);
    // Discs sit about half a radius apart, close enough to read as one stroke. The divisor never
    // drops below 0.5, which bounds the work for very thin lines, and at least one step is kept so
    // that a zero-length line does not divide by zero below. A fan blade of length 92 and radius
    // 14 gives 92 / 7 = 13 steps, hence 14 discs.
    int steps = std::max(1, static_cast<int>(length / std::max(0.5f, r * 0.5f)));
    // The bound is inclusive so that t reaches exactly 1 and the end point gets its disc.
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        c.FillCircle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, colour);
    }
}

// Sizes are fractions of the canvas, so the same figure serves the 200x150 and the 110x150
// pictures. The body ellipse ends at 1.15 of the height, so the picture shows only its upper part,
// as shoulders. The head goes on last because it overlaps the body: at height 150 and width 110 it
// reaches down to about 85.6 while the body starts at 82.5.
void Figure(Canvas& c, Rgba body, Rgba head) {
    c.FillEllipse(W(c) / 2, H(c) * 0.85f, W(c) * 0.45f, H(c) * 0.3f, body);
    c.FillCircle(W(c) / 2, H(c) * 0.38f, W(c) * 0.26f, head);
}

// The thread starts at the top edge, so the spider hangs from the top of its picture. Legs, body
// and eyes have fixed pixel sizes chosen for an 80x140 canvas: there the centre is (40, 98) and
// the legs span x from 14 to 66. A much narrower canvas would cut them.
void Spider(Canvas& c, Rgba colour) {
    float cx = W(c) / 2, cy = H(c) * 0.7f;
    Line(c, cx, 0, cx, cy, 1.5f, {220, 220, 220, 200});
    for (int i = 0; i < 4; ++i) {
        // Spreads the four leg pairs evenly around the centre: dy is -10.5, -3.5, 3.5 and 10.5,
        // and the 8 taken off below lifts all the feet.
        float dy = static_cast<float>(i - 1.5f) * 7;
        Line(c, cx, cy, cx - 26, cy + dy - 8, 2, colour);
        Line(c, cx, cy, cx + 26, cy + dy - 8, 2, colour);
    }
    // The body comes after the legs to hide where they meet, and the eyes come after the body so
    // that they stay visible.
    c.FillCircle(cx, cy, 12, colour);
    c.FillCircle(cx - 4, cy - 3, 2.5f, {230, 40, 40, 255});
    c.FillCircle(cx + 4, cy - 3, 2.5f, {230, 40, 40, 255});
}

// The body always ends at 0.75 of the height; a tall vehicle only starts higher, at 0.1 instead of
// 0.35. The wheels are drawn last, centred just below the body's lower edge, so they cover part of
// it.
void Vehicle(Canvas& c, Rgba body, bool tall) {
    float top = tall ? H(c) * 0.1f : H(c) * 0.35f;
    c.FillRoundRect(4, top, W(c) - 8, H(c) * 0.75f - top, 10, body);
    // Windows are 24 wide with gaps of 10. The limit keeps the last one inside the body, whose
    // right edge is at width - 4: a width of 220 gives six windows, the last from 184 to 208, and
    // a width of 180 gives four.
    for (float x = 14; x < W(c) - 30; x += 34) c.FillRoundRect(x, top + 8, 24, 18, 4, {190, 230, 250, 255});
    c.FillCircle(W(c) * 0.22f, H(c) * 0.78f, H(c) * 0.16f, {30, 30, 30, 255});
    c.FillCircle(W(c) * 0.78f, H(c) * 0.78f, H(c) * 0.16f, {30, 30, 30, 255});
}

// The data folder is beside the animation folder the generator is given as its second argument.
fs::path DataFolder() {
    // Make receives only the generator, so the program's arguments are read back from Linux's
    // procfs, where each one ends in a NUL byte. If the file can't be opened the list stays empty
    // and the fallback at the end applies.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
    // The first entry is the program's own name, so the second argument is args[2] and needs three
    // entries.
    if (args.size() >= 3) {
        fs::path anim = fs::path(args[2]);
        // A trailing slash leaves an empty last component, and parent_path would then strip only
        // the slash. With this step both "data/anim" and "data/anim/" give "data".
        if (!anim.has_filename()) anim = anim.parent_path();
        return anim.parent_path();
    }
    // This fallback is relative to the working directory.
    return fs::path("data");
}

void CopySceneries(assetgen::Generator& g) {
    std::error_code ec;
    fs::path folder = DataFolder() / "levels";
    // A missing folder is no error: nothing is copied and the pictures are still drawn.
    if (!fs::is_directory(folder, ec)) return;
    // Only the folder's own entries are visited, not its subfolders. Copy decides by file time, so
    // an edited description is copied again even when the generator is not rewriting. The target
    // folder is "Levels", not the "Level" used by the pictures below.
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            g.Copy(entry.path(), "Levels/" + entry.path().filename().string());
}

// A slow, breathy rumble.
std::vector<std::int16_t> Snore() {
    // Two seconds of one-channel samples, matching the rate and the single channel that Sound
    // passes to the encoder.
    const int n = assetgen::kSampleRate * 2;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    // The fixed seed makes every run produce the same samples.
    std::uint32_t noise = 12345;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / assetgen::kSampleRate;
        // A linear congruential generator; it relies on unsigned arithmetic wrapping at 32 bits,
        // so the type must stay unsigned.
        noise = noise * 1664525u + 1013904223u;
        // The upper 16 bits are used because the low bits of such a generator repeat after short
        // periods. They map 0..65535 to -1..1, then to a quarter of that.
        float hiss = (static_cast<float>(noise >> 16) / 32768.0f - 1.0f) * 0.25f;
        // Each second is one breath: half a sine wave that rises from zero and falls back to it,
        // so breaths join without a click. The second breath is at 0.6 of the first one's
        // loudness.
        float envelope = std::sin(3.14159f * std::fmod(t, 1.0f)) * (t < 1 ? 1.0f : 0.6f);
        float tone = std::sin(2 * 3.14159f * 70 * t) * 0.5f;
        // Tone and hiss together stay within 0.75, so the peak is about 6750, well inside the
        // 16-bit range. Raising the gain or either part must keep it below 32767.
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((tone + hiss) * envelope * 9000);
    }
    return out;
}

// Image and Sound run their callback before returning, so the lambdas may refer to locals of this
// function. Within a picture, order matters: later shapes are painted over earlier ones.
void Make(assetgen::Generator& g) {
    CopySceneries(g);
    g.Sound("Level/Common/Snore.wav", Snore);

    g.Image("Level/TurnMarker.png", 140, 140, [](Canvas& c) {
        c.FillCircle(70, 70, 68, {255, 210, 60, 90});
        c.FillCircle(70, 70, 56, {255, 225, 90, 200});
        c.FillCircle(70, 70, 44, kClear);
        c.FillCircle(70, 70, 44, {255, 240, 150, 40});
    });
    g.Image("Level/BrokenScreen.png", 360, 640, [](Canvas& c) {
        const Rgba crack{235, 245, 255, 230};
        const float cx = 180, cy = 300;
        // Eleven rays at 0.571 radians, about a full turn divided by 11, so they surround the
        // impact point evenly; count and angle must change together.
        for (int i = 0; i < 11; ++i) {
            float a = static_cast<float>(i) * 0.571f + 0.2f;
            float x = cx, y = cy;
            for (int s = 1; s <= 4; ++s) {
                // The bend alternates sign from one step to the next, which makes the crack
                // zigzag. It is added to the ray's own angle rather than accumulated, so the ray
                // keeps its general direction out to 4 * 85 = 340 pixels.
                float bend = (s % 2 ? 0.12f : -0.1f);
                float nx = cx + std::cos(a + bend) * 85.0f * static_cast<float>(s);
                float ny = cy + std::sin(a + bend) * 85.0f * static_cast<float>(s);
                Line(c, x, y, nx, ny, 1.6f, crack);
                x = nx;
                y = ny;
            }
        }
        for (int ring = 1; ring <= 3; ++ring)
            for (int i = 0; i < 11; ++i) {
                // The rings reuse the angles of the rays. Each piece starts at radius r and ends
                // at 1.1 r, so neighbouring pieces do not meet and the ring looks broken: the
                // second one runs from 90 to 99.
                float a0 = static_cast<float>(i) * 0.571f + 0.2f, a1 = a0 + 0.571f;
                float r = 45.0f * static_cast<float>(ring);
                Line(c, cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r * 1.1f,
                     cy + std::sin(a1) * r * 1.1f, 1.2f, crack);
            }
        // Drawn last to cover the point where all the rays start.
        c.FillCircle(cx, cy, 14, {255, 255, 255, 200});
    });
    g.Image("Level/BlackOutLayout.png", 360, 640, [](Canvas& c) {
        c.FillRoundRect(-10, -10, 380, 660, 0, {5, 5, 15, 150});
        c.FillEllipse(180, 330, 150, 200, {5, 5, 15, 0});
    });
    g.Image("Level/Common/Dark.png", 360, 640, [](Canvas& c) {
        // The rectangle overshoots the 360x640 canvas by 10 pixels on every side, so its edges
        // fall outside and the tint reaches the border evenly.
        c.FillRoundRect(-10, -10, 380, 660, 0, {0, 0, 10, 170});
    });
    g.Image("Level/Common/CrowdWave.png", 200, 150, [](Canvas& c) {
        Figure(c, {40, 40, 60, 255}, {70, 60, 80, 255});
        Line(c, 40, 110, 15, 20, 10, {70, 60, 80, 255});
        Line(c, 160, 110, 185, 20, 10, {70, 60, 80, 255});
    });
    for (int i = 1; i <= 6; ++i)
        g.Image("Level/Common/CrowdBehind0" + std::to_string(i) + ".png", 110, 150, [i](Canvas& c) {
            // Numbers run from 1 to 6, giving hues from 55 to 330 for the bodies and a head
            // brightness from 0.6 to 0.85, so no two figures look alike.
            Figure(c, Hsv(static_cast<float>(i) * 55, 0.5f, 0.45f),
                   Hsv(25, 0.35f, 0.55f + 0.05f * static_cast<float>(i)));
        });
    g.Image("Level/Common/Lamp.png", 120, 160, [](Canvas& c) {
        Line(c, 60, 0, 60, 50, 2, {40, 40, 40, 255});
        c.FillEllipse(60, 70, 42, 22, {60, 60, 60, 255});
        // The glow is painted over the lower part of the shade, and the bulb after it, so that it
        // stays bright and shows below the shade's edge at 92.
        c.FillEllipse(60, 110, 55, 45, {255, 230, 140, 90});
        c.FillCircle(60, 88, 14, {255, 245, 190, 255});
    });
    for (int i = 0; i < 3; ++i)
        g.Image("Level/Common/TV_" + std::to_string(i) + ".png", 200, 140, [i](Canvas& c) {
            c.FillRoundRect(0, 0, 200, 140, 14, {25, 25, 25, 255});
            c.FillRoundRect(10, 10, 180, 120, 8, Hsv(static_cast<float>(i) * 120 + 30, 0.6f, 0.8f));
            // File numbers start at 0 but the screen shows one more: TV_0 displays "1".
            c.Text(std::to_string(i + 1), 48, {255, 255, 255, 230}, 100, 70, true);
        });
    // The names and the colours below are parallel arrays; entry i of both describes the same
    // window.
    const char* kSkies[3] = {"Day", "Dusk", "Night"};
    const Rgba kSkyTop[3] = {{120, 190, 250, 255}, {240, 140, 80, 255}, {15, 20, 60, 255}};
    for (int i = 0; i < 3; ++i)
        g.Image(std::string("Level/Common/Window_") + kSkies[i] + ".png", 160, 200, [&, i](Canvas& c) {
            c.VerticalGradient(kSkyTop[i], Mix(kSkyTop[i], {255, 255, 255, 255}, 0.3f));
            // The two bars are centred on the pane: (200 - 8) / 2 = 96 and (160 - 8) / 2 = 76.
            c.FillRoundRect(0, 96, 160, 8, 0, {90, 60, 40, 255});
            c.FillRoundRect(76, 0, 8, 200, 0, {90, 60, 40, 255});
        });
    g.Image("Level/Common/Motocycle.png", 160, 90, [](Canvas& c) { Vehicle(c, {200, 40, 40, 255}, false); });
    g.Image("Level/Common/Roach.png", 50, 30, [](Canvas& c) {
        c.FillEllipse(25, 15, 20, 10, {90, 50, 20, 255});
        Line(c, 45, 10, 50, 2, 1, {60, 30, 10, 255});
    });
    g.Image("Level/Bar/Door.png", 130, 240, [](Canvas& c) {
        c.FillRoundRect(0, 0, 130, 240, 6, {110, 70, 40, 255});
        c.FillRoundRect(12, 14, 106, 95, 4, {140, 95, 55, 255});
        c.FillRoundRect(12, 125, 106, 100, 4, {140, 95, 55, 255});
        c.FillCircle(110, 125, 7, {220, 190, 80, 255});
    });
    g.Image("Level/Bar/Fan.png", 200, 200, [](Canvas& c) {
        for (int i = 0; i < 4; ++i) {
            // A quarter turn per blade; the hub is drawn after the loop to cover the crossing.
            float a = static_cast<float>(i) * 1.5708f;
            Line(c, 100, 100, 100 + std::cos(a) * 92, 100 + std::sin(a) * 92, 14, {150, 120, 90, 255});
        }
        c.FillCircle(100, 100, 20, {80, 80, 80, 255});
    });
    g.Image("Level/Common/Sleeper.png", 160, 110, [](Canvas& c) {
        c.FillEllipse(80, 80, 70, 28, {90, 110, 140, 255});
        c.FillCircle(30, 60, 24, {230, 190, 160, 255});
        c.Text("z", 26, {255, 255, 255, 220}, 70, 20, true);
    });
    g.Image("Level/Darkflorest/Thunder.png", 120, 360, [](Canvas& c) {
        // Six points make five segments, so the loop stops one short of the array's end. The first
        // and last y values are the canvas edges, which lets the bolt cross the whole height.
        const float xs[6] = {70, 40, 75, 35, 80, 50}, ys[6] = {0, 80, 140, 220, 280, 360};
        for (int i = 0; i < 5; ++i) Line(c, xs[i], ys[i], xs[i + 1], ys[i + 1], 4, {250, 250, 200, 255});
    });
    g.Image("Level/Darkflorest/Flash.png", 360, 640, [](Canvas& c) {
        c.FillRoundRect(-10, -10, 380, 660, 0, {230, 235, 255, 110});
    });
    g.Image("Level/Darkflorest/Eyes.png", 120, 50, [](Canvas& c) {
        c.FillEllipse(35, 25, 18, 11, {250, 220, 40, 255});
        c.FillEllipse(85, 25, 18, 11, {250, 220, 40, 255});
        c.FillEllipse(35, 25, 4, 9, {20, 20, 20, 255});
        c.FillEllipse(85, 25, 4, 9, {20, 20, 20, 255});
    });
    g.Image("Level/Darkflorest/Spider.png", 80, 140, [](Canvas& c) { Spider(c, {30, 20, 30, 255}); });
    g.Image("Level/Dungeon/Spider.png", 80, 140, [](Canvas& c) { Spider(c, {90, 30, 20, 255}); });
    g.Image("Level/Common/Sky.png", 360, 200, [](Canvas& c) {
        for (int i = 0; i < 5; ++i) {
            // Five clouds 75 apart, alternating between heights 60 and 120; each is two
            // overlapping ellipses.
            float x = 30.0f + static_cast<float>(i) * 75, y = 60.0f + static_cast<float>(i % 2) * 60;
            c.FillEllipse(x, y, 40, 18, {255, 255, 255, 200});
            c.FillEllipse(x + 18, y - 10, 26, 16, {255, 255, 255, 200});
        }
    });
    g.Image("Level/Balcony/Airplane.png", 160, 60, [](Canvas& c) {
        c.FillEllipse(80, 30, 70, 12, {230, 230, 235, 255});
        c.FillRoundRect(60, 4, 22, 52, 6, {200, 200, 210, 255});
        c.FillRoundRect(8, 14, 14, 20, 4, {200, 60, 60, 255});
    });
    g.Image("Level/Desert/Worm.png", 90, 160, [](Canvas& c) {
        // The segments climb from the bottom by 22, equal to their radius, so they overlap into
        // one body. The sine only sways them sideways. The last centre is about (35, 30), which is
        // where the eye below is placed; changing the count or the sway means moving the eye.
        for (int i = 0; i < 6; ++i)
            c.FillCircle(45 + std::sin(static_cast<float>(i)) * 10, 140.0f - static_cast<float>(i) * 22, 22,
                         {190, 140, 90, 255});
        c.FillCircle(38, 28, 4, {20, 20, 20, 255});
    });
    g.Image("Level/Moon/Comet.png", 180, 80, [](Canvas& c) {
        // Drawn from the faint, small tail to the bright head, so the head lies on top. Opacity
        // runs from 60 to 60 + 7 * 24 = 228; more than nine discs would overflow the byte.
        for (int i = 0; i < 8; ++i)
            c.FillCircle(20.0f + static_cast<float>(i) * 18, 60.0f - static_cast<float>(i) * 5,
                         4.0f + static_cast<float>(i) * 1.6f,
                         {255, 240, 200, static_cast<std::uint8_t>(60 + i * 24)});
    });
    g.Image("Level/Moon/Element.png", 90, 90, [](Canvas& c) {
        c.FillCircle(45, 45, 38, {150, 150, 165, 255});
        c.FillCircle(30, 35, 9, {120, 120, 135, 255});
        c.FillCircle(58, 58, 12, {120, 120, 135, 255});
    });
    g.Image("Level/Ocean/Fish.png", 70, 40, [](Canvas& c) {
        c.FillEllipse(30, 20, 26, 14, {250, 150, 50, 255});
        c.FillEllipse(60, 20, 10, 14, {250, 120, 40, 255});
        c.FillCircle(16, 17, 3, {20, 20, 20, 255});
    });
    g.Image("Level/Ocean/Ray.png", 120, 640, [](Canvas& c) {
        // Strips of 4 pixels build a beam that widens downwards. The left edge moves out by y / 16
        // while the width grows by y / 8, so the centre stays at 60. The last strip, at y = 636,
        // is 119.5 wide with opacity 70 - 63 = 7; a much taller picture would take the opacity
        // below zero and wrap the byte.
        for (int y = 0; y < 640; y += 4)
            c.FillRoundRect(60 - 20 - static_cast<float>(y) / 16, static_cast<float>(y),
                            40 + static_cast<float>(y) / 8, 4, 0,
                            {240, 250, 255, static_cast<std::uint8_t>(70 - y / 10)});
    });
    g.Image("Level/Circus/Spotlight.png", 160, 400, [](Canvas& c) {
        // The same construction as the ocean ray, centred on 80 and at constant opacity: at y =
        // 396 the strip runs from 4 to 156.
        for (int y = 0; y < 400; y += 4)
            c.FillRoundRect(80 - 10 - static_cast<float>(y) / 6, static_cast<float>(y),
                            20 + static_cast<float>(y) / 3, 4, 0, {255, 250, 200, 60});
    });
    g.Image("Level/School/Bell.png", 100, 100, [](Canvas& c) {
        c.FillEllipse(50, 55, 36, 34, {220, 180, 40, 255});
        c.FillRoundRect(14, 70, 72, 16, 6, {190, 150, 30, 255});
        c.FillCircle(50, 92, 8, {120, 90, 20, 255});
    });
    g.Image("Level/Stadium/Audience.png", 360, 90, [](Canvas& c) {
        for (int i = 0; i < 12; ++i) {
            // Twelve places of 30 pixels fill the 360 width exactly, with half a place at each
            // end. Bodies are 28 wide and run past the lower edge.
            float x = 15.0f + static_cast<float>(i) * 30;
            c.FillEllipse(x, 75, 14, 20, Hsv(static_cast<float>(i) * 37, 0.6f, 0.7f));
            c.FillCircle(x, 45, 10, {230, 190, 160, 255});
        }
    });
    g.Image("Level/Stadium/Ball.png", 44, 44, [](Canvas& c) {
        c.FillCircle(22, 22, 20, {250, 250, 250, 255});
        c.FillCircle(22, 22, 7, {30, 30, 30, 255});
    });
    g.Image("Level/Stadium/Floodlight.png", 80, 80, [](Canvas& c) {
        c.FillCircle(40, 40, 38, {255, 255, 220, 120});
        c.FillCircle(40, 40, 20, {255, 255, 240, 255});
    });
    g.Image("Level/Octagon/Crowd.png", 360, 110, [](Canvas& c) {
        for (int i = 0; i < 10; ++i) {
            // Ten places of 36 pixels, again with half a place at both ends.
            float x = 18.0f + static_cast<float>(i) * 36;
            c.FillEllipse(x, 95, 16, 24, Hsv(static_cast<float>(i) * 20, 0.3f, 0.4f));
            c.FillCircle(x, 60, 12, {220, 180, 150, 255});
        }
    });
    g.Image("Level/Home/Light.png", 60, 60, [](Canvas& c) {
        c.FillCircle(30, 30, 26, {255, 90, 160, 255});
        c.FillCircle(30, 30, 14, {255, 200, 230, 255});
    });
    g.Image("Level/Home/Jewel.png", 70, 70, [](Canvas& c) {
        c.FillEllipse(35, 35, 26, 30, {80, 220, 230, 255});
        c.FillEllipse(28, 26, 8, 10, {230, 255, 255, 255});
    });
    g.Image("Level/Street/Bus.png", 220, 110, [](Canvas& c) { Vehicle(c, {240, 190, 40, 255}, true); });
    g.Image("Level/Street/Car.png", 180, 90, [](Canvas& c) { Vehicle(c, {60, 110, 210, 255}, false); });
    g.Image("Level/Common/DrinkBoard.png", 220, 110, [](Canvas& c) {
        c.FillRoundRect(0, 0, 220, 110, 10, {30, 30, 30, 255});
        c.FillRoundRect(8, 8, 204, 94, 6, {200, 40, 40, 255});
        for (int i = 0; i < 3; ++i) {
            // Bottles at 55, 110 and 165, symmetric about the board's middle. The neck ends at 44,
            // below the body's top at 40, so no gap shows, and the label goes on last.
            float x = 55.0f + static_cast<float>(i) * 55;
            c.FillRoundRect(x - 12, 40, 24, 55, 8, {60, 30, 20, 255});
            c.FillRoundRect(x - 5, 22, 10, 22, 3, {60, 30, 20, 255});
            c.FillRoundRect(x - 12, 58, 24, 14, 2, {240, 240, 240, 255});
        }
    });
    g.Image("Level/Common/Mascot.png", 140, 140, [](Canvas& c) {
        c.FillCircle(70, 70, 66, {250, 200, 60, 255});
        c.FillCircle(48, 52, 10, {30, 30, 30, 255});
        c.FillCircle(92, 52, 10, {30, 30, 30, 255});
    });
    for (int i = 0; i < 3; ++i)
        g.Image("Level/Common/Mouth_" + std::to_string(i) + ".png", 60, 40, [i](Canvas& c) {
            // The half-height grows from 4 to 11 to 18, which still fits the 40-pixel canvas
            // centred on 20.
            c.FillEllipse(30, 20, 26, 4.0f + static_cast<float>(i) * 7, {150, 30, 40, 255});
        });
    for (int i = 0; i < 3; ++i)
        g.Image("Level/Home/Jewel_" + std::to_string(i) + ".png", 70, 70, [i](Canvas& c) {
            c.FillEllipse(35, 35, 26, 30, Hsv(180.0f + static_cast<float>(i) * 70, 0.6f, 0.95f));
            c.FillEllipse(28, 26, 8, 10, {255, 255, 255, 220});
        });
    g.Image("Level/Circus/Cannon.png", 180, 110, [](Canvas& c) {
        c.FillRoundRect(10, 20, 150, 46, 20, {60, 60, 70, 255});
        c.FillCircle(50, 80, 26, {130, 80, 40, 255});
        c.FillCircle(50, 80, 8, {60, 40, 20, 255});
    });
    g.Image("Level/Common/Board.png", 220, 110, [](Canvas& c) {
        c.FillRoundRect(0, 0, 220, 110, 10, {30, 30, 30, 255});
        c.FillRoundRect(8, 8, 204, 94, 6, {40, 150, 70, 255});
        c.Text("GOL!", 40, {255, 255, 255, 255}, 110, 55, true);
    });
}

// Initialising this constant is what adds the group to the list, before main starts. Image leaves
// existing files alone unless it is rewriting, so raise the version whenever a drawing above
// changes.
const bool registered = assetgen::RegisterArtSet("level", "3", Make);

}  // namespace
