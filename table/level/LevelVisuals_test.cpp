/*
 * Builds small offline matches in a test world and checks what the level visuals do to the camera,
 * the voices, the scenery and the table cards. Tests set up a LevelScene, raise the room's start
 * event through StartGame where they need scenery, and then read the visuals' public fields.
 * Choices that matter at opening, such as the world-map level, a missing layout or another
 * resources folder, are made before that start. The timed effects are sampled frame by frame, and
 * the last test judges rendered pixels.
 */
#include "table/level/LevelVisuals.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/rooms/Client.h"
#include "table/cards/CustomizationServices.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using platform::engine::testing::TestWorld;
using Varnel::BaseNetworking::NetRoom;

// Tests fill this by position and may leave off the tail, so the order of the fields matters:
// {DESERT, TROFEU, true} is an automatic desert room, and {} is a lit bar match in a room that is
// not automatic.
struct RoomSetup {
    GameLevel level = GameLevel::BAR;
    GameMode mode = GameMode::TROFEU;
    bool automatic = false;
};

// A client in an offline room with the scene objects the level visuals work with: the room manager
// (never started, only its start event is raised), the voices, the card looks, the camera.
class LevelScene {
  public:
    explicit LevelScene(RoomSetup setup, std::uint64_t seed = 99) : scope_(world) {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        // Seeded before any scene object exists, so the random draws repeat from run to run.
        world.Service<MatchRandom>().Seed(seed);
        hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        // Assigned here and not in the initializer list, because it needs the hub object created
        // just above.
        probe = framework::testing::SoundProbe(*hub, {Sound::Game_impact_glass, Sound::Thunder});

        auto& client = world.Service<platform::rooms::Client>();
        // The client goes offline before it creates the room; the other order would ask for an
        // online one.
        client.setOffline(true);
        client.CreateRoom("Offline",
                          TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, setup.mode, TeamMode::X1,
                                                   setup.level, false, 0, 0, setup.automatic, ""));
        world.RunFrames(1);
        // The ASSERT_ macros return from their function and cannot be used in a constructor, so
        // this records the failure and carries on building.
        if (!NetRoom::InRoom()) ADD_FAILURE() << "not in the offline room";

        auto* services = world.CreateGameObject("Services");
        // Switched off before the components are added; that order is what keeps the room manager
        // from starting.
        services->SetActive(false);
        room = services->AddComponent<GameRoomManager>();
        voices = services->AddComponent<VoiceService>();
        looks = std::make_shared<CustomizationServices>();
        // Filled before the handover below, so the visuals receive card looks that already hold
        // data.
        looks->UpdateData();

        auto* cameraObject = world.CreateGameObject("Main Camera");
        camera = cameraObject->AddComponent<platform::render::Camera>();
        auto* scene = world.CreateGameObject("Scene");
        visuals = LevelVisuals::Build(*scene, camera);
        visuals->Constructor(*room, *voices, *looks);
    }

    // Can be raised more than once: a second call plays the part of a later start in the same
    // match.
    void StartGame() { room->OnStartGame.Invoke(); }
    // The opened scenery is the first child of the reference object; null when the reference is
    // unset or still has no child.
    GameObject* Scenery() const {
        return visuals->_referenceLevel && visuals->_referenceLevel->childCount() > 0
                   ? visuals->_referenceLevel->GetChild(0)
                   : nullptr;
    }
    // Visibility is a bit in the camera's mask, not the active state of the figures, so this holds
    // even in a scene that contains no figure at all.
    bool PlayersVisible() const { return (camera->cullingMask & LevelVisuals::PlayerLayer()) != 0; }

    TestWorld world;
    GameObject* hub = nullptr;
    framework::testing::SoundProbe probe;
    GameRoomManager* room = nullptr;
    VoiceService* voices = nullptr;
    std::shared_ptr<CustomizationServices> looks;
    platform::render::Camera* camera = nullptr;
    LevelVisuals* visuals = nullptr;

  private:
    // Declared last, so it is set up after `world` and released before it.
    platform::engine::World::Scope scope_;
};

// Looks at each marker's own switch and ignores its parents; empty references are skipped.
int ActiveTurns(const LevelController& level) {
    int n = 0;
    for (auto& marker : level.tableTurns)
        if (marker && marker->activeSelf()) ++n;
    return n;
}

