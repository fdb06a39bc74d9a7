/*
 * Keeps one character's progress in memory and sends each change as leaves under the character's
 * own node. Setters change the fields first and then write if the link allows it; ResetTruqueiro
 * checks the link first instead. SetAvailable hands out the starting voice lines, and FixVoice
 * compares collected level rewards with the voice lists and grants what is absent through
 * SetVoice. ToJson and FromJson turn the whole record into a node and back, with children keyed by
 * their decimal index.
 */
#include "playerdata/records/Radivuriri.h"

#include "platform/engine/Log.h"
#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

namespace {
struct VoiceGrant {
    VoiceClip kind;
    std::int32_t index;
};

// Unlocking a character gives these lines.
constexpr std::array<VoiceGrant, 16> kDefaultVoices{{{VoiceClip::TrucoThree, 0},
                                                     {VoiceClip::TrucoSix, 0},
                                                     {VoiceClip::TrucoNine, 0},
                                                     {VoiceClip::TrucoTwelve, 0},
                                                     {VoiceClip::Decline, 0},
                                                     {VoiceClip::Accept, 0},
                                                     {VoiceClip::Team, 0},
                                                     {VoiceClip::Team, 1},
                                                     {VoiceClip::Team, 2},
                                                     {VoiceClip::Team, 3},
                                                     {VoiceClip::Team, 4},
                                                     {VoiceClip::Team, 5},
                                                     {VoiceClip::Team, 6},
                                                     {VoiceClip::Rival, 0},
                                                     {VoiceClip::Rival, 1},
                                                     {VoiceClip::War, 0}}};

// The line each level reward gives.
struct RewardVoice {
    // Matched against the Index of a TruqueiroRewards entry, not against the character's Level.
    std::int32_t reward;
    VoiceGrant voice;
};
constexpr std::array<RewardVoice, 17> kRewardVoices{{{3, {VoiceClip::TrucoThree, 1}},
                                                     {5, {VoiceClip::Decline, 1}},
                                                     {7, {VoiceClip::Accept, 1}},
                                                     {9, {VoiceClip::Rival, 2}},
                                                     {11, {VoiceClip::TrucoSix, 1}},
                                                     {13, {VoiceClip::Rival, 3}},
                                                     {16, {VoiceClip::TrucoNine, 1}},
                                                     {18, {VoiceClip::TrucoTwelve, 1}},
                                                     {19, {VoiceClip::TrucoThree, 2}},
                                                     {21, {VoiceClip::Rival, 4}},
                                                     {22, {VoiceClip::TrucoSix, 2}},
                                                     {24, {VoiceClip::TrucoTwelve, 2}},
                                                     {26, {VoiceClip::Decline, 2}},
                                                     {27, {VoiceClip::Accept, 2}},
                                                     {29, {VoiceClip::Rival, 5}},
                                                     {32, {VoiceClip::TrucoNine, 2}},
                                                     {33, {VoiceClip::TrucoThree, 3}}}};

// The kinds ToJson and FromJson go through. Both dereference the result of List without a null
// check, so a kind added here needs its own case in List first. None is left out because it has no
// list.
constexpr std::array<VoiceClip, 9> kVoiceKinds{
    VoiceClip::TrucoThree,  VoiceClip::TrucoSix, VoiceClip::TrucoNine,
    VoiceClip::TrucoTwelve, VoiceClip::Decline,  VoiceClip::Accept,
    VoiceClip::Team,        VoiceClip::Rival,    VoiceClip::War};

// A linear scan that stops at the first match, so an index held twice does no harm here.
bool Holds(const std::deque<VoicesData>& list, std::int32_t index) {
    for (auto& v : list)
        if (v.VoiceIndex == index) return true;
    return false;
}

// The path below the character's node: TrucoNine with index 1 gives
// TruqueiroVoices/TrucoNine/1/VoiceIndex. Writing the same line again therefore hits the same leaf
// instead of adding a second one.
std::string VoiceLeaf(VoiceClip kind, std::int32_t index) {
    return "TruqueiroVoices/" + EnumKey(kind) + "/" + DecimalKey(index) + "/VoiceIndex";
}
}  // namespace

