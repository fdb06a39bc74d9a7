/*
 * Proves that scenery descriptions turn into working objects that leave the match alone. The
 * per-level test follows the whole path: a level's JSON is loaded, parsed, checked, built inactive
 * under a parent, then switched on and run. The other tests take parts of that path: naming an
 * unknown behaviour, bad paths, the default scenery and taps on the bar's props. Each test that
 * builds opens a Scope on its own world before it touches services or objects. The random streams
 * belong to that world's MatchRandom service, so comparing them with earlier copies shows who has
 * drawn from them.
 */
#include "table/level/SceneryBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/engine/MatchRandom.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/rooms/Client.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/level/AdvertisingController.h"
#include "table/level/DoorBar.h"
#include "table/level/FanBar.h"
#include "table/level/LevelVisuals.h"
#include "table/score/LevelController.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

using platform::engine::GameObject;
using platform::engine::testing::TestWorld;

// NONE is left out because Parse refuses it as a level. Any other value of GameLevel gets its own
// run, so a new level needs a scenery file before the suite passes.
std::vector<GameLevel> SceneryLevels() {
    std::vector<GameLevel> out;
    for (auto level : platform::engine::EnumValues<GameLevel>())
        if (level != GameLevel::NONE) out.push_back(level);
    return out;
}

class EveryLevel : public testing::TestWithParam<GameLevel> {};

// Each level's file reads, names only known behaviours, and builds with all its pictures and
// animations; then its ambience runs for minutes of game time without touching the match: the deal
// and bot streams draw exactly what they would have, and the room's properties stay as they were.
TEST_P(EveryLevel, SceneryBuildsAndItsAmbienceLeavesTheMatchAlone) {
    const GameLevel level = GetParam();
    TestWorld world;
    platform::engine::World::Scope scope(world);
    // Covers draws made while the room is created and during its first frame. The streams compared
    // at the end start from the second seed, set further down.
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto& client = world.Service<platform::rooms::Client>();
    client.setOffline(true);
    client.CreateRoom("Offline", TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X2,
                                                          level, false, 0, 0, false, ""));
    world.RunFrames(1);
    // Taken after the room exists and one frame has run, so a difference at the end can only come
    // from building the scenery or running its ambience.
    const auto propsBefore = Varnel::BaseNetworking::NetRoom::RoomProperties();

    auto& random = world.Service<MatchRandom>();
    random.Seed(4242);
    // These are copies, not references, so they stay at the seeded position while the service's
    // own streams move on. If the ambience took one value from Deal, the service would next give
    // its second value and the copy its first.
    auto deal = random.Deal;
    auto bots = random.BotChance;
    auto cosmetic = random.Cosmetic;

    auto data = platform::assets::JsonLoader().Load(LevelVisuals::LevelResource(level));
    ASSERT_TRUE(data) << LevelVisuals::LevelResource(level);
    std::string error;
    auto description = SceneryDescription::Parse(*data, error);
    ASSERT_TRUE(description) << error;
    // Catches a file stored under one level whose "level" field names another.
    EXPECT_EQ(description->level, level);
    ASSERT_TRUE(SceneryBuilder::Check(*description, error)) << error;

    auto* parent = world.CreateGameObject("Reference");
    auto* controller = SceneryBuilder::Build(*description, *parent);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->id, static_cast<int>(level));
    EXPECT_EQ(controller->tableTurns.size(), 4u);
    // Build hands the root over inactive; the ambience is meant to run from here on, so this must
    // come before RunFor.
    controller->gameObject().SetActive(true);

    int sprites = 0;
    for (auto* sprite :
         controller->gameObject().GetComponentsInChildren<platform::render::SpriteRenderer>(true)) {
        EXPECT_TRUE(sprite->sprite) << sprite->gameObject().name();
        ++sprites;
    }
    // A lower bound, because the number of lamps and props is up to each file. It also keeps the
    // loop above from passing on an empty list.
    EXPECT_GE(sprites, 5);
    for (auto* animator : controller->gameObject().GetComponentsInChildren<platform::anim::Animator>(true))
        EXPECT_TRUE(animator->controller()) << animator->gameObject().name();

    world.RunFor(180);
    // Each Next moves both sides by one, so equal values mean that neither match stream was drawn
    // from. The Cosmetic check works the other way round: the two sides would be equal if nothing
    // had been drawn, so a level without any random ambience in these 180 seconds fails it.
    EXPECT_EQ(random.Deal.Next(), deal.Next());
    EXPECT_EQ(random.BotChance.Next(), bots.Next());
    EXPECT_TRUE(Varnel::BaseNetworking::NetRoom::RoomProperties() == propsBefore);
    // Whatever the ambience drew came from its own stream.
    EXPECT_NE(random.Cosmetic.Next(), cosmetic.Next());
}