// Also true when the list is empty, so a test that expects lit lamps has to check first that there
// are some.
bool LightsOn(const LevelController& level) {
    for (auto& light : level._lightProbe)
        if (light && !light->activeSelf()) return false;
    return true;
}

TEST(LevelVisuals, FiguresStayHiddenAndSilentUntilTheGameStarts) {
    LevelScene scene({});
    EXPECT_FALSE(scene.PlayersVisible());
    EXPECT_TRUE(scene.voices->IsMute());
    EXPECT_EQ(scene.visuals->OpenedLevel(), nullptr);
    scene.StartGame();
    EXPECT_TRUE(scene.PlayersVisible());
    EXPECT_FALSE(scene.voices->IsMute());
    // Other layers are left as they were.
    EXPECT_EQ(scene.camera->cullingMask, platform::render::Layers::kEverything);
}

// The room says DESERT and the map says MATRIX, so the stage tells which source won. Only the row
// with both flags off keeps the room's level.
TEST(LevelVisuals, LevelComesFromTheWorldMapForAnAutomaticRoomOrAWorldMapPlay) {
    struct Case {
        bool automatic;
        bool forceMyMap;
        GameLevel expected;
    };
    for (auto c : {Case{false, false, GameLevel::DESERT}, Case{true, false, GameLevel::MATRIX},
                   Case{false, true, GameLevel::MATRIX}, Case{true, true, GameLevel::MATRIX}}) {
        SCOPED_TRACE(testing::Message() << "automatic " << c.automatic << " forceMyMap " << c.forceMyMap);
        LevelScene scene({GameLevel::DESERT, GameMode::TROFEU, c.automatic});
        scene.visuals->SetWorldMapChoice(GameLevel::MATRIX, c.forceMyMap);
        scene.StartGame();
        EXPECT_EQ(scene.visuals->Stage(), c.expected);
        ASSERT_NE(scene.visuals->OpenedLevel(), nullptr);
        // The stage is only the choice; the id shows that this scenery was really opened and not
        // the bar in its place.
        EXPECT_EQ(scene.visuals->OpenedLevel()->id, static_cast<int>(c.expected));
    }
}

