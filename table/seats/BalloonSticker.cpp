/*
 * Turns a signal or sticker value into a picture path and a sound. Both lookups are static and
 * depend on nothing but the value passed in.
 */
#include "table/seats/BalloonSticker.h"

#include "platform/engine/Enum.h"

namespace Varnel::Games {

std::optional<std::string> BalloonSticker::Path(StickersSignal signal) {
    // NONE is an enum value too, so it is turned away before its name can become part of a path.
    if (signal == StickersSignal::NONE) return std::nullopt;
    auto name = platform::engine::EnumName(signal);
    if (name.empty()) return std::nullopt;
    return std::string(kFolder) + "/Sticker-" + std::string(name);
}

BalloonSticker::Sfx BalloonSticker::SoundOf(StickersSignal signal) {
    auto value = static_cast<int>(signal);
    // This test relies on the enum's numeric order: a value inserted between DIAMONDS and DENNY
    // would click as well.
    if (value >= static_cast<int>(StickersSignal::DIAMONDS) &&
        value <= static_cast<int>(StickersSignal::DENNY))
        return {Source::Effects, Sound::Button_click_in};
    switch (signal) {
        case StickersSignal::STK_OKAY:
            return {Source::Voice, Sound::Rudured_thumbs};
        case StickersSignal::STK_HUNGRY:
            return {Source::Voice, Sound::Rudured_angry};
        case StickersSignal::STK_LOVE:
            return {Source::Voice, Sound::Rudured_mockery};
        case StickersSignal::STK_LAUGHT:
            return {Source::Voice, Sound::Rudured_happy};
        case StickersSignal::STK_CRY:
            return {Source::Voice, Sound::Rudured_sad};
        default:
            return {};
    }
}

}  // namespace Varnel::Games
