/*
 * Tests the voice catalogue from the pure id and stake mappings up to profiles and clips read from
 * disk. The fixture points a test world's resources at a temporary folder, so a test first writes
 * its files, then calls Start, which hands the profiles over before the component wakes. Most
 * captions carry their profile and line number, so the text that comes back shows which entry
 * answered. The last tests leave the fixture and read profile files directly, or use the real
 * resources and the profile list in the source tree.
 */
#include "table/voices/VoiceService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/hub/HubService.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::engine::testing::TestWorld;

// Takes clips and captions apart, so a test can give them different lengths.
VoiceData Lines(VoiceClip kind, std::vector<std::string> clips, std::vector<std::string> texts) {
    return VoiceData{kind, std::move(clips), std::move(texts)};
}

// Profile i says "<kind> <i>.<line>"; profile 3 is left empty, as a profile that failed to load.
std::vector<VoiceProfile> Profiles() {
    // All slots are built up front, so skipping 3 leaves an empty profile in place: character 130
    // maps to it, as 130 / 10 - 10 = 3.
    std::vector<VoiceProfile> profiles(VoiceService::kProfiles);
    for (int i = 0; i < VoiceService::kProfiles; ++i) {
        if (i == 3) continue;
        for (auto kind : {VoiceClip::TrucoThree, VoiceClip::Accept, VoiceClip::Team}) {
            std::string name(platform::engine::EnumName(kind));
            // The caption holds the profile number but the path does not, so all the voices share
            // the same clip files.
            profiles[i]._voices.push_back(
                Lines(kind, {"Voices/t/" + name + "-0", "Voices/t/" + name + "-1"},
                      {name + " " + std::to_string(i) + ".0", name + " " + std::to_string(i) + ".1"}));
        }
    }
    return profiles;
}

TEST(VoiceIds, EveryCharacterIdMapsToAProfile) {
    // Besides the mapped ids, 210 is just past the range, 105 just below it, -110 has the wrong
    // sign and 1001 is next to the special id.
    const std::pair<int, int> cases[] = {{100, 0}, {110, 1}, {150, 5}, {200, 10}, {1000, 11},
                                         {210, 0}, {105, 0}, {0, 0},   {-110, 0}, {1001, 0}};
    for (auto [character, voice] : cases) {
        SCOPED_TRACE(character);
        EXPECT_EQ(VoiceService::GetVoiceID(character), voice);
    }
}

TEST(TrucoCalls, TheStakeAndTheAnswerPickTheKind) {
    EXPECT_EQ(VoiceService::GetTrucoVoice(TurnPoints::NORMAL), VoiceClip::TrucoThree);
    EXPECT_EQ(VoiceService::GetTrucoVoice(TurnPoints::TRUCO), VoiceClip::TrucoSix);
    EXPECT_EQ(VoiceService::GetTrucoVoice(TurnPoints::DOUBLE), VoiceClip::TrucoNine);
    EXPECT_EQ(VoiceService::GetTrucoVoice(TurnPoints::TRIPLE), VoiceClip::TrucoTwelve);
    // MAX and the cast 77 both miss in the map, which gives None.
    EXPECT_EQ(VoiceService::GetTrucoVoice(TurnPoints::MAX), VoiceClip::None);
    EXPECT_EQ(VoiceService::GetTrucoVoice(static_cast<TurnPoints>(77)), VoiceClip::None);
    // Accepting and declining do not depend on the stake, and an answer value that is neither an
    // accept nor a raise, here 9, declines.
    for (auto stake :
         {TurnPoints::NORMAL, TurnPoints::TRUCO, TurnPoints::DOUBLE, TurnPoints::TRIPLE, TurnPoints::MAX}) {
        SCOPED_TRACE(static_cast<int>(stake));
        EXPECT_EQ(VoiceService::GetTrucoAnswer(TrucoAnswerId::DECLINE, stake), VoiceClip::Decline);
        EXPECT_EQ(VoiceService::GetTrucoAnswer(TrucoAnswerId::ACCEPT, stake), VoiceClip::Accept);
        EXPECT_EQ(VoiceService::GetTrucoAnswer(static_cast<TrucoAnswerId>(9), stake), VoiceClip::Decline);
    }
    EXPECT_EQ(VoiceService::GetTrucoAnswer(TrucoAnswerId::RAISE_VALUE, TurnPoints::TRUCO),
              VoiceClip::TrucoSix);
    EXPECT_EQ(VoiceService::GetTrucoAnswer(TrucoAnswerId::RAISE_VALUE, TurnPoints::TRIPLE),
              VoiceClip::TrucoTwelve);
}