std::deque<VoicesData>* TruqueiroVoices::List(VoiceClip kind) {
    switch (kind) {
        case VoiceClip::TrucoThree:
            return &TrucoThree;
        case VoiceClip::TrucoSix:
            return &TrucoSix;
        case VoiceClip::TrucoNine:
            return &TrucoNine;
        case VoiceClip::TrucoTwelve:
            return &TrucoTwelve;
        case VoiceClip::Decline:
            return &Decline;
        case VoiceClip::Accept:
            return &Accept;
        case VoiceClip::Team:
            return &Team;
        case VoiceClip::Rival:
            return &Rival;
        case VoiceClip::War:
            return &War;
        // Also reached by numbers cast to VoiceClip that match no kind. SetVoice and
        // GetVoiceAvailable take kinds from their callers and so check for this null.
        default:
            return nullptr;
    }
}

bool Radivuriri::OwnsSkin(std::int32_t skin) const {
    for (auto& s : RadivurirIkins)
        if (s.SkinIndex == skin) return true;
    return false;
}

// Owning a skin is what counts as owning the character: the skin list is tested, not Level or the
// voices. The first call takes the long path below and later ones the short path, so level and
// experience are not set back.
void Radivuriri::SetAvailable(std::int32_t _SkinId) {
    const std::string base = Base();
    const std::string skinLeaf = base + "RadivurirIkins/" + DecimalKey(_SkinId) + "/SkinIndex";
    if (!RadivurirIkins.empty()) {
        // Already owned: a further skin, nothing else is granted again.
        if (!OwnsSkin(_SkinId)) RadivurirIkins.emplace_back(_SkinId);
        // Set and sent even when the skin was held already; the repeated skin leaf just stores the
        // same number at the same path.
        IsNew = true;
        if (!link_.CanWrite()) return;
        link_.Send(
            "Radivuriri/SetTruqueiroAvailable saved.",
            {{base + "TruqueiroID", EnumToInt(TruqueiroID)}, {skinLeaf, _SkinId}, {base + "IsNew", true}});
        return;
    }
    RadivurirIkins.emplace_back(_SkinId);
    // Lines may have been given by SetVoice before the unlock, so each one is looked up before it
    // is added. The kinds in kDefaultVoices all have a list, which is why the pointer is used
    // unchecked.
    for (auto& v : kDefaultVoices) {
        auto* list = TruqueiroVoices.List(v.kind);
        if (!Holds(*list, v.index)) list->emplace_back(v.index);
    }
    // Progress starts over at level 1 here, but PuzzleAmount keeps the pieces collected so far.
    IsNew = true;
    Level = 1;
    Experience = 0;
    // Reported before the gate is checked: the unlock counts for analytics even when it can't be
    // written. A writer and an analytics service are all it needs.
    if (auto* writer = link_.writer(); writer && writer->services().analytics)
        writer->services().analytics->LogTruqueiroUnlocked(static_cast<int>(EnumToInt(TruqueiroID)));
    if (!link_.CanWrite()) return;
    RecordLeaves leaves{{base + "TruqueiroID", EnumToInt(TruqueiroID)},
                        {base + "Level", 1},
                        {base + "Experience", Experience},
                        {skinLeaf, _SkinId},
                        {base + "TruqueiroRewards/0/Index", 0},
                        {base + "TruqueiroRewards/0/Collected", false},
                        {base + "IsNew", true}};
    // Every default line is written, including those memory held already. With the seven leaves
    // above this makes 23 in a single send, so the unlock reaches the store as one update.
    for (auto& v : kDefaultVoices) leaves.emplace_back(base + VoiceLeaf(v.kind, v.index), v.index);
    link_.Send("Radivuriri/SetTruqueiroAvailable saved.", leaves);
}

