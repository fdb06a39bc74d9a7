/*
 * Loads the card clips from JSON and plays them one at a time on the object's clip player.
 * AssignClips fills the per-kind arrays, ClipFor finds a clip in them by kind and table position,
 * and Play and SeekToEnd both go through that lookup. A playing routine waits out its duration and
 * then sets the final pose, but only if it still owns the output. Ownership is a number in
 * _playSerial, which every start, stop and successful seek raises.
 */
#include "table/cards/CardAnimationPlayer.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

using platform::engine::Log;

namespace {
bool ValidIndex(int index) {
    return index >= 0 && index < kTablePositions;
}

// One kind's file: {"clips": [four clips, one per table position]}.
CardClipArray ReadKind(platform::assets::JsonLoader& loader, const std::string& kind) {
    CardClipArray out{};
    auto json = loader.Load(kind);
    if (!json) {
        Log::Error("card clips '{}/{}' are missing or unreadable", CardAnimationPlayer::kClipFolder, kind);
        return out;
    }
    auto clips = json->find("clips");
    // The count must match exactly: a file with three or five clips leaves all four entries of the
    // kind null.
    if (clips == json->end() || !clips->is_array() || clips->size() != kTablePositions) {
        Log::Error("card clips '{}': need \"clips\" with one clip per table position", kind);
        return out;
    }
    for (int i = 0; i < kTablePositions; ++i) {
        // Caught per entry, so one malformed clip leaves only its own position null and the others
        // still load.
        try {
            out[static_cast<size_t>(i)] = std::make_shared<const platform::anim::Clip>(
                platform::anim::ParseClip((*clips)[static_cast<size_t>(i)], kind + "_" + std::to_string(i)));
        } catch (const std::exception& e) {
            Log::Error("card clip '{}' entry {}: {}", kind, i, e.what());
        }
    }
    return out;
}
}  // namespace

CardClipSet CardAnimationPlayer::LoadClipSet(platform::engine::World& world) {
    CardClipSet set{};
    platform::assets::JsonLoader loader(kClipFolder, &world);
    for (auto kind : platform::engine::EnumValues<CardAnimation>()) {
        auto index = static_cast<size_t>(kind);
        // A kind whose value lies beyond the set is skipped instead of written past the array's
        // end.
        if (index < set.size()) set[index] = ReadKind(loader, std::string(platform::engine::EnumName(kind)));
    }
    return set;
}

void CardAnimationPlayer::AssignClips(const CardClipSet& clips) {
    auto at = [&](CardAnimation kind) { return clips[static_cast<size_t>(kind)]; };
    _handClips_P1 = at(CardAnimation::HAND_P1);
    _handClips_P2 = at(CardAnimation::HAND_P2);
    _handClips_P3 = at(CardAnimation::HAND_P3);
    _handClips_P4 = at(CardAnimation::HAND_P4);
    _screenClips = at(CardAnimation::SCREEN);
    _playClips = at(CardAnimation::PLAY);
    _throwClips = at(CardAnimation::THROW);
    _player01Best = at(CardAnimation::THROWBEST_P1);
    _player02Best = at(CardAnimation::THROWBEST_P2);
    _player03Best = at(CardAnimation::THROWBEST_P3);
    _player04Best = at(CardAnimation::THROWBEST_P4);
    // Filled here too because a card may get its clips while still inactive, before Awake has run.
    FillClips();
}

void CardAnimationPlayer::Awake() {
    FillClips();
    EnsureOutput();
}

void CardAnimationPlayer::FillClips() {
    // The map points at this object's own arrays, so clips assigned later are found without
    // rebuilding it.
    _clips = {{CardAnimation::HAND_P1, &_handClips_P1},      {CardAnimation::HAND_P2, &_handClips_P2},
              {CardAnimation::HAND_P3, &_handClips_P3},      {CardAnimation::HAND_P4, &_handClips_P4},
              {CardAnimation::SCREEN, &_screenClips},        {CardAnimation::PLAY, &_playClips},
              {CardAnimation::THROW, &_throwClips},          {CardAnimation::THROWBEST_P1, &_player01Best},
              {CardAnimation::THROWBEST_P2, &_player02Best}, {CardAnimation::THROWBEST_P3, &_player03Best},
              {CardAnimation::THROWBEST_P4, &_player04Best}};
}