TEST(VoiceProfileLookup, CaptionsCountTheLinesAndTheFirstEntryOfAKindAnswers) {
    VoiceProfile p;
    // Three clips against two captions: the total follows the captions and is 2, while index 2
    // still has a path but no text.
    p._voices.push_back(Lines(VoiceClip::War, {"a", "b", "c"}, {"Guerra!", "Vem!"}));
    // A second entry of the same kind, there to show that its single line changes neither the
    // total nor the answers.
    p._voices.push_back(Lines(VoiceClip::War, {"x"}, {"outra"}));
    EXPECT_EQ(p.GetTotalClips(VoiceClip::War), 2);
    EXPECT_EQ(p.Find(VoiceClip::War)->Count(), 3);
    EXPECT_EQ(p.GetVoice(VoiceClip::War, 2), "c");
    EXPECT_EQ(p.GetVoiceText(VoiceClip::War, 1), "Vem!");
    EXPECT_EQ(p.GetVoiceText(VoiceClip::War, 2), std::nullopt);
    EXPECT_EQ(p.GetVoice(VoiceClip::War, -1), std::nullopt);
    EXPECT_EQ(p.GetVoice(VoiceClip::Rival, 0), std::nullopt);
    EXPECT_EQ(p.GetVoiceText(VoiceClip::Rival, 0), std::nullopt);
    EXPECT_EQ(p.GetTotalClips(VoiceClip::Rival), 0);
}

// The order of the members matters: the scope and the root path are built from the world, and
// destruction runs in reverse, so the scope ends before the world does.
struct VoiceWorld : ::testing::Test {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    fs::path root = world.persistentDataPath() / "res";
    VoiceService* voices = nullptr;