INSTANTIATE_TEST_SUITE_P(Sceneries, EveryLevel, testing::ValuesIn(SceneryLevels()),
                         [](const testing::TestParamInfo<GameLevel>& info) {
                             // GoogleTest allows only letters, digits and underscores in this
                             // suffix and needs it to be unique, which enum names satisfy.
                             return std::string(platform::engine::EnumName(info.param));
                         });

TEST(SceneryBuilder, UnknownBehaviourIsNamedAtAnyDepth) {
    auto description = SceneryDescription::Default();
    SceneryObject child;
    child.name = "Deep";
    child.behaviour = "Confetti";
    SceneryObject prop;
    prop.name = "Prop";
    // The outer prop has a known behaviour, so Check can fail here only by going down into the
    // children. The message must give both the behaviour and the object that asks for it. Check
    // runs without a world.
    prop.behaviour = "DoorBar";
    prop.children.push_back(child);
    description.objects.push_back(prop);
    std::string error;
    EXPECT_FALSE(SceneryBuilder::Check(description, error));
    EXPECT_NE(error.find("Confetti"), std::string::npos);
    EXPECT_NE(error.find("Deep"), std::string::npos);
}

// Paths from a scenery file never leave the resources: a bad one leaves that part empty.
TEST(SceneryBuilder, BadPathsLeaveThePartEmpty) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto description = SceneryDescription::Default();
    // The fields below try different ways out of the resources: leading parent steps, an absolute
    // path, parent steps in the middle of a plausible path, and a drive letter.
    description.backdrop = "../../etc/passwd";
    SceneryObject prop;
    prop.name = "Prop";
    prop.sprite = "/etc/hosts";
    prop.animator = "Level/../../Level/Fan";
    prop.sound = "C:\\snore";
    prop.sprites = {"..", ""};
    prop.behaviour = "OutsideDayTimer";
    description.objects.push_back(prop);
    std::string error;
    // Passes in spite of the paths, because Check judges behaviour names; paths are dealt with
    // when the parts are built.
    ASSERT_TRUE(SceneryBuilder::Check(description, error)) << error;
    auto* controller = SceneryBuilder::Build(description, *world.CreateGameObject("Reference"));
    controller->gameObject().SetActive(true);
    world.RunFrames(3);
    for (auto* sprite :
         controller->gameObject().GetComponentsInChildren<platform::render::SpriteRenderer>(true)) {
        // With position 0, rfind can match only at the start, so this is a prefix test. Turn
        // markers are excepted because the description gives them just a position, so their
        // picture does not depend on its paths.
        if (sprite->gameObject().name().rfind("Turn_", 0) != 0) {
            EXPECT_FALSE(sprite->sprite) << sprite->gameObject().name();
        }
    }
    for (auto* animator : controller->gameObject().GetComponentsInChildren<platform::anim::Animator>(true))
        EXPECT_FALSE(animator->controller());
    EXPECT_EQ(controller->tableTurns.size(), 4u);
}

TEST(SceneryBuilder, DefaultSceneryHasItsMarkersAndNoLamps) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* parent = world.CreateGameObject("Reference");
    auto* controller = SceneryBuilder::Build(SceneryDescription::Default(), *parent);
    EXPECT_FALSE(controller->gameObject().activeSelf());
    EXPECT_EQ(controller->tableTurns.size(), 4u);
    // The default description has an empty list of lights, so the controller has no lamp to
    // switch.
    EXPECT_TRUE(controller->_lightProbe.empty());
    EXPECT_EQ(controller->id, static_cast<int>(GameLevel::BAR));
}