// Two gates decide. TakeWorldMapChoice first passes the level on only for a map play or the map
// choice; then the room must be automatic or the choice forced. The quick match stops at the first
// gate, so its automatic room falls back to DESERT. The last row passes the first gate, but its
// room is neither automatic nor forced, so it stays DESERT too.
TEST(LevelVisuals, OnlyAWorldMapPlayOrTheMapChoiceTakesTheSelectedLevel) {
    struct Case {
        const char* name;
        bool playingMap, forceMyMap, automatic;
        GameLevel expected;
    } cases[] = {
        {"a quick match", false, false, true, GameLevel::DESERT},
        {"an offline map play", true, false, true, GameLevel::MATRIX},
        {"an online map play", false, true, false, GameLevel::MATRIX},
        {"a map flag in a player's room", true, false, false, GameLevel::DESERT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene scene({GameLevel::DESERT, GameMode::TROFEU, c.automatic});
        scene.visuals->TakeWorldMapChoice(c.playingMap, c.forceMyMap, GameLevel::MATRIX);
        scene.StartGame();
        EXPECT_EQ(scene.visuals->Stage(), c.expected);
    }
}

// With no world-map level chosen yet (no campaign), an automatic room opens its own level.
TEST(LevelVisuals, AutomaticRoomWithoutWorldMapChoiceOpensTheRoomsLevel) {
    LevelScene scene({GameLevel::OCEAN, GameMode::TROFEU, true});
    scene.StartGame();
    EXPECT_EQ(scene.visuals->Stage(), GameLevel::OCEAN);
}

TEST(LevelVisuals, SceneryIsCreatedOnceUnderTheReferenceWithTurnsHidden) {
    LevelScene scene({GameLevel::SALLOON});
    scene.StartGame();
    auto* first = scene.visuals->OpenedLevel();
    ASSERT_NE(first, nullptr);
    // Hides the figures again, so the next check can pass only if the second start shows them.
    scene.camera->cullingMask = 0;
    scene.StartGame();
    // A later start only shows the figures again.
    EXPECT_TRUE(scene.PlayersVisible());
    // The same controller and a single child together rule out both a replaced scenery and a
    // second one beside it.
    EXPECT_EQ(scene.visuals->OpenedLevel(), first);
    EXPECT_EQ(scene.visuals->_referenceLevel->childCount(), 1);
    EXPECT_EQ(&first->gameObject(), scene.Scenery());
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_EQ(first->transform().localPosition().x, 0);
    EXPECT_EQ(first->transform().localPosition().z, 0);
    EXPECT_EQ(ActiveTurns(*first), 0);
}

// BLACKOUT is the one mode here that expects the layout shown and the lights off; the other three
// expect the reverse.
TEST(LevelVisuals, BlackoutSwitchesTheLightsOffAndShowsItsLayout) {
    for (GameMode mode : {GameMode::BLACKOUT, GameMode::TROFEU, GameMode::TUTORIAL, GameMode::BOSS}) {
        SCOPED_TRACE(platform::engine::EnumToString(mode));
        LevelScene scene({GameLevel::BAR, mode});
        scene.StartGame();
        auto* level = scene.visuals->OpenedLevel();
        ASSERT_NE(level, nullptr);
        // LightsOn is true for an empty list, which would let the lit modes pass without a single
        // lamp.
        ASSERT_FALSE(level->_lightProbe.empty());
        bool blackout = mode == GameMode::BLACKOUT;
        EXPECT_EQ(scene.visuals->_blackOutLayout->activeSelf(), blackout);
        EXPECT_EQ(LightsOn(*level), !blackout);
        // In a blackout one dark lamp is enough to make LightsOn false, so every lamp is checked
        // on its own as well.
        for (auto& light : level->_lightProbe) EXPECT_EQ(light->activeSelf(), !blackout);
    }
}

TEST(LevelVisuals, MissingBlackoutLayoutIsSkipped) {
    LevelScene scene({GameLevel::BAR, GameMode::BLACKOUT});
    scene.visuals->_blackOutLayout = nullptr;
    scene.StartGame();
    ASSERT_NE(scene.visuals->OpenedLevel(), nullptr);
    // False needs at least one lamp that is off, which shows that the blackout went on without its
    // layout.
    EXPECT_FALSE(LightsOn(*scene.visuals->OpenedLevel()));
}

TEST(LevelVisuals, TurnMarkersFollowTheTablePosition) {
    LevelScene scene({GameLevel::STADIUM});
    scene.StartGame();
    auto* level = scene.visuals->OpenedLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->tableTurns.size(), 4u);
    for (int position = 0; position < 4; ++position) {
        level->ShowTurn(position);
        // Every marker is checked after each call, so ShowTurn must also hide the previous one:
        // after position 2, markers 0, 1 and 3 have to be off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(level->tableTurns[i]->activeSelf(), i == position) << position;
    }
    // Markers of different positions sit apart.
    EXPECT_NE(level->tableTurns[0]->transform().localPosition().y,
              level->tableTurns[2]->transform().localPosition().y);
    EXPECT_NE(level->tableTurns[1]->transform().localPosition().x,
              level->tableTurns[3]->transform().localPosition().x);
    level->HideTurns();
    EXPECT_EQ(ActiveTurns(*level), 0);
}

TEST(LevelVisuals, LevelWithoutSceneryOpensTheBar) {
    LevelScene scene({GameLevel::NONE});
    scene.StartGame();
    // The stage keeps the level that was chosen, even though the scenery opened for it is the bar.
    EXPECT_EQ(scene.visuals->Stage(), GameLevel::NONE);
    ASSERT_NE(scene.visuals->OpenedLevel(), nullptr);
    EXPECT_EQ(scene.visuals->OpenedLevel()->id, static_cast<int>(GameLevel::BAR));
    EXPECT_EQ(scene.visuals->OpenedLevel()->tableTurns.size(), 4u);
}

