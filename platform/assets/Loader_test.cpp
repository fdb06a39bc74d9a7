/*
 * Checks resource paths and the typed loaders, first against a temporary folder that each test
 * fills itself, then against the resources folder the build produced. A loader takes the current
 * world when it is constructed, so both fixtures open a world scope before any loader exists.
 * Since a loader also remembers misses, a test has to write a file before asking that loader for
 * it, except where the remembered miss is the point.
 */
#include "platform/assets/Loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"

namespace platform::assets {
namespace {

namespace fs = std::filesystem;
using engine::testing::TestWorld;

TEST(ResourcePath, RefusesPathsThatCouldLeaveTheFolder) {
    struct Case {
        const char* path;
        bool valid;
    };
    // The refused cases cover empty text, empty and dot segments, a leading or trailing slash, a
    // colon, a backslash and a control character. "Decks/.." is refused although it would only
    // lead back to the root.
    const Case cases[] = {
        {"Decks/Front/3/5-2", true}, {"Players/Player_110/Head_1/Front_Head", true},
        {"level-bar", true},         {"", false},
        {"/etc/passwd", false},      {"../secret", false},
        {"Decks/../../x", false},    {"Decks/..", false},
        {"Decks//x", false},         {"./Decks", false},
        {"Decks/", false},           {"C:/x", false},
        {"Decks\\x", false},         {"Decks/\n", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsValidResourcePath(c.path), c.valid) << c.path;
}

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = TestWorld::MakeTempDir();
        // The root has to be set before the first Load, or the lookup would not see the files
        // written here.
        Resources::Of(world).setRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        // An output stream does not create missing folders, so they are made first.
        fs::create_directories((root / rel).parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // loader reads it.
        std::ofstream(root / rel) << text;
    }
    void WritePng(const std::string& rel, int w, int h) {
        fs::create_directories((root / rel).parent_path());
        auto texture = render::Texture::Create(w, h);
        texture->Fill({255, 0, 0, 255});
        // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling
        // test goes on after a failure.
        ASSERT_TRUE(texture->SavePng(root / rel));
    }

    TestWorld world;
    engine::World::Scope scope{world};
    fs::path root;
};

TEST_F(LoaderTest, LoadsEachTypeByPathWithoutExtension) {
    Write("Data/hello.txt", "olá");
    Write("Data/config.json", R"({"a": 1})");
    // No default state is named, so the only state is expected to become it.
    Write("Anim/Fade.json", R"({"states": [{"name": "Idle"}]})");
    Write("Anim/Clip.json", R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 0], [1, 1]]}]})");
    WritePng("Decks/Front/0/1-0.png", 4, 6);

    EXPECT_EQ(TextLoader().Load("Data/hello")->text, "olá");
    EXPECT_EQ((*JsonLoader("Data").Load("config"))["a"], 1);
    EXPECT_EQ(ControllerLoader().Load("Anim/Fade")->defaultState, "Idle");
    EXPECT_FLOAT_EQ(ClipLoader().Load("Anim/Clip")->length, 1.0f);
    // The loader is a temporary and is gone after this line, so the returned pointer alone must
    // keep the sprite alive.
    auto sprite = SpriteLoader("Decks").Load("Front/0/1-0");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 4);
    // The name is the last part of the path, without folder or extension.
    EXPECT_EQ(sprite->name, "1-0");
}