// The bar's props answer real taps on the screen, and a tap changes only the prop it lands on.
TEST(SceneryBuilder, BarPropsAnswerTapsOnTheScreen) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->transform().setLocalPosition({0, 0, -10});
    // An orthographic size is half the visible height, so the camera shows 19.2 units from top to
    // bottom. On a canvas 1920 high that makes 100 canvas units per world unit, which canvasPoint
    // relies on.
    cameraObject->AddComponent<platform::render::Camera>()->orthographicSize = 9.6f;

    auto data = platform::assets::JsonLoader().Load(LevelVisuals::LevelResource(GameLevel::BAR));
    ASSERT_TRUE(data);
    std::string error;
    auto description = SceneryDescription::Parse(*data, error);
    ASSERT_TRUE(description) << error;
    auto* card = world.CreateGameObject("TableCard");
    card->SetActive(false);
    auto* controller = SceneryBuilder::Build(*description, *world.CreateGameObject("Reference"));
    controller->gameObject().SetActive(true);
    world.RunFrames(2);

    auto* door = controller->gameObject().GetComponentInChildren<DoorBar>();
    auto* fan = controller->gameObject().GetComponentInChildren<FanBar>();
    ASSERT_TRUE(door && fan && fan->anim);
    // Maps a world position to the canvas, whose centre (540, 960) is the world's origin. World
    // (1, 2) becomes (640, 1160). Depth is ignored, and the result holds only while the camera
    // stays at x = 0, y = 0.
    auto canvasPoint = [](platform::engine::GameObject& o) {
        auto p = o.transform().position();
        return platform::engine::Vector2{p.x * 100 + 540, p.y * 100 + 960};
    };
    const float doorStart = door->transform().localPosition().y;

    // The first tap stops the fan's animator and moves its id from 1 to 2; the second brings both
    // back. The door's id is read in between to show that the tap did not reach it.
    world.Tap(canvasPoint(fan->gameObject()));
    EXPECT_EQ(fan->id, 2);
    EXPECT_FALSE(fan->anim->enabled());
    EXPECT_EQ(door->id, 1);
    world.Tap(canvasPoint(fan->gameObject()));
    EXPECT_TRUE(fan->anim->enabled());

    world.Tap(canvasPoint(door->gameObject()));
    EXPECT_EQ(door->id, 2);
    // The id changes with the tap, but the door needs time to travel, so its position is read only
    // after the move has had 1.1 seconds.
    world.RunFor(1.1f);
    EXPECT_NEAR(door->transform().localPosition().y, 7.5f, 1e-3f);
    // If the door had started at 7.5, the check above would pass without any movement.
    EXPECT_NE(doorStart, 7.5f);
    EXPECT_EQ(fan->id, 1);
    // A tap on nothing changes nothing.
    world.Tap({540, 300});
    // Undoing canvasPoint, the tapped point is world (0, -6.6): (300 - 960) / 100 = -6.6.
    EXPECT_EQ(door->id, 2);
    EXPECT_EQ(fan->id, 1);

    // Where a touch area of the table lies over a prop, the table takes the tap (made before the
    // scenery, so it is not the later one in the hierarchy).
    auto fanPlace = fan->transform().position();
    card->transform().setPosition({fanPlace.x, fanPlace.y, 0});
    int cardTaps = 0;
    card->AddComponent<platform::ui::TapArea>()->onTapped.Add([&] { ++cardTaps; });
    card->SetActive(true);
    world.Tap(canvasPoint(fan->gameObject()));
    // One tap has one taker: the card counts it, and the fan under it keeps its id.
    EXPECT_EQ(cardTaps, 1);
    EXPECT_EQ(fan->id, 1);
}

}  // namespace
}  // namespace Varnel::Games
