#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/anim/Clip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "table/cards/CardAnimation.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

using CardClip = std::shared_ptr<const platform::anim::Clip>;
// One kind's clips, entry i for table position i.
using CardClipArray = std::array<CardClip, kTablePositions>;
// Every kind's clips, indexed by the kind's value: what a card template carries.
using CardClipSet = std::array<CardClipArray, kCardAnimationCount>;

// Plays the card's clips, one at a time, on the platform's clip player of the same object.
class CardAnimationPlayer : public platform::engine::Component {
  public:
    // Clip data folder: "Cards/<kind name>" holds that kind's four clips.
    static constexpr const char* kClipFolder = "Cards";
    // The pose SeekToEnd shows, as a share of the clip's length.
    static constexpr float kSeekToEndShare = 0.99f;

    CardClipArray _handClips_P1, _handClips_P2, _handClips_P3, _handClips_P4;
    CardClipArray _screenClips;
    CardClipArray _playClips;
    CardClipArray _throwClips;
    CardClipArray _player01Best, _player02Best, _player03Best, _player04Best;

    // Reads every kind's clips from the clip data of `world`'s resources; a missing or malformed
    // file leaves that kind's entries empty (logged), and an empty entry plays as nothing.
    static CardClipSet LoadClipSet(platform::engine::World& world);
    // Sets the named arrays (and the lookup, when already awake) from a template's set.
    void AssignClips(const CardClipSet& clips);

    // Play and PlayScreen are the same: PlayClip with _clips[kind][index]. An index outside the
    // four table positions plays nothing.
    platform::engine::Routine Play(CardAnimation kind, int index, float duration);
    platform::engine::Routine PlayScreen(CardAnimation kind, int index, float duration);
    // Plays `clip` for `duration` seconds of game time (negative: its whole length), then stops with
    // the card at the pose reached. A clip started later on the same card replaces this one, and
    // this routine's end then leaves it playing.
    platform::engine::Routine PlayClip(CardClip clip, float duration);
    // The pose of _clips[kind][index] at 99 % of its length, without playing.
    void SeekToEnd(CardAnimation kind, int index);

    // The clip of a kind for a table position, or none.
    CardClip ClipFor(CardAnimation kind, int index) const;
    bool IsPlaying() const;
    platform::anim::ClipPlayer* Output() const { return _output.Get(); }

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    static platform::engine::Routine PlayClipRoutine(platform::engine::Ref<CardAnimationPlayer> self,
                                                     CardClip clip, float duration);
    void FillClips();
    platform::anim::ClipPlayer* EnsureOutput();
    void StopOutput();

    std::map<CardAnimation, CardClipArray*> _clips;
    platform::engine::Ref<platform::anim::ClipPlayer> _output;
    // Which PlayClip owns the clip player; a routine stops it only while it is still the owner.
    std::uint64_t _playSerial = 0;
};

}  // namespace Varnel::Games
