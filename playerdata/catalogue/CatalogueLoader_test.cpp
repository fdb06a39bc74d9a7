/*
 * Checks the loader against the real catalogue and against deliberately broken copies of it. The
 * first test loads the shipped folder and looks up the ids listed here, so a record missing from
 * the data fails the build's tests rather than showing a placeholder in play. The second damages
 * four files of a temporary copy, loads it, and checks both the reported problems and the fallback
 * answers. The last loads a folder that does not exist. The loads report through the result's
 * lists and the log, so the tests read those instead of catching exceptions.
 */
#include "playerdata/catalogue/CatalogueLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"

namespace fs = std::filesystem;
using platform::engine::LogCapture;

namespace {

// TRUCO_SOURCE_DIR must be defined by the build. The tests read this folder and never write to it.
fs::path Shipped() {
    return fs::path(TRUCO_SOURCE_DIR) / "data" / "catalogue";
}

// A copy of the shipped catalogue in a folder of its own, so one file can be broken.
struct CatalogueCopy {
    // Must run inside a test: the folder is named after the current test, and outside one there is
    // no test info to ask. The process id keeps parallel runs apart. Leftovers under the same name
    // are cleared first, because fs::copy throws when the target file already exists.
    CatalogueCopy() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("catalogue_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (auto& file : fs::directory_iterator(Shipped()))
            fs::copy(file.path(), dir / file.path().filename());
    }
    ~CatalogueCopy() { fs::remove_all(dir); }
    // Replaces the whole file, since the stream truncates on opening. The temporary stream closes
    // at the end of the statement, so the text is on disk before a following Load.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST(CatalogueLoader, ShippedCatalogueValidatesAndResolvesEveryLookedUpId) {
    auto result = CatalogueLoader::Load(Shipped());
    EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    EXPECT_TRUE(result.warnings.empty()) << (result.warnings.empty() ? "" : result.warnings.front());
    const auto& c = result.catalogue;

    // Characters are ten ids apart and skins count up from the character's id: skin 2 of 110 is
    // avatar 112. An eleventh skin of 110 would land on 120, the next character's own avatar.
    for (int id = 110; id <= 210; id += 10) {
        PlayerData player;
        ASSERT_TRUE(c.players.TryGet(static_cast<RadivuririEnum>(id), player)) << id;
        EXPECT_FALSE(player.Name.empty()) << id;
        EXPECT_EQ(player.Name.size(), player.Sprite.size()) << id;
        EXPECT_GT(player.PuzzleAmountNeeded, 0) << id;
        // Every skin has its avatar: the character's id plus the skin's offset.
        for (std::size_t skin = 0; skin < player.Sprite.size(); ++skin) {
            AvatarImagesData avatar;
            EXPECT_TRUE(c.avatarImages.TryGet(static_cast<AvatarImages>(id + static_cast<int>(skin)), avatar))
                << id << " skin " << skin;
        }
    }
    // Reusing one record across lookups is harmless, because a failed TryGet overwrites it with an
    // empty record.
    AvatarImagesData avatar;
    for (int id = 1; id <= 18; ++id)
        EXPECT_TRUE(c.avatarImages.TryGet(static_cast<AvatarImages>(id), avatar)) << id;
    EXPECT_TRUE(c.avatarImages.TryGet(static_cast<AvatarImages>(100), avatar));
    EXPECT_TRUE(c.avatarImages.TryGet(static_cast<AvatarImages>(1000), avatar));

    BadgesData badge;
    for (int id = 0; id <= 8; ++id) EXPECT_TRUE(c.badges.TryGet(static_cast<Badges>(id), badge)) << id;
    GameModeData mode;
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(c.gameMode.TryGet(static_cast<GameMode>(id), mode)) << id;
    TrucoModeData truco;
    for (int id = 1; id <= 3; ++id) EXPECT_TRUE(c.trucoMode.TryGet(static_cast<TrucoMode>(id), truco)) << id;
    GameLevelData level;
    for (int id = 1; id <= 21; ++id) EXPECT_TRUE(c.gameLevel.TryGet(static_cast<GameLevel>(id), level)) << id;
    RarityData rarity;
    for (int id = 0; id <= 6; ++id) EXPECT_TRUE(c.rarity.TryGet(static_cast<EnumRarity>(id), rarity)) << id;
    GradientNameData gradient;
    for (int id = 0; id < 12; ++id)
        EXPECT_TRUE(c.gradientNames.TryGet(static_cast<GradientName>(id), gradient)) << id;
    for (int id = 1; id <= 30; ++id) {
        AchievementStruct achievement;
        ASSERT_TRUE(c.achievementServices.TryGet(static_cast<AchievementsEnum>(id), achievement)) << id;
        EXPECT_FALSE(achievement.ToUnlock.empty()) << id;
        // Image and ToUnlock are parallel lists, read with the same tier index.
        EXPECT_EQ(achievement.Image.size(), achievement.ToUnlock.size()) << id;
    }
    FrontData front;
    BackData back;
    EXPECT_TRUE(c.frontDeckService.TryGet(FrontCardEnum::Deck01, front));
    EXPECT_TRUE(c.backDeckService.TryGet(BackCardEnum::Verse01, back));
    EXPECT_GE(c.frontDeckService.GetCount(), 3);
    EXPECT_GE(c.backDeckService.GetCount(), 3);
    for (auto currency : {CurrenciesEnum::Coins, CurrenciesEnum::Beans, CurrenciesEnum::TokensDouble}) {
        CurrencyData data;
        EXPECT_TRUE(c.currencies.TryGet(currency, data));
    }
    // Walks the enum's own table instead of a fixed range, so an item declared later without a
    // record fails here.
    for (const auto& entry : platform::engine::EnumTableOf<Itens>().Declared()) {
        ItensData item;
        EXPECT_TRUE(c.itens.TryGet(static_cast<Itens>(entry.value), item)) << entry.name;
    }

