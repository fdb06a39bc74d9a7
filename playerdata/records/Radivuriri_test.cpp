/*
 * Checks the character record through a profile fixture: setters are called, the fixture is
 * drained so pending writes arrive, and then memory, stored leaves and analytics calls are
 * compared. The first unlock, the later skin, voice repair, resets and refused writes each get a
 * test. Tests that expect writes open the gate first.
 */
#include "playerdata/records/Radivuriri.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;

TEST(RadivuririTest, UnlockingAnOwnedCharacterOnlyAddsTheSkin) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player140);
    r.SetAvailable(1);
    r.SetLevel(12);
    r.SetExperience(300);
    r.SetVoice(VoiceClip::Rival, 4);
    f.Drain();
    // Wiping the store and the call list here means that whatever is found later comes from the
    // second skin alone.
    f.EraseStored();
    f.analytics->calls.clear();
    r.IsNew = false;

    r.SetAvailable(2);
    // The repeat must not add the skin again: skins 1 and 2 make the size of 2 below.
    r.SetAvailable(2);
    f.Drain();
    EXPECT_EQ(r.Level, 12);
    EXPECT_EQ(r.Experience, 300);
    EXPECT_EQ(r.RadivurirIkins.size(), 2u);
    EXPECT_EQ(r.TruqueiroVoices.Team.size(), 7u);
    EXPECT_EQ(r.TruqueiroVoices.Rival.size(), 3u);
    EXPECT_TRUE(r.IsNew);
    EXPECT_TRUE(f.analytics->calls.empty());
    // No Level, Experience or voice leaf may appear, as those would overwrite progress.
    EXPECT_EQ(Leaves(f.Stored()),
              (std::map<std::string, Json>{{"Radivuriri/player140/TruqueiroID", 140},
                                           {"Radivuriri/player140/RadivurirIkins/2/SkinIndex", 2},
                                           {"Radivuriri/player140/IsNew", true}}));
}

TEST(RadivuririTest, UnlockIsReportedWithTheGateClosed) {
    RecordsFixture f;
    f.LoadDefaults();
    f.profile->GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"unlocked 110"}));
}

TEST(RadivuririTest, VoiceAvailability) {
    RecordsFixture f;
    f.SignIn();
    f.LoadDefaults();
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player160);
    r.SetAvailable(1);
    EXPECT_TRUE(r.GetVoiceAvailable(VoiceClip::Team, 3));
    EXPECT_FALSE(r.GetVoiceAvailable(VoiceClip::Team, 7));
    EXPECT_FALSE(r.GetVoiceAvailable(VoiceClip::None, 0));
    // A number outside the enum has to end in a null list, not in a crash.
    EXPECT_FALSE(r.GetVoiceAvailable(static_cast<VoiceClip>(42), 0));
    f.Backend().auth().SignOut();
    EXPECT_TRUE(r.GetVoiceAvailable(VoiceClip::Team, 7));
    EXPECT_TRUE(r.GetVoiceAvailable(VoiceClip::None, 0));
}

TEST(RadivuririTest, FixVoiceGrantsMissingRewardLinesOnce) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player170);
    r.SetAvailable(1);
    // Set through the returned reference, so the store is not told about it.
    r.GetReward(16).Collected = true;
    r.GetReward(3).Collected = true;
    r.SetVoice(VoiceClip::TrucoThree, 1);  // reward 3's line is already there
    f.Drain();
    f.EraseStored();
    r.FixVoice();
    r.FixVoice();
    f.Drain();
    EXPECT_EQ(r.TruqueiroVoices.TrucoNine.size(), 2u);
    EXPECT_EQ(r.TruqueiroVoices.TrucoThree.size(), 2u);
    EXPECT_EQ(
        Leaves(f.Stored()),
        (std::map<std::string, Json>{{"Radivuriri/player170/TruqueiroVoices/TrucoNine/1/VoiceIndex", 1}}));
}

TEST(RadivuririTest, PiecesHaveNoCapAndResetNeedsTheGate) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player180);
    r.SetPuzzle(5);
    r.SetPuzzle(5);
    EXPECT_EQ(r.PuzzleAmount, 10);
    // From 10 pieces the sum would overflow, so it has to stop at the limit.
    r.SetPuzzle(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(r.PuzzleAmount, std::numeric_limits<std::int32_t>::max());
    r.Level = 20;
    r.Experience = 55;
    r.ResetTruqueiro();
    EXPECT_EQ(r.Level, 20);
    EXPECT_EQ(r.Experience, 55);
}

TEST(RadivuririTest, SetVoiceOfNoneWritesALeafAndKeepsTheLists) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player190);
    r.SetVoice(VoiceClip::None, 2);
    f.Drain();
    // None has no list, so nothing may show up in the record itself.
    EXPECT_EQ(r.ToJson().contains("TruqueiroVoices"), false);
    EXPECT_EQ(f.Stored("Radivuriri/player190/TruqueiroVoices/None/2/VoiceIndex"), 2);
}

TEST(RadivuririTest, SetIsNewTruqueiroWritesTheRecordItChanges) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& a = f.profile->GetTruqueiro(RadivuririEnum::player200);
    auto& b = f.profile->GetTruqueiro(RadivuririEnum::player210);
    platform::engine::LogCapture log;
    a.SetIsNewTruqueiro(b, true);
    f.Drain();
    EXPECT_TRUE(a.IsNew);
    EXPECT_FALSE(b.IsNew);
    // The wrong argument is logged once and the call still goes through for the record it was made
    // on.
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
    EXPECT_EQ(Leaves(f.Stored()), (std::map<std::string, Json>{{"Radivuriri/player200/IsNew", true}}));
}

TEST(RadivuririTest, ACharacterLevelTheStoreRefusesIsNotReported) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.profile->GetTruqueiro(RadivuririEnum::player110).SetLevel(36);
    f.Drain();
    EXPECT_TRUE(f.analytics->calls.empty());
    // Memory is not rolled back when the write is refused; the analytics report simply stays away
    // because it hangs on success.
    EXPECT_EQ(f.profile->GetTruqueiro(RadivuririEnum::player110).Level, 36);
}

}  // namespace