    void SetUp() override {
        fs::create_directories(root);
        // The service asks the resources of the same world, so whatever a test writes under root
        // is what it finds.
        platform::assets::Resources::Of(world).setRoot(root);
    }
    // A tone clip, written as the placeholder generator writes one when no synthesiser speaks.
    void WriteTone(const std::string& path, float seconds) {
        // Half a second gives 0.5 * 22050 = 11025 samples, all at the constant value 1000.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050), 1000);
        auto bytes = platform::audio::EncodeWav(samples, 22050, 1);
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before the service reads it.
        std::ofstream(root / (path + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Start(std::vector<VoiceProfile> profiles) {
        auto* go = world.CreateGameObject("Voices", nullptr);
        // Inactive while the component is added, so that Awake runs only once the profiles are
        // set. Otherwise it would see an empty list and go to the resources.
        go->SetActive(false);
        voices = go->AddComponent<VoiceService>();
        voices->_voiceProfiles = std::move(profiles);
        go->SetActive(true);
    }
};

TEST_F(VoiceWorld, LookupsOutsideTheProfilesGiveNoLine) {
    Start(Profiles());
    // The three ids map to profiles 0, 10 and 11, and the captions name them.
    EXPECT_EQ(voices->GetClipText(100, VoiceClip::Team, 1), "Team 0.1");
    EXPECT_EQ(voices->GetClipText(200, VoiceClip::Team, 0), "Team 10.0");
    EXPECT_EQ(voices->GetClipText(1000, VoiceClip::Accept, 0), "Accept 11.0");
    // Unknown ids and a profile that failed to load speak as the bot.
    EXPECT_EQ(voices->GetClipText(210, VoiceClip::Team, 0), "Team 0.0");
    // Character 130 maps to the empty profile 3, so both its caption and its amount come from
    // profile 0.
    EXPECT_EQ(voices->GetClipText(130, VoiceClip::Team, 0), "Team 0.0");
    EXPECT_EQ(voices->GetVoiceAmount(130, VoiceClip::Team), 2);
    struct Case {
        int character;
        VoiceClip kind;
        int index;
    };
    const Case missing[] = {
        {110, VoiceClip::Team, 2},      {110, VoiceClip::Team, -1},           {110, VoiceClip::War, 0},
        {110, VoiceClip::None, 0},      {110, static_cast<VoiceClip>(42), 0}, {99999, VoiceClip::Team, 7},
        {110, VoiceClip::Team, 1 << 30}};
    for (const auto& c : missing) {
        SCOPED_TRACE(testing::Message() << c.character << " " << static_cast<int>(c.kind) << " " << c.index);
        EXPECT_EQ(voices->GetClipText(c.character, c.kind, c.index), "");
        EXPECT_EQ(voices->GetClip(c.character, c.kind, c.index), nullptr);
        EXPECT_EQ(voices->GetClipLength(c.character, c.kind, c.index), 0.0f);
        // No records service exists here, which would allow any line, so the refusal can come only
        // from the index bound.
        EXPECT_FALSE(voices->IsVoiceAvailable(c.character, c.kind, c.index));
    }
    EXPECT_EQ(voices->GetVoiceAmount(110, VoiceClip::War), 0);
}

TEST_F(VoiceWorld, NoProfilesAtAllGiveNoLineInsteadOfACrash) {
    // Awake finds neither profiles nor a voices file under root, so the list stays empty and even
    // the fallback to the first profile has nothing to give.
    Start({});
    EXPECT_EQ(voices->GetClipText(100, VoiceClip::Team, 0), "");
    EXPECT_EQ(voices->GetClip(100, VoiceClip::Team, 0), nullptr);
    EXPECT_EQ(voices->GetVoiceAmount(100, VoiceClip::Team), 0);
}

TEST_F(VoiceWorld, ToneClipsPlayWithTheirLengthAndAMissingFileIsNoClip) {
    WriteTone("Voices/t/Team-0", 0.5f);
    Start(Profiles());
    auto clip = voices->GetClip(110, VoiceClip::Team, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // Character 120 has another profile but the same clip path, so it shares the clip already read
    // for 110.
    EXPECT_NEAR(voices->GetClipLength(120, VoiceClip::Team, 0), 0.5f, 0.01f);
    // Read once: the same clip answers every seat that speaks it.
    EXPECT_EQ(voices->GetClip(150, VoiceClip::Team, 0), clip);
    EXPECT_EQ(voices->GetClip(110, VoiceClip::Team, 1), nullptr);
    // The caption comes from the profile alone, so it is there even when the clip is not.
    EXPECT_EQ(voices->GetClipText(110, VoiceClip::Team, 1), "Team 1.1");
}

TEST_F(VoiceWorld, ACorruptClipFileIsNoClip) {
    fs::create_directories(root / "Voices/t");
    // The file is found and begins with the RIFF tag, so the lookup succeeds and it is the WAV
    // reading that fails.
    std::ofstream(root / "Voices/t/Accept-0.wav") << "RIFF not really";
    Start(Profiles());
    EXPECT_EQ(voices->GetClip(110, VoiceClip::Accept, 0), nullptr);
    EXPECT_EQ(voices->GetClipLength(110, VoiceClip::Accept, 0), 0.0f);
}

TEST_F(VoiceWorld, TheProfilesAreReadFromTheResourcesWhenTheSceneSetsNone) {
    json file = {{"profiles", json::array()}};
    for (int i = 0; i < VoiceService::kProfiles; ++i)
        file["profiles"].push_back(
            {{"Decline", {{"clips", {"Voices/x/Decline-0"}}, {"texts", {"Corro " + std::to_string(i)}}}}});
    fs::create_directories(root / "Voices");
    // Must be written before Start, because Awake reads it there. The path is kProfilesResource
    // with .json added.
    std::ofstream(root / "Voices/voices.json") << file.dump();
    Start({});
    ASSERT_EQ(voices->_voiceProfiles.size(), 12u);
    // Character 190 maps to 190 / 10 - 10 = 9, and each caption ends with its profile's position.
    EXPECT_EQ(voices->GetClipText(190, VoiceClip::Decline, 0), "Corro 9");
}

TEST_F(VoiceWorld, WithoutAProfilesFileThereIsNoLine) {
    // The root folder exists but holds no voices.json, so loading only logs an error.
    Start({});
    EXPECT_TRUE(voices->_voiceProfiles.empty());
    EXPECT_EQ(voices->GetClipText(110, VoiceClip::Decline, 0), "");
}

// A records service that unlocks a single line, Team 1 of character 110. The trophy getters are
// there only to complete the interface.
struct LockedRecords : HubService<IPlayerRecords> {
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
    bool GetVoiceAvailable(std::int32_t character, std::int32_t clip, std::int32_t index) const override {
        return character == 110 && clip == static_cast<int>(VoiceClip::Team) && index == 1;
    }
};

TEST_F(VoiceWorld, AvailabilityComesFromTheLocalRecord) {
    Start(Profiles());
    // No records service: every line the character has.
    EXPECT_TRUE(voices->IsVoiceAvailable(110, VoiceClip::Team, 0));
    // Added after the first check on purpose: the service is looked up at each call, so the same
    // component answers from the record from here on.
    auto* hub = world.CreateGameObject("Hub", nullptr);
    hub->AddComponent<VNTools>();
    hub->AddComponent<LockedRecords>();
    EXPECT_FALSE(voices->IsVoiceAvailable(110, VoiceClip::Team, 0));
    EXPECT_TRUE(voices->IsVoiceAvailable(110, VoiceClip::Team, 1));
    // The profile of 120 does have this line, so here it is the record that refuses it.
    EXPECT_FALSE(voices->IsVoiceAvailable(120, VoiceClip::Team, 1));
}

TEST_F(VoiceWorld, IsMuteStartsSetAndChangesNoLookup) {
    Start(Profiles());
    EXPECT_TRUE(voices->IsMute());
    // No lookup reads the mute flag, so the caption taken while muted must equal the one taken
    // after.
    auto muted = voices->GetClipText(110, VoiceClip::Team, 0);
    voices->SetIsMute(false);
    EXPECT_FALSE(voices->IsMute());
    EXPECT_EQ(voices->GetClipText(110, VoiceClip::Team, 0), muted);
}

TEST(VoiceProfileFile, BadDataIsReportedAndTheProfileKeepsItsPlaceEmpty) {
    const json good = {{"Team", {{"clips", {"Voices/1/Team-0"}}, {"texts", {"Vamos!"}}}}};
    struct Case {
        const char* name;
        json profile;
    };
    // Each case holds exactly one problem, which is why a single error is expected for each.
    const Case cases[] = {
        {"not an object", json::array({1, 2})},
        {"an unknown kind", {{"Shout", {{"clips", json::array()}, {"texts", json::array()}}}}},
        {"the None kind", {{"None", {{"clips", json::array()}, {"texts", json::array()}}}}},
        {"lines that are no object", {{"Team", "Vamos"}}},
        {"clips missing", {{"Team", {{"texts", {"Vamos!"}}}}}},
        {"a clip that is no text", {{"Team", {{"clips", {5}}, {"texts", {"Vamos!"}}}}}},
        {"a clip path leaving the resources",
         {{"Team", {{"clips", {"../../etc/passwd"}}, {"texts", {"Vamos!"}}}}}},
        {"a caption that is no text", {{"Team", {{"clips", {"Voices/1/Team-0"}}, {"texts", {true}}}}}},
        {"one caption short",
         {{"Team", {{"clips", {"Voices/1/Team-0", "Voices/1/Team-1"}}, {"texts", {"Vamos!"}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        // The bad profile sits between two good ones: if it were dropped instead of emptied, the
        // last would slide from position 2 to 1 and every later voice id would point at the wrong
        // character.
        auto profiles = VoiceProfile::FromJson({{"profiles", {good, c.profile, good}}}, errors);
        ASSERT_EQ(profiles.size(), 3u);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(profiles[1].Empty());
        EXPECT_EQ(profiles[2].GetVoiceText(VoiceClip::Team, 0), "Vamos!");
    }
}

TEST(VoiceProfileFile, AFileThatIsNoProfileListGivesNoProfiles) {
    auto dir = TestWorld::MakeTempDir();
    const std::pair<const char*, const char*> cases[] = {{"broken", "{\"profiles\": [ {"},
                                                         {"no list", "{\"profiles\": 3}"},
                                                         {"a list", "[1, 2]"},
                                                         {"empty", ""}};
    // Opening the stream truncates the file, so each pass reads only its own text.
    for (auto [name, text] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(dir / "v.json") << text;
        std::vector<std::string> errors;
        EXPECT_TRUE(VoiceProfile::LoadFile(dir / "v.json", errors).empty());
        EXPECT_EQ(errors.size(), 1u);
    }
    // A fresh list, so the count covers the absent file alone.
    std::vector<std::string> errors;
    EXPECT_TRUE(VoiceProfile::LoadFile(dir / "absent.json", errors).empty());
    EXPECT_EQ(errors.size(), 1u);
    fs::remove_all(dir);
}

// The build's placeholder clips, spoken or toned, load and play for every voice.
TEST(BuiltVoices, EveryVoiceHasPlayableClips) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    // No profiles are set here, so the list checked next is the one Awake read from the default
    // resources.
    auto* voices = world.CreateGameObject("Voices", nullptr)->AddComponent<VoiceService>();
    ASSERT_EQ(voices->_voiceProfiles.size(), static_cast<std::size_t>(VoiceService::kProfiles));
    // These ids map to profiles 0, 1, 5, 10 and 11: both ends of the range, its middle and the
    // special id.
    for (int character : {100, 110, 150, 200, 1000}) {
        SCOPED_TRACE(character);
        // A clip that fails to load has length 0, so the threshold tells a real clip from none.
        EXPECT_GT(voices->GetClipLength(character, VoiceClip::TrucoThree, 0), 0.1f);
        EXPECT_GT(voices->GetClipLength(character, VoiceClip::War, 1), 0.1f);
        EXPECT_FALSE(voices->GetClipText(character, VoiceClip::War, 1).empty());
    }
}

TEST(VoiceProfileFile, TheShippedProfilesSpeakEveryKindInEveryVoice) {
    std::vector<std::string> errors;
    auto profiles = VoiceProfile::LoadFile(fs::path(TRUCO_SOURCE_DIR) / "data/catalogue/voices.json", errors);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(profiles.size(), static_cast<std::size_t>(VoiceService::kProfiles));
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // Takes the kinds as the values from 0 up to None, so a kind numbered after None would not
        // be covered.
        for (int k = 0; k < static_cast<int>(VoiceClip::None); ++k) {
            auto kind = static_cast<VoiceClip>(k);
            SCOPED_TRACE(testing::Message() << "profile " << i << " kind " << k);
            // Has to stop the test on failure, because the next line dereferences a caption that a
            // kind without lines does not have.
            ASSERT_GT(profiles[i].GetTotalClips(kind), 0);
            EXPECT_FALSE(profiles[i].GetVoiceText(kind, 0)->empty());
        }
    }
}

}  // namespace
}  // namespace Varnel::Games
