/*
 * Checks the id mapping alone, then whole lookups through full, short and empty profile arrays.
 * Each made-up profile carries its own tag in its lines, so an answer shows which profile spoke.
 */
#include "playerdata/catalogue/TruqueiroVoiceService.h"

#include <gtest/gtest.h>

namespace {

// Fills a single kind with two clips and their two texts, leaving the other kinds absent.
VoiceProfileData Profile(const std::string& tag) {
    VoiceProfileData p;
    p.kinds[VoiceClip::TrucoThree] = {{"Voices/" + tag + "/a", "Voices/" + tag + "/b"},
                                      {tag + " a", tag + " b"}};
    return p;
}

TEST(TruqueiroVoiceService, OneMappingFromCharacterToProfile) {
    struct Case {
        int id, index;
    };
    // Besides the valid ids, the cases cover neighbours of the limits, an id between two
    // characters and a negative one.
    for (auto [id, index] : {Case{100, 0}, Case{110, 1}, Case{150, 5}, Case{200, 10}, Case{210, 0},
                             Case{1000, 11}, Case{115, 0}, Case{999, 0}, Case{1001, 0}, Case{-110, 0}})
        EXPECT_EQ(TruqueiroVoiceService::GetVoiceIndex(id), index) << id;
}

TEST(TruqueiroVoiceService, LinesOfTheCharactersProfileAndFallbacks) {
    std::vector<VoiceProfileData> profiles;
    for (int i = 0; i < TruqueiroVoiceService::kProfiles; ++i) profiles.push_back(Profile(std::to_string(i)));
    TruqueiroVoiceService voices(profiles);
    // 120 maps to profile 2, and index 1 is its second clip.
    EXPECT_EQ(voices.GetVoice(120, VoiceClip::TrucoThree, 1), "Voices/2/b");
    EXPECT_EQ(voices.GetText(210, VoiceClip::TrucoThree, 0), "0 a");
    EXPECT_EQ(voices.GetVoiceAmount(1000, VoiceClip::TrucoThree), 2);
    EXPECT_EQ(voices.GetVoiceAmount(110, VoiceClip::War), 0);
    EXPECT_EQ(voices.GetVoice(110, VoiceClip::TrucoThree, 2), "");
    EXPECT_EQ(voices.GetVoice(110, VoiceClip::TrucoThree, -1), "");

    // A short array speaks as profile 0; an empty one has no line at all.
    TruqueiroVoiceService shortArray({Profile("zero"), Profile("one")});
    EXPECT_EQ(shortArray.GetText(110, VoiceClip::TrucoThree, 0), "one a");
    // 200 maps to 10, past the two entries, so the first one answers.
    EXPECT_EQ(shortArray.GetText(200, VoiceClip::TrucoThree, 0), "zero a");
    TruqueiroVoiceService none;
    EXPECT_EQ(none.GetVoice(200, VoiceClip::TrucoThree, 0), "");
    EXPECT_EQ(none.GetVoiceAmount(200, VoiceClip::TrucoThree), 0);
}

}  // namespace