// A resources folder of its own: the real bar, and a matrix scenery that is broken in the given way.
class BrokenResources {
  public:
    explicit BrokenResources(const std::string& matrix, bool withBar = true)
        : root(TestWorld::MakeTempDir()) {
        auto real = platform::assets::Resources::DefaultRoot();
        std::filesystem::create_directories(root / "Levels");
        std::filesystem::copy(real / "Level", root / "Level", std::filesystem::copy_options::recursive);
        // Leaving out this description takes away the fallback scenery as well.
        if (withBar)
            std::filesystem::copy_file(real / "Levels/level-bar.json", root / "Levels/level-bar.json");
        // Copied in every case, because the broken matrix descriptions name it as their backdrop;
        // a missing picture is then never the reason they fail.
        std::filesystem::copy_file(real / "Levels/level-bar.png", root / "Levels/level-bar.png");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(root / "Levels/level-matrix.json") << matrix;
    }
    ~BrokenResources() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

// In each case the visuals must still hand out a usable controller with the bar's id and four
// hidden markers. The light count tells the fallbacks apart: 2 when the real bar was read, 0 when
// there was no bar to read either.
TEST(LevelVisuals, BadSceneryGetsTheBarInstead) {
    struct Case {
        const char* what;
        std::string matrix;
        bool withBar;
        std::size_t lights;
    };
    // A valid set of four, so the case that uses it is wrong only in its behaviour name.
    const std::string turns = R"("turns": [[0, 0], [1, 0], [0, 1], [-1, 0]])";
    const Case cases[] = {
        {"not JSON", "{ this is not", true, 2},
        {"an unknown behaviour",
         R"({"level": "MATRIX", "backdrop": "Levels/level-bar", )" + turns +
             R"(, "objects": [{"name": "X", "behaviour": "Fireworks"}]})",
         true, 2},
        {"three turn markers",
         R"({"level": "MATRIX", "backdrop": "Levels/level-bar", "turns": [[0,0],[1,0],[0,1]]})", true, 2},
        {"broken, and no bar either", "[]", false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the scene, so the folder is deleted only after the scene that reads from
        // it is gone.
        BrokenResources files(c.matrix, c.withBar);
        LevelScene scene({GameLevel::MATRIX});
        // Must come before StartGame, which is when the scenery is read.
        platform::assets::Resources::Of(scene.world).setRoot(files.root);
        scene.StartGame();
        auto* level = scene.visuals->OpenedLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, static_cast<int>(GameLevel::BAR));
        EXPECT_EQ(level->tableTurns.size(), 4u);
        EXPECT_EQ(level->_lightProbe.size(), c.lights);
        EXPECT_EQ(ActiveTurns(*level), 0);
        // Lets the substitute scenery run for two seconds, so its components also start and
        // update.
        scene.world.RunFor(2);
    }
}

// Times are seconds from the start of the watch, and -1 means the moment has not been seen.
struct Timeline {
    bool overlaySeen = false;
    bool crowdHidden = false;
    float overlayFrom = -1, overlayTo = -1;
};

// Samples once after each frame, so a recorded time can trail the real change by up to a frame;
// the tests compare with a tolerance for that reason.
Timeline Watch(LevelScene& scene, float seconds) {
    Timeline t;
    float start = scene.world.clock().time();
    while (scene.world.clock().time() - start < seconds) {
        scene.world.RunFrames(1);
        float now = scene.world.clock().time() - start;
        bool shown = scene.visuals->_brokenScreen->gameObject().activeSelf();
        if (shown && t.overlayFrom < 0) t.overlayFrom = now;
        // Only the first disappearance counts, and only after the overlay has been seen; being
        // hidden at the beginning is not an end.
        if (!shown && t.overlayFrom >= 0 && t.overlayTo < 0) t.overlayTo = now;
        t.overlaySeen |= shown;
        // Stays set once any piece has been seen hidden, even if the piece is back in the next
        // frame.
        for (auto& piece : scene.visuals->_crowdObjs) t.crowdHidden |= !piece->activeSelf();
    }
    return t;
}

TEST(LevelVisuals, BrokenScreenCracksAfterAMomentAndAddsTheWaveForTheLocalTeam) {
    for (GameTeam team : {GameTeam::TEAM_1, GameTeam::TEAM_2}) {
        SCOPED_TRACE(platform::engine::EnumToString(team));
        LevelScene scene({});
        scene.StartGame();
        auto* seats = scene.world.CreateGameObject("Seats");
        seats->SetActive(false);
        auto* local = seats->AddComponent<NetTrucoPlayer>();
        local->Team = GameTeam::TEAM_1;
        auto* player = seats->AddComponent<NetTrucoPlayer>();
        player->Team = team;

        scene.visuals->BrokenScreen(player, local);
        // Right after the call nothing shows yet; the crack comes with a delay.
        EXPECT_FALSE(scene.visuals->_brokenScreen->gameObject().activeSelf());
        Timeline t = Watch(scene, 2.5f);
        EXPECT_NEAR(t.overlayFrom, 0.4f, 0.05f);
        EXPECT_NEAR(t.overlayTo, 1.4f, 0.05f);
        EXPECT_EQ(scene.probe.Played(Sound::Game_impact_glass), 1);
        EXPECT_EQ(t.crowdHidden, team == GameTeam::TEAM_1);
        // The watch outlasts the wave, so every piece must be back by now.
        for (auto& piece : scene.visuals->_crowdObjs) EXPECT_TRUE(piece->activeSelf());
    }
}

// With no players there are no teams to compare, so the glass cracks alone. The game is not
// started either: the overlay does not depend on an opened scenery.
TEST(LevelVisuals, BrokenScreenWithoutPlayersHasNoWave) {
    LevelScene scene({});
    scene.visuals->BrokenScreen(nullptr, nullptr);
    Timeline t = Watch(scene, 2);
    EXPECT_TRUE(t.overlaySeen);
    EXPECT_FALSE(t.crowdHidden);
}

TEST(LevelVisuals, CrowdWaveTakesAFifthOfASecondPerPieceAndOneMore) {
    LevelScene scene({});
    const std::size_t n = scene.visuals->_crowdObjs.size();
    ASSERT_GT(n, 1u);
    scene.visuals->ShowCrowd();
    // Five pieces, for example, would give 0.2 * 6 = 1.2 seconds.
    float expected = 0.2f * static_cast<float>(n + 1);
    float start = scene.world.clock().time();
    float lastHidden = -1;
    // Watches half a second past the expected end, so a wave that runs too long is noticed.
    while (scene.world.clock().time() - start < expected + 0.5f) {
        scene.world.RunFrames(1);
        for (auto& piece : scene.visuals->_crowdObjs)
            if (!piece->activeSelf()) lastHidden = scene.world.clock().time() - start;
    }
    EXPECT_NEAR(lastHidden, expected, 0.05f);
}

// The cards join after the visuals were given the card looks, so the update event is what has to
// paint them.
TEST(LevelVisuals, CardBackChangeRepaintsEveryTableCard) {
    LevelScene scene({});
    auto* cards = scene.world.CreateGameObject("TableCards");
    for (int i = 0; i < 3; ++i)
        scene.visuals->_tableCards.emplace_back(
            scene.world.CreateGameObject("Card", cards)->AddComponent<platform::render::SpriteRenderer>());
    // An empty entry, which the repaint has to step over.
    scene.visuals->_tableCards.emplace_back(nullptr);
    // A marker sprite put on every card just before the event; a card that still wears it
    // afterwards was missed.
    auto painted = platform::render::Sprite::Create(platform::render::Texture::Create(4, 6));
    // What the service holds after an equip: the next OnUpdate hands it to every card at once.
    scene.looks->UpdateData();
    for (auto& card : scene.visuals->_tableCards)
        if (card) card->sprite = painted;
    scene.looks->OnUpdate.Invoke();
    for (auto& card : scene.visuals->_tableCards) {
        if (card) {
            EXPECT_EQ(card->sprite, scene.looks->DeckSprite());
        }
    }
    // If the deck's sprite were the marker itself, the loop above would pass without any repaint.
    EXPECT_NE(scene.looks->DeckSprite(), painted);
}

// What the screen shows, kept beside the build's resources for a person to look at.
std::shared_ptr<platform::render::Texture> Frame(LevelScene& scene, const std::string& name) {
    // Draws the scene as it is now; without this frame, changes made since the last one would not
    // be in the picture.
    scene.world.RunFrames(1);
    auto frame = scene.world.Service<platform::render::Renderer>().ReadFrame();
    // The null goes back to the caller, whose ASSERT_TRUE ends the test.
    if (!frame) return frame;
    auto dir = platform::assets::Resources::DefaultRoot().parent_path() / "artifacts";
    std::error_code ec;
    // This overload reports through `ec` and does not throw; if the folder cannot be made, the
    // failed save below tells.
    std::filesystem::create_directories(dir, ec);
    std::string error;
    EXPECT_TRUE(frame->SavePng(dir / name, &error)) << error;
    return frame;
}

// Mean channel value over every fourth pixel in both directions. An 8 by 8 frame gives four
// samples, divided by 2 * 2 * 3 = 12. The test uses it only as a ratio between two frames.
double Brightness(const platform::render::Texture& frame) {
    double sum = 0;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4) {
            auto p = frame.GetPixel(x, y);
            sum += p.r + p.g + p.b;
        }
    return sum / ((frame.width() / 4.0) * (frame.height() / 4.0) * 3);
}