TEST_F(LoaderTest, CachesByPathIncludingMisses) {
    SpriteLoader loader("Decks");
    EXPECT_FALSE(loader.Load("Front/0/2-1"));
    WritePng("Decks/Front/0/2-1.png", 2, 2);
    EXPECT_FALSE(loader.Load("Front/0/2-1")) << "a miss is remembered";
    EXPECT_TRUE(SpriteLoader("Decks").Load("Front/0/2-1")) << "per loader";
    // Erases the stored null, so the next Load looks in the folder again and finds the picture
    // written above.
    loader.Unload("Front/0/2-1");
    auto first = loader.Load("Front/0/2-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(loader.Load("Front/0/2-1"), first) << "a hit is the same object";
    // One path gives one entry: the hit took the place of the erased miss.
    EXPECT_EQ(loader.cachedCount(), 1u);
    loader.UnloadAll();
    EXPECT_EQ(loader.cachedCount(), 0u);
}

TEST_F(LoaderTest, RefusedPathsLoadNothingAndSayWhy) {
    Write("inside.txt", "x");
    // Placed beside the root, with the root's own name in front so that it does not clash with
    // other temporary folders.
    fs::path outside = root.parent_path() / (root.filename().string() + "-outside.txt");
    std::ofstream(outside) << "secret";
    engine::LogCapture log;
    TextLoader loader;
    EXPECT_FALSE(loader.Load("../" + root.filename().string() + "-outside"));
    // replace_extension changes `outside` itself, which is why the removal at the end builds the
    // full name again.
    EXPECT_FALSE(loader.Load(outside.replace_extension().string()));
    EXPECT_TRUE(loader.Load("inside"));
    // One warning for each refused path and none for the valid one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    fs::remove(root.parent_path() / (root.filename().string() + "-outside.txt"));
}

TEST_F(LoaderTest, FileOfTheWrongKindIsAMiss) {
    Write("Players/Player_1/Animations/Front_HEAD.json", R"({"not": "a controller"})");
    Write("Broken.json", "{");
    Write("Sounds/noise.wav", "not a wav");
    // Exists only as a picture, so asking for a controller of that name must give null.
    WritePng("Players/Player_1/Animations/Front_BODY.png", 1, 1);
    engine::LogCapture log;
    EXPECT_FALSE(ControllerLoader().Load("Players/Player_1/Animations/Front_HEAD"));
    EXPECT_FALSE(ControllerLoader().Load("Players/Player_1/Animations/Front_BODY"));
    EXPECT_FALSE(JsonLoader().Load("Broken"));
    EXPECT_FALSE(AudioClipLoader().Load("Sounds/noise"));
    // Four loads fail, and the bound leaves one of them free to stay silent.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(LoaderTest, UnknownDecksFallBackToDeckZero) {
    // Each picture has its own width, so the width tells which file answered: 3 for deck 0, 5 for
    // deck 1 and 7 for the verse.
    WritePng("Decks/Front/0/5-2.png", 3, 3);
    WritePng("Decks/Front/1/5-2.png", 5, 5);
    WritePng("Decks/Verse/verse-0.png", 7, 7);
    SpriteLoader decks("Decks");
    // There is no deck 7, so the card of the same name in deck 0 is served.
    EXPECT_EQ(decks.Load("Front/7/5-2")->texture()->width(), 3);
    EXPECT_EQ(decks.Load("Front/1/5-2")->texture()->width(), 5) << "a deck with art keeps it";
    EXPECT_EQ(decks.Load("Verse/verse-12")->texture()->width(), 7);
    EXPECT_FALSE(decks.Load("Front/7/11-2")) << "no card of that number in deck 0 either";
}

// The files the build step wrote into the build's resources folder.
class GeneratedResources : public ::testing::Test {
  protected:
    void SetUp() override {
        // Another folder need not hold the generated files. A skip or a fatal failure in SetUp
        // also keeps the test body from running.
        if (std::getenv(Resources::kRootEnv)) GTEST_SKIP() << "resources folder overridden";
        ASSERT_TRUE(fs::exists(Resources::DefaultRoot() / ".placeholders")) << Resources::DefaultRoot();
    }
    TestWorld world;
    engine::World::Scope scope{world};
};

TEST_F(GeneratedResources, SpritesOfASampleOfPaths) {
    SpriteLoader loader;
    // The card of deck 5 passes with art of its own or through the fallback to deck 0.
    const char* paths[] = {
        "Decks/Front/0/1-0",
        "Decks/Front/0/8-3",
        "Decks/Front/0/10-2",
        "Decks/Front/5/9-1",
        "Decks/Verse/verse-0",
        "Decks/Verse/verse-3",
        "Decks/Deck/deck-0",
        "Players/Player_110/Head_1/Front_Head",
        "Players/Player_110/Head_1/Front_Mouth_Opened",
        "Players/Player_210/Body_1/Back_Torso",
        "Players/Player_100/Body_1/Front_Left_Feet",
        "Levels/level-salloon",
        "Levels/level-darkflorest",
        "Levels/level-moon",
        "Avatars/avatar-0",
        "Badges/badge-9",
        "Icons/coin",
    };
    for (auto* p : paths) EXPECT_TRUE(loader.Load(p)) << p;
    // Already loaded in the loop above, so this comes from the loader's cache.
    auto card = loader.Load("Decks/Front/0/8-3");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->texture()->width(), 180);
    EXPECT_EQ(card->texture()->height(), 270);
    // x 90 is the middle of the 180 wide card and y 20 lies close to an edge, inside the border
    // and clear of the transparent corners.
    EXPECT_EQ(card->texture()->GetPixel(90, 20), (render::Pixel{255, 255, 255, 255})) << "a white card";
    EXPECT_EQ(card->texture()->GetPixel(0, 0).a, 0) << "rounded corners";
}