    // Every profile holds every kind, War up to index 1 (the fallback character's voice).
    ASSERT_EQ(c.truqueiroVoices.profiles().size(), 12u);
    // These 13 ids reach all 12 profiles: 100 and 210 share profile 0, 110 to 200 take 1 to 10,
    // and 1000 takes 11.
    for (int id : {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 1000})
        for (const auto& kind : platform::engine::EnumTableOf<VoiceClip>().Declared()) {
            auto clip = static_cast<VoiceClip>(kind.value);
            if (clip == VoiceClip::None) continue;
            EXPECT_GE(c.truqueiroVoices.GetVoiceAmount(id, clip), 2) << id << " " << kind.name;
            EXPECT_FALSE(c.truqueiroVoices.GetVoice(id, clip, 1).empty()) << id << " " << kind.name;
        }
}

TEST(CatalogueLoader, BadFilesAndRecordsAreLoggedAndAnswerPlaceholders) {
    CatalogueCopy copy;
    copy.Write("players.json", "{\"records\": [ {\"Player\": \"player110\", ");  // cut short
    fs::remove(copy.dir / "gamelevels.json");
    // Three of the nine entries survive. The rejected ones are an image path that climbs out with
    // "..", a negative count, 1099511627776 (2^40, too large for the 32-bit field), an undeclared
    // key, no key at all, and an entry that is not an object. A zero ToUnlock is valid.
    copy.Write("frontdecks.json", R"({"records": [
        {"Deck": "Deck01", "Name": "Bom", "ToUnlock": 0},
        {"Deck": "Deck02", "Name": "Caminho", "Image": "../../etc/passwd"},
        {"Deck": "Deck03", "Name": "Negativo", "ToUnlock": -5},
        {"Deck": "Deck04", "Name": "Enorme", "ToUnlock": 1099511627776},
        {"Deck": "Deck99", "Name": "Sem enum"},
        {"Name": "Sem chave"},
        "texto",
        {"Deck": "Deck05", "Name": "Primeiro", "ToUnlock": 10},
        {"Deck": "Deck05", "Name": "Segundo", "ToUnlock": 20}
    ]})");
    // Profile 0 pairs one clip with one text. Profile 1 has two clips for one text, and the array
    // stops at two of the twelve profiles.
    copy.Write("voices.json", R"({"profiles": [
        {"TrucoThree": {"clips": ["Voices/0/a"], "texts": ["Truco!"]}},
        {"TrucoThree": {"clips": ["Voices/1/a", "Voices/1/b"], "texts": ["só um"]}}
    ]})");

    // Set up before Load so that the messages logged while loading are counted.
    LogCapture log;
    auto result = CatalogueLoader::Load(copy.dir);
    EXPECT_FALSE(result.ok());
    EXPECT_GE(log.Count(platform::engine::LogLevel::Error), 9);
    const auto& c = result.catalogue;

    EXPECT_EQ(c.players.GetCount(), 0);
    EXPECT_EQ(c.players.GetValue(RadivuririEnum::player110).Desc, "Error");
    EXPECT_EQ(c.gameLevel.GetValue(GameLevel::BAR).PuzzleToUnlock, 999);

    EXPECT_EQ(c.frontDeckService.GetCount(), 3);  // Deck01 and both Deck05
    EXPECT_EQ(c.frontDeckService.GetValue(FrontCardEnum::Deck01).Name, "Bom");
    EXPECT_EQ(c.frontDeckService.GetValue(FrontCardEnum::Deck02).Name, "No Name");
    EXPECT_EQ(c.frontDeckService.GetValue(FrontCardEnum::Deck05).Name, "Primeiro");
    EXPECT_EQ(result.warnings.size(), 1u);

    // A profile whose clips and texts disagree keeps its place, empty; the short array is an error
    // and the missing profiles speak as profile 0.
    EXPECT_EQ(c.truqueiroVoices.profiles().size(), 2u);
    // Character 110 maps to profile 1, which exists but was emptied, so it does not fall back to
    // profile 0. Character 150 maps to 5, past the end of the array, and does.
    EXPECT_EQ(c.truqueiroVoices.GetVoiceAmount(110, VoiceClip::TrucoThree), 0);
    EXPECT_EQ(c.truqueiroVoices.GetText(150, VoiceClip::TrucoThree, 0), "Truco!");

    // The rest of the catalogue is untouched.
    EXPECT_TRUE(c.trucoMode.GetValue(TrucoMode::MINEIRO).Name == "Mineiro");
}

TEST(CatalogueLoader, MissingFolderGivesAnEmptyCatalogue) {
    LogCapture log;
    auto result = CatalogueLoader::Load(fs::path(TRUCO_SOURCE_DIR) / "no-such-folder");
    // One error per file: thirteen record kinds and the voices.
    EXPECT_EQ(result.errors.size(), 14u);
    EXPECT_EQ(result.catalogue.achievementServices.GetCount(), 0);
    EXPECT_EQ(result.catalogue.truqueiroVoices.GetVoice(110, VoiceClip::War, 0), "");
}

}  // namespace
