#pragma once
#include <array>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Image;
}

// Two looks of one image: entry 0 off (or muted), entry 1 on (or audible). A look without a sprite
// keeps the image's sprite and only tints it.
struct TwoLooks {
    std::array<std::shared_ptr<platform::render::Sprite>, 2> sprites;
    std::array<platform::engine::Color, 2> colors{platform::engine::Color::White(),
                                                  platform::engine::Color::White()};
    void Apply(platform::ui::Image& image, bool on) const;
};

// An on/off switch drawn with a background and a sliding knob.
struct SettingsToggle {
    platform::engine::Ref<platform::ui::Image> background;
    platform::engine::Ref<platform::ui::Image> knob;
};

// What the settings panels share: a volume change applied and stored at once with its icon and
// blip, and the switches drawn from what is stored. Each panel holds one; its first-change flags
// live as long as the panel.
class SettingsControls {
  public:
    enum class Volume { Music, Effects, Voices };

    // The icons beside the sliders; effects and voices take the sound icon's looks.
    platform::engine::Ref<platform::ui::Image> imgMusic, imgSound, imgVoice;
    TwoLooks musicIcon, soundIcon;
    // The switches' looks: background and knob.
    TwoLooks toggleBg, toggleCircle;

    // The stored preference (0.5 when missing or without the device settings).
    static float Stored(Volume which);
    // The volume playing: the sound service's source, else the stored one.
    static float Current(Volume which);
    // The slider's change: store it, redraw its icon, and blip unless it is that slider's first.
    void Change(Volume which, float value);
    bool FirstTime(Volume which) const { return firstTime_[Index(which)]; }

    // The toggle drawn on or off: looks, and the knob's pivot at the side it slid to.
    void Draw(const SettingsToggle& toggle, bool on) const;
    // A switch pressed: stores the opposite of what was stored, redraws the toggle from the store
    // and blips (positive when it came on). Returns the new switch.
    bool Press(const SettingsToggle& toggle, bool (*get)(), void (*set)(bool)) const;
    // Up for a rise, down otherwise (an equal value counts as a decrease).
    static void Blip(bool rose);

    // The push and vibration switches as stored in the device settings (off without them).
    static bool Push();
    static void SetPush(bool on);
    static bool Vibration();
    static void SetVibration(bool on);

  private:
    static int Index(Volume which) { return static_cast<int>(which); }
    std::array<bool, 3> firstTime_{true, true, true};
};