// Lettering in a picture shows wrongly where the table puts it: the scenery's name peeked out behind
// the seat across the table, and a shirt's number read backwards on the figures turned round on the
// left places. The pictures carry none of the white lettering they had.
TEST_F(GeneratedResources, SceneryAndShirtsCarryNoLettering) {
    SpriteLoader loader;
    const char* paths[] = {"Levels/level-bar",
                           "Levels/level-matrix",
                           "Levels/level-moon",
                           "Players/Player_110/Body_1/Front_Torso",
                           "Players/Player_110/Body_1/Back_Torso",
                           "Players/Player_210/Body_1/Front_Torso"};
    for (auto* p : paths) {
        auto sprite = loader.Load(p);
        ASSERT_TRUE(sprite) << p;
        const auto& t = *sprite->texture();
        int white = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                auto px = t.GetPixel(x, y);
                // Adds 1 for a nearly opaque pixel with all three channels above 235: (240, 240,
                // 240, 255) counts, (240, 240, 200, 255) does not. A single such pixel fails the
                // picture.
                white += px.a > 200 && px.r > 235 && px.g > 235 && px.b > 235;
            }
        EXPECT_EQ(white, 0) << p;
    }
}

TEST_F(GeneratedResources, SoundsHaveLengthsAndStayBelowClipping) {
    AudioClipLoader loader;
    const char* paths[] = {"Sounds/Button_click_in",   "Sounds/Game_timer_ticks_2",
                           "Sounds/Game_impact_glass", "Sounds/Game_cheer_good_move_1",
                           "Sounds/Fire_extinguish",   "Sounds/Card_shuffle",
                           "Sounds/Thunder",           "Music/Game_01",
                           "Music/Loss_game_loop"};
    for (auto* p : paths) {
        auto clip = loader.Load(p);
        ASSERT_TRUE(clip) << p;
        EXPECT_GT(clip->length(), 0.01f) << p;
        EXPECT_LT(clip->length(), 10.0f) << p;
        const auto& wav = clip->wav();
        int peak = 0;
        // Skips the usual 44 byte WAV header and reads 16-bit little-endian samples: bytes 0x34,
        // 0x12 make 0x1234, or 4660. The cast to int16_t restores the sign, so 0xFFFF is -1 and
        // not 65535, and widening to int lets abs handle -32768. The loop condition ignores an odd
        // last byte.
        for (size_t i = 44; i + 1 < wav.size(); i += 2)
            peak = std::max(
                peak, std::abs(static_cast<int>(static_cast<std::int16_t>(wav[i] | (wav[i + 1] << 8)))));
        EXPECT_GT(peak, 1000) << p << " is not silent";
        // Integer arithmetic puts the limit at 19660, 60 percent of full scale, which leaves
        // headroom when sounds play together.
        EXPECT_LT(peak, 32767 * 6 / 10) << p;
    }
}

TEST_F(GeneratedResources, FigureControllersForEveryCharacter) {
    ControllerLoader loader;
    // Five characters with four controllers each make twenty loads through one loader.
    for (int id : {100, 110, 160, 210, 1000})
        for (const char* name : {"Front_HEAD", "Back_HEAD", "Front_BODY", "Back_BODY"}) {
            auto c = loader.Load("Players/Player_" + std::to_string(id) + "/Animations/" + name);
            ASSERT_TRUE(c) << id << name;
            EXPECT_EQ(c->defaultState, "Idle_CLIP");
        }
    // Dereferenced without a check because the loop has already asserted that both controllers
    // load, and the cache returns the same pointers.
    EXPECT_TRUE(loader.Load("Players/Player_110/Animations/Front_BODY")->HasTrigger("PlayCard"));
    EXPECT_TRUE(loader.Load("Players/Player_110/Animations/Front_HEAD")->HasTrigger("SPEAK"));
}

}  // namespace
}  // namespace platform::assets