void Radivuriri::SetLevel(std::int32_t _value) {
    Level = _value;
    if (!link_.CanWrite()) return;
    // Must stay below the gate check, since writer() is dereferenced here without a null test.
    auto analytics = link_.writer()->services().analytics;
    // Plain copies for the callback, which runs once the write has succeeded. By then Level may
    // have changed again, and the report must carry the level that was stored. Capturing no
    // reference to the record also means the callback doesn't depend on its lifetime.
    const int level = Level, id = static_cast<int>(EnumToInt(TruqueiroID));
    link_.Send("Radivuriri/SetTruqueiroLevel saved.", {{Base() + "Level", Level}}, [analytics, level, id] {
        if (analytics) analytics->LogTruqueiroLevel(level, id);
    });
}

void Radivuriri::SetExperience(std::int32_t _value) {
    Experience = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Radivuriri/SetTruqueiroExperience saved.", {{Base() + "Experience", Experience}});
}

// Appends without looking for the index first, so callers that must not double a line ask
// GetVoiceAvailable beforehand, as FixVoice does. A kind without a list leaves memory alone, but
// its leaf is still sent.
void Radivuriri::SetVoice(VoiceClip voiceClip, std::int32_t _index) {
    if (auto* list = TruqueiroVoices.List(voiceClip)) list->emplace_back(_index);
    if (!link_.CanWrite()) return;
    link_.Send("Radivuriri/SetVoice saved.", {{Base() + VoiceLeaf(voiceClip, _index), _index}});
}

void Radivuriri::SetPuzzle(std::int32_t _value) {
    // The sum stops at the largest 32-bit value instead of wrapping to a negative amount.
    PuzzleAmount = SaturatingAdd(PuzzleAmount, _value);
    if (!link_.CanWrite()) return;
    // The ID goes along so that the node carries it even when pieces arrive before SetAvailable
    // has written one.
    link_.Send("Radivuriri/SetPuzzle saved.",
               {{Base() + "TruqueiroID", EnumToInt(TruqueiroID)}, {Base() + "PuzzleAmount", PuzzleAmount}});
}

::TruqueiroRewards& Radivuriri::GetReward(std::int32_t _index) {
    for (auto& r : TruqueiroRewards)
        if (r.Index == _index) return r;
    // An absent entry starts uncollected. The container is a deque, so appending here leaves
    // references returned by earlier calls valid.
    return TruqueiroRewards.emplace_back(_index, false);
}

// The entry is found or created by GetReward. For index 3 the two leaves end in
// TruqueiroRewards/3/Index and TruqueiroRewards/3/Collected, so the node is complete even if this
// reward was not stored before.
void Radivuriri::SetRewards(std::int32_t _index, bool _value) {
    auto& reward = GetReward(_index);
    reward.Index = _index;
    reward.Collected = _value;
    if (!link_.CanWrite()) return;
    const std::string base = Base() + "TruqueiroRewards/" + DecimalKey(_index) + "/";
    link_.Send("Radivuriri/SetRewards saved.", {{base + "Index", _index}, {base + "Collected", _value}});
}

// The gate is checked before the fields change, unlike in the setters. Skins, voice lines, pieces
// and collected rewards survive the reset.
void Radivuriri::ResetTruqueiro() {
    if (!link_.CanWrite()) return;
    Level = 1;
    Experience = 0;
    link_.Send("Radivuriri/ResetTruqueiro saved.", {{Base() + "Level", 1}, {Base() + "Experience", 0}});
}

void Radivuriri::SetIsNewTruqueiro(const Radivuriri& truqueiro, bool _value) {
    // Compares addresses, so even a copy of this same record is reported. The mismatch is logged
    // and the call carries on with this record; the argument is used for nothing but the message.
    if (&truqueiro != this)
        platform::engine::Log::Error("Radivuriri: SetIsNewTruqueiro on {} was given the record of {}",
                                     EnumKey(TruqueiroID), EnumKey(truqueiro.TruqueiroID));
    IsNew = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Radivuriri/SetIsNewTruqueiro saved.", {{Base() + "IsNew", IsNew}});
}