// Counts near-white samples on every second pixel in both directions, so one sample stands for a
// block of four pixels. The limits rise from red to blue, which favours a cool white: (216, 221,
// 226) counts, (230, 230, 220) does not.
int NearWhite(const platform::render::Texture& frame) {
    int n = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2) {
            auto p = frame.GetPixel(x, y);
            n += p.r > 215 && p.g > 220 && p.b > 225;
        }
    return n;
}

// The scenery covers the screen behind the table; a blackout match is clearly darker; the cracked
// glass lays bright lines over it while it shows.
TEST(LevelVisuals, SceneryOnScreenBlackoutAndBrokenGlass) {
    for (GameLevel level : {GameLevel::BAR, GameLevel::MATRIX, GameLevel::DARKFLOREST, GameLevel::STADIUM,
                            GameLevel::OCEAN, GameLevel::HOME, GameLevel::FACADE}) {
        std::string name(platform::engine::EnumName(level));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        LevelScene lit({level});
        lit.camera->transform().setLocalPosition({0, 0, -10});
        lit.camera->orthographicSize = 9.6f;
        // Magenta stands out from the scenery, so any gap in the backdrop shows up in the samples
        // below.
        lit.camera->backgroundColor = platform::engine::Color::FromRgb(0xFF00FF);
        lit.StartGame();
        auto frame = Frame(lit, "level-" + name + ".png");
        ASSERT_TRUE(frame);
        // No magenta background shows anywhere along the edges or in the middle.
        for (int i = 0; i <= 10; ++i)
            for (auto [x, y] : {std::pair{i * (frame->width() - 1) / 10, 0},
                                std::pair{i * (frame->width() - 1) / 10, frame->height() - 1},
                                std::pair{0, i * (frame->height() - 1) / 10},
                                std::pair{frame->width() / 2, i * (frame->height() - 1) / 10}}) {
                // The eleven steps include both ends: in a frame 1080 wide, i = 0, 5 and 10 give x
                // = 0, 539 and 1079.
                auto p = frame->GetPixel(x, y);
                EXPECT_FALSE(p.r > 240 && p.g < 20 && p.b > 240) << x << "," << y;
            }

        LevelScene dark({level, GameMode::BLACKOUT});
        dark.camera->transform().setLocalPosition({0, 0, -10});
        dark.camera->orthographicSize = 9.6f;
        dark.StartGame();
        auto blackout = Frame(dark, "level-" + name + "-blackout.png");
        ASSERT_TRUE(blackout);
        // Relative to the same level when lit, since the sceneries differ in brightness: a lit
        // mean of 120 needs a blackout below 90.
        EXPECT_LT(Brightness(*blackout), Brightness(*frame) * 0.75);

        // Bright scenery has near-white pixels of its own, so the glass is measured as an increase
        // over this count.
        int before = NearWhite(*frame);
        lit.visuals->BrokenScreen(nullptr, nullptr);
        // Half a second falls inside the time the overlay shows, from about 0.4 to 1.4 seconds.
        lit.world.RunFor(0.5f);
        auto broken = Frame(lit, "level-" + name + "-broken.png");
        ASSERT_TRUE(broken);
        EXPECT_GT(NearWhite(*broken), before + 500);
    }
}

}  // namespace
}  // namespace Varnel::Games
