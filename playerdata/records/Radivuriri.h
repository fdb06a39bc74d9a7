#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

struct RadivurirIkins {
    std::int32_t SkinIndex = 0;
    RadivurirIkins() = default;
    explicit RadivurirIkins(std::int32_t skin) : SkinIndex(skin) {}
};

struct TruqueiroRewards {
    std::int32_t Index = 0;
    bool Collected = false;
    TruqueiroRewards() = default;
    TruqueiroRewards(std::int32_t index, bool collected) : Index(index), Collected(collected) {}
};

struct VoicesData {
    std::int32_t VoiceIndex = 0;
    VoicesData() = default;
    explicit VoicesData(std::int32_t index) : VoiceIndex(index) {}
};

// The voice lines owned, one list per kind (None has none).
struct TruqueiroVoices {
    std::deque<VoicesData> TrucoThree, TrucoSix, TrucoNine, TrucoTwelve, Decline, Accept, Team, Rival, War;

    // The list of a kind; null for None and values outside the kinds.
    std::deque<VoicesData>* List(VoiceClip kind);
    const std::deque<VoicesData>* List(VoiceClip kind) const {
        return const_cast<TruqueiroVoices*>(this)->List(kind);
    }
};

// One character (Radivuriri/{name}).
class Radivuriri {
  public:
    RadivuririEnum TruqueiroID{};
    std::int32_t Level = 0;
    std::int32_t Experience = 0;
    std::int32_t PuzzleAmount = 0;
    bool IsNew = false;
    std::deque<::RadivurirIkins> RadivurirIkins;
    std::deque<::TruqueiroRewards> TruqueiroRewards;
    ::TruqueiroVoices TruqueiroVoices;

    Radivuriri() = default;
    Radivuriri(RadivuririEnum id, std::int32_t level, std::int32_t experience, std::int32_t puzzle,
               bool isNew, std::deque<::RadivurirIkins> skins, std::deque<::TruqueiroRewards> rewards,
               ::TruqueiroVoices voices)
        : TruqueiroID(id),
          Level(level),
          Experience(experience),
          PuzzleAmount(puzzle),
          IsNew(isNew),
          RadivurirIkins(std::move(skins)),
          TruqueiroRewards(std::move(rewards)),
          TruqueiroVoices(std::move(voices)) {}

    // Unlocks the character with that skin; on a character already owned only the skin is added.
    void SetAvailable(std::int32_t _SkinId);
    void SetLevel(std::int32_t _value);
    void SetExperience(std::int32_t _value);
    void SetVoice(VoiceClip voiceClip, std::int32_t _index);
    // Adds pieces, without a cap.
    void SetPuzzle(std::int32_t _value);
    void SetRewards(std::int32_t _index, bool _value);
    // Needs the gate: with it closed nothing changes.
    void ResetTruqueiro();
    // Callers pass this same record; this record's node is the one written.
    void SetIsNewTruqueiro(const Radivuriri& truqueiro, bool _value);

    // The first reward entry of that index, created in memory when missing; never writes.
    ::TruqueiroRewards& GetReward(std::int32_t _index);
    // Always true while signed out; otherwise whether the kind's list holds the index.
    bool GetVoiceAvailable(VoiceClip _voiceClip, std::int32_t _index) const;
    // Grants the voice lines that collected level rewards should have given.
    void FixVoice();
    bool OwnsSkin(std::int32_t skin) const;

    Json ToJson() const;
    static Radivuriri FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::string Base() const { return "Radivuriri/" + EnumKey(TruqueiroID) + "/"; }
    RecordLink link_;
};