bool Radivuriri::GetVoiceAvailable(VoiceClip _voiceClip, std::int32_t _index) const {
    // Answered before the kind is looked at, so without a signed-in user even None counts as
    // available.
    if (!link_.writer() || !link_.writer()->SignedIn()) return true;
    auto* list = TruqueiroVoices.List(_voiceClip);
    return list && Holds(*list, _index);
}

// A line is granted when its reward is collected and its list doesn't hold it. SetVoice fills the
// list at once, so a second run finds the line and sends nothing. While signed out
// GetVoiceAvailable says true for everything and no line is granted. GetReward adds an uncollected
// entry for each table reward the record lacks, and ToJson will then include those entries.
void Radivuriri::FixVoice() {
    for (auto& row : kRewardVoices)
        if (GetReward(row.reward).Collected && !GetVoiceAvailable(row.voice.kind, row.voice.index))
            SetVoice(row.voice.kind, row.voice.index);
}

Json Radivuriri::ToJson() const {
    Json out = {{"TruqueiroID", EnumToInt(TruqueiroID)},
                {"Level", Level},
                {"Experience", Experience},
                {"PuzzleAmount", PuzzleAmount},
                {"IsNew", IsNew}};
    // Children are keyed by index, so a line that SetVoice appended twice comes out once. Of two
    // rewards with one index the first is kept, the same one GetReward finds.
    Json skins = Json::object(), rewards = Json::object(), voices = Json::object();
    for (auto& s : RadivurirIkins) skins.emplace(DecimalKey(s.SkinIndex), Json{{"SkinIndex", s.SkinIndex}});
    for (auto& r : TruqueiroRewards)
        rewards.emplace(DecimalKey(r.Index), Json{{"Index", r.Index}, {"Collected", r.Collected}});
    for (auto kind : kVoiceKinds) {
        Json list = Json::object();
        for (auto& v : *TruqueiroVoices.List(kind))
            list.emplace(DecimalKey(v.VoiceIndex), Json{{"VoiceIndex", v.VoiceIndex}});
        // Kinds and groups without entries are left out, so a record with no voice lines has no
        // TruqueiroVoices key.
        if (!list.empty()) voices[EnumKey(kind)] = std::move(list);
    }
    if (!skins.empty()) out["RadivurirIkins"] = std::move(skins);
    if (!rewards.empty()) out["TruqueiroRewards"] = std::move(rewards);
    if (!voices.empty()) out["TruqueiroVoices"] = std::move(voices);
    return out;
}

// Fills the new record's fields and lists directly instead of through the setters, so loading
// sends nothing. The result has no writer until Attach is called. The one damaged flag is handed
// to each nested reader.
Radivuriri Radivuriri::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    Radivuriri out(r.Enum<RadivuririEnum>("TruqueiroID"), r.Int("Level"), r.Int("Experience"),
                   r.Int("PuzzleAmount"), r.Bool("IsNew"), {}, {}, {});
    // The number comes from the child's SkinIndex field; the key it is stored under is ignored.
    r.Children("RadivurirIkins", [&](const std::string&, const Json& child) {
        out.RadivurirIkins.emplace_back(RecordReader(child, damaged).Int("SkinIndex"));
    });
    r.Children("TruqueiroRewards", [&](const std::string&, const Json& child) {
        RecordReader c(child, damaged);
        out.TruqueiroRewards.emplace_back(c.Int("Index"), c.Bool("Collected"));
    });
    RecordReader voices(r.Object("TruqueiroVoices"), damaged);
    // Looks up the known kinds by name, so a leaf stored under None, which SetVoice can write,
    // does not come back into a list.
    for (auto kind : kVoiceKinds) {
        auto key = EnumKey(kind);
        voices.Children(key.c_str(), [&](const std::string&, const Json& child) {
            out.TruqueiroVoices.List(kind)->emplace_back(RecordReader(child, damaged).Int("VoiceIndex"));
        });
    }
    return out;
}
