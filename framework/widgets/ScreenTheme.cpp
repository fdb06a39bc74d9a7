/*
 * Holds the table of named styles for the app's screens and hands it out as a single theme object.
 * The rows are compile-time constants; the theme is built from them on the first call to
 * ScreenTheme and shared by all later callers.
 */
#include "framework/widgets/ScreenTheme.h"

using platform::engine::Color;
using Varnel::Games::UiStyle;
using Varnel::Games::UiTheme;

namespace {

// Dark tone for rows such as button and panel.light, whose first colour is a light one. Tones used
// by several rows are named so that they change together.
constexpr Color kInk = Color::FromRgb(0x1E1E24);
constexpr Color kGold = Color::FromRgb(0xF2B632);
constexpr Color kCream = Color::FromRgb(0xF4F1E8);

constexpr UiStyle kStyles[] = {
    {"group", Color::Clear(), false, Color::White(), 36, false},
    {"screen.back", Color::FromRgb(0x17324D), false, Color::White(), 36, false},
    {"splash.back", Color::FromRgb(0x0F5132), false, Color::White(), 36, false},
    {"splash.logo", Color::FromRgb(0x1F7A3F), true, kGold, 120, true},
    {"fade.black", Color::Black(), false, Color::White(), 36, false},
    {"fade.truco", Color::FromRgb(0x0B3D2E), false, Color::White(), 36, false},
    {"shade", Color{0, 0, 0, 0.6f}, false, Color::White(), 36, false},
    {"panel", Color::FromRgb(0x1E2838), true, Color::White(), 40, false},
    {"panel.light", kCream, true, kInk, 40, false},
    {"title", Color::Clear(), false, kGold, 64, true},
    {"title.dark", Color::Clear(), false, kInk, 56, true},
    {"text", Color::Clear(), false, Color::White(), 42, false},
    {"text.dark", Color::Clear(), false, kInk, 40, false},
    {"text.small", Color::Clear(), false, Color::White(), 34, false},
    {"curiosity", Color::Clear(), false, kCream, 46, false},
    {"button", kGold, true, kInk, 40, true},
    {"button.blue", Color::FromRgb(0x4FA3FF), true, kInk, 36, true},
    {"button.red", Color::FromRgb(0xE8343C), true, Color::White(), 40, true},
    {"bar.back", Color::FromRgb(0x0A2A1C), true, Color::White(), 36, false},
    {"bar.fill", Color::FromRgb(0xFFD24A), true, Color::White(), 36, false},
    {"spinner", kGold, true, Color::White(), 36, false},
    {"toast", Color{0.1f, 0.1f, 0.12f, 0.92f}, true, Color::White(), 40, false},
    // An image drawn with its own colours (an icon's sprite).
    {"icon", Color::White(), false, Color::White(), 36, false},
};

}  // namespace

const UiTheme& ScreenTheme() {
    // A local static is initialised once, even with several threads calling, so the returned
    // reference always names the same object.
    static const UiTheme theme{kStyles};
    return theme;
}