platform::anim::ClipPlayer* CardAnimationPlayer::EnsureOutput() {
    if (!_output) _output = gameObject().GetOrAddComponent<platform::anim::ClipPlayer>();
    return _output.Get();
}

void CardAnimationPlayer::OnDisable() {
    StopOutput();
}

void CardAnimationPlayer::StopOutput() {
    // Raised even when there is no output, so a routine still waiting finds its number outdated
    // and leaves the card alone.
    ++_playSerial;
    if (auto* output = _output.Get()) output->Stop();
}

bool CardAnimationPlayer::IsPlaying() const {
    auto* output = _output.Get();
    return output && output->isPlaying();
}

CardClip CardAnimationPlayer::ClipFor(CardAnimation kind, int index) const {
    auto it = _clips.find(kind);
    // Null comes back for an unknown kind, a position outside 0 to 3, or an entry that never
    // loaded.
    if (it == _clips.end() || !ValidIndex(index)) return nullptr;
    return (*it->second)[static_cast<size_t>(index)];
}

platform::engine::Routine CardAnimationPlayer::Play(CardAnimation kind, int index, float duration) {
    auto clip = ClipFor(kind, index);
    if (!clip)
        Log::Warning("card clip {} for table position {} does not exist",
                     platform::engine::EnumToString(kind), index);
    // A null clip is passed on as well: the caller still gets a routine to await, and it ends at
    // once.
    return PlayClip(std::move(clip), duration);
}

platform::engine::Routine CardAnimationPlayer::PlayScreen(CardAnimation kind, int index, float duration) {
    return Play(kind, index, duration);
}

platform::engine::Routine CardAnimationPlayer::PlayClip(CardClip clip, float duration) {
    // The routine is static and holds a Ref, not a bare this, so it can notice after the wait that
    // the component is gone.
    return PlayClipRoutine(platform::engine::Ref<CardAnimationPlayer>(this), std::move(clip), duration);
}

platform::engine::Routine CardAnimationPlayer::PlayClipRoutine(
    platform::engine::Ref<CardAnimationPlayer> self, CardClip clip, float duration) {
    // Leaves before StopOutput, so a missing clip does not interrupt the one that is playing.
    if (!self || !clip) co_return;
    self->StopOutput();
    float seconds = duration < 0 ? clip->length : duration;
    // Taken after StopOutput, which raises the counter itself: from 4, the stop makes it 5 and
    // this routine owns 6. Taken earlier, the number would already be outdated when the wait ends.
    std::uint64_t serial = ++self->_playSerial;
    self->EnsureOutput()->Play(clip, 0);
    co_await platform::engine::WaitForSeconds{seconds};
    // A later clip on this card, or the card's disabling, took the player over meanwhile.
    if (!self || self->_playSerial != serial) co_return;
    // The wait ends at the first frame past the duration, before that frame's animation step: the
    // pose is set at the duration itself, so a whole clip ends on its last key.
    if (auto* output = self->_output.Get()) {
        output->Sample(seconds);
        output->Stop();
    }
}

void CardAnimationPlayer::SeekToEnd(CardAnimation kind, int index) {
    auto clip = ClipFor(kind, index);
    if (!clip) {
        Log::Warning("card clip {} for table position {} does not exist",
                     platform::engine::EnumToString(kind), index);
        return;
    }
    // Disowns any waiting routine, which would otherwise put its own end pose over this one.
    ++_playSerial;
    auto* output = EnsureOutput();
    // Starting at 99 % sets the pose, and the stop freezes it: a one-second slide from 0 to 10
    // rests at 9.9.
    output->Play(clip, kSeekToEndShare * clip->length);
    output->Stop();
}

}  // namespace Varnel::Games
