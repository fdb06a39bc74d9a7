#pragma once
#include <optional>
#include <string>

#include "framework/sound/Sound.h"
#include "match/engine/EngineEnums.h"

namespace Varnel::Games {

// What a partner signal or sticker shows and sounds like in a balloon.
class BalloonSticker {
  public:
    // The sticker pictures live under this folder as "Sticker-<value name>".
    static constexpr const char* kFolder = "Emojis";
    static constexpr float kSeconds = 4;
    static constexpr int kSortingOrder = 31;

    // The resource path of the value's picture; none for a value that is no signal or sticker.
    static std::optional<std::string> Path(StickersSignal signal);

    enum class Source { None, Effects, Voice };
    struct Sfx {
        Source source = Source::None;
        Sound sound = Sound::None;
    };
    // Signals click on the effects source, the first five stickers play a mascot reaction on the
    // voice source, the rest are silent.
    static Sfx SoundOf(StickersSignal signal);
};

}  // namespace Varnel::Games
