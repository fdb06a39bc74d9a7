/*
 * Checks the character figure in small simulated worlds, each built by a Figure with a hub, a
 * records service and one figure without pictures yet. Tests seat a record or show a menu
 * character, let simulated time run where it matters, and compare sprites, sorting orders,
 * rotation or rendered pixels. Most rules are held in tables of cases that sit on or just beside a
 * limit. The last two tests use the same world for separate sprite components.
 */
#include "table/seats/PlayerVisuals.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/hub/HubService.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "table/seats/PlayerParticleEffect.h"
#include "table/seats/PlayerVisualEffect.h"
#include "table/seats/SpriteObserver.h"
#include "table/seats/TrucoCharacter.h"

namespace {

using namespace Varnel::Games;
using platform::engine::GameObject;
using platform::engine::World;
using platform::engine::testing::TestWorld;

// Stands in for the player's records. Two answers can be set, the golden state and the equipped
// level, which are the two the aura rule reads; the rest return zero.
class Records : public HubService<IPlayerRecords> {
  public:
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
    bool TruqueiroGoldenOn() const override { return golden; }
    std::int32_t EquippedTruqueiroLevel() const override { return level; }
    // With these defaults the aura rule fails on both counts, so a test has to ask for the aura
    // explicitly.
    bool golden = false;
    int level = 1;
};

// A head controller whose every "SPEAK" restarts a long clip that reports its start.
const char* kCountingHead = R"({
  "parameters": {"triggers": ["SPEAK"]},
  "clips": {"Speak": {"length": 10, "events": [{"time": 0, "function": "Spoke", "string": ""}]}},
  "defaultState": "Idle_CLIP",
  "states": [{"name": "Idle_CLIP"}, {"name": "Speak_CLIP", "clip": "Speak"}],
  "transitions": [{"from": "*", "to": "Speak_CLIP", "trigger": "SPEAK", "canTransitionToSelf": true}]
})";

// Starts from the bot's record so that the remaining fields agree between two calls. The seating
// test relies on this when it compares whole records.
UserData Seated(int character, int skin) {
    UserData data = UserData::Bot();
    data.TruqueiroEquiped = character;
    data.RadivurirIkin = skin;
    return data;
}

// The world is declared before its scope, so it is built first and destroyed last. The raw
// pointers lead to objects living in that world and are good only as long as the Figure is.
struct Figure {
    explicit Figure(PlayerDiretory direction = PlayerDiretory::Front)
        : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        // ApplyGoldenAura finds the records through VNTools, so both components have to be in the
        // world before a menu character is shown.
        hub->AddComponent<VNTools>();
        records = hub->AddComponent<Records>();
        root = world.CreateGameObject("Seat");
        visuals = PlayerVisuals::Create(*root, direction);
    }
    // Counts the "SPEAK" triggers the head takes from now on.
    void CountSpeech() {
        // Replaces the head's controller, so it must come after Initialize, which would load the
        // character's own one over it.
        visuals->_animHead->SetController(platform::anim::ParseControllerText(kCountingHead, "Head"));
        // The handler holds a pointer to this Figure, which therefore must not be copied or moved
        // once counting has begun.
        platform::anim::AnimationEventReceivers::On(visuals->_animHead->gameObject(), "Spoke",
                                                    [this](const std::string&) { ++spoken; });
    }
    // Takes the orders with the base layer already added, keyed by part name, so that two figures
    // can be compared in one step.
    std::map<std::string, int, std::less<>> Orders() const {
        std::map<std::string, int, std::less<>> orders;
        for (auto [name, part] : visuals->Parts()) orders[std::string(name)] = part->sortingOrder;
        return orders;
    }
    // Reads the body root below the figure, the object SortParts turns; the figure's own object
    // keeps its rotation.
    float Yaw() const { return visuals->player->transform().localEulerAngles().y; }

    TestWorld world;
    World::Scope scope;
    Records* records;
    GameObject* root;
    PlayerVisuals* visuals;
    int spoken = 0;
};

// The expected paths are written out in full, so a changed enumerator name or folder pattern shows
// up here. The cases cover head and body as well as both views.
TEST(PlayerVisuals, ResourcePaths) {
    struct Case {
        std::string got, expected;
    } cases[] = {
        {PlayerVisuals::PartPath(110, 1, PlayerDiretory::Front, true, "_Head"),
         "Players/Player_110/Head_1/Front_Head"},
        {PlayerVisuals::PartPath(160, 2, PlayerDiretory::Back, false, "_Left_Feet"),
         "Players/Player_160/Body_2/Back_Left_Feet"},
        {PlayerVisuals::ControllerPath(120, PlayerDiretory::Front, true),
         "Players/Player_120/Animations/Front_HEAD"},
        {PlayerVisuals::ControllerPath(100, PlayerDiretory::Back, false),
         "Players/Player_100/Animations/Back_BODY"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Follows one record from seating to the finished figure, then seats another on the same objects
// to show that nothing of the first build piles up.
TEST(PlayerVisuals, SeatingAssemblesTheRecordsCharacter) {
    Figure f;
    f.visuals->Initialize(Seated(110, 1));
    EXPECT_EQ(f.visuals->playerID, 110);
    EXPECT_EQ(f.visuals->userData, Seated(110, 1));
    for (auto [name, part] : f.visuals->Parts()) {
        // The packaged characters have no add-ons: those parts show nothing.
        const bool addon = name.find("Item") != std::string_view::npos;
        // Comparing two truth values checks both directions: an add-on part must be empty, and any
        // other part must have a picture.
        EXPECT_EQ(part->sprite == nullptr, addon) << name;
    }
    ASSERT_EQ(f.visuals->_Mouths.size(), 2u);
    // A figure at rest shows entry 0, the closed mouth. The eyes below rest on entry 0 too, but
    // there that is the open state.
    EXPECT_EQ(f.visuals->_Mouth->sprite, f.visuals->_Mouths[0]);
    ASSERT_EQ(f.visuals->_EyesLeft.size(), 2u);
    EXPECT_EQ(f.visuals->_LeftEye->sprite, f.visuals->_EyesLeft[0]);
    EXPECT_EQ(f.visuals->_EyesRight.size(), 2u);
    EXPECT_NE(f.visuals->_animHead->controller(), nullptr);
    EXPECT_EQ(f.visuals->_animBody->currentStateName(), "Idle_CLIP");

    // Seated again: the state lists are rebuilt, not added to.
    f.visuals->Initialize(Seated(120, 1));
    // Without the clearing in AssembleSprites the lists would now hold four entries, with the
    // first character's sprites still in front.
    EXPECT_EQ(f.visuals->_Mouths.size(), 2u);
    EXPECT_EQ(f.visuals->_EyesRight.size(), 2u);
}

TEST(PlayerVisuals, SeenFromBehindOnlyTheBackPartsShow) {
    // The direction is given at creation, so it decides the mirrored layout as well as the set of
    // pictures that Initialize loads.
    Figure f(PlayerDiretory::Back);
    f.visuals->Initialize(Seated(110, 1));
    EXPECT_NE(f.visuals->_Head->sprite, nullptr);
    EXPECT_NE(f.visuals->_Torso->sprite, nullptr);
    // A face part without a back picture ends up null through the normal path: a failed load is
    // assigned like any other sprite.
    EXPECT_EQ(f.visuals->_Mouth->sprite, nullptr);
    EXPECT_EQ(f.visuals->_RightEye->sprite, nullptr);
    // No open mouth: the list holds the (missing) closed one only.
    EXPECT_EQ(f.visuals->_Mouths.size(), 1u);
    // From behind the figure's right arm is on the right.
    EXPECT_GT(f.visuals->_RightUpperArm->transform().localPosition().x, 0);
}

// Traces the fallback step by step. Skins 7 and 0 of character 110 do not exist, so its skin 1 is
// drawn; 999 and -5 have no pictures at all and become 100; 210 has its own and stays.
TEST(PlayerVisuals, PeerValuesWithoutPicturesFallBack) {
    struct Case {
        int character, skin;
        int drawn;
    } cases[] = {{110, 7, 110}, {110, 0, 110}, {999, 1, 100}, {-5, -1, 100}, {210, 1, 210}};
    for (const auto& c : cases) {
        // A new figure for each case, so a torso left from the case before cannot make the check
        // pass.
        Figure f;
        f.visuals->Initialize(Seated(c.character, c.skin));
        EXPECT_EQ(f.visuals->playerID, c.drawn) << c.character << "/" << c.skin;
        EXPECT_NE(f.visuals->_Torso->sprite, nullptr) << c.character << "/" << c.skin;
        // The record keeps the value that was asked for even when another character is drawn.
        EXPECT_EQ(f.visuals->userData.TruqueiroEquiped, c.character);
    }
}

// Samples both columns of the offset table for ordinary characters and for 160. "_LeftUpperArm"
// shows the difference: at the top 160 has its own 18 against 17, while at the bottom it shares
// the common 23.
TEST(PlayerVisuals, DepthByPlace) {
    struct Case {
        PlayerPosition place;
        int character;
        const char* part;
        int offset;
    } cases[] = {
        {PlayerPosition::TOP_SIDE_RIGHT, 110, "_Head", 17},
        {PlayerPosition::TOP_SIDE_RIGHT, 110, "_Torso", 16},
        {PlayerPosition::TOP_SIDE_RIGHT, 110, "_LeftUpperArm", 17},
        {PlayerPosition::TOP_SIDE_LEFT, 160, "_LeftUpperArm", 18},
        {PlayerPosition::TOP_SIDE_LEFT, 160, "_LeftHand", 20},
        {PlayerPosition::TOP_SIDE_RIGHT, 160, "_Head", 17},
        {PlayerPosition::TOP_SIDE_RIGHT, 120, "_RightFeet", 10},
        {PlayerPosition::BOTTOM_SIDE_RIGHT, 110, "_Head", 21},
        {PlayerPosition::BOTTOM_SIDE_RIGHT, 160, "_Head", 22},
        {PlayerPosition::BOTTOM_SIDE_LEFT, 160, "_RightEyebrow", 21},
        {PlayerPosition::BOTTOM_SIDE_LEFT, 160, "_LeftPupil", 24},
        {PlayerPosition::BOTTOM_SIDE_RIGHT, 160, "_LeftUpperArm", 23},
        {PlayerPosition::BOTTOM_SIDE_LEFT, 110, "_LeftHand", 23},
        {PlayerPosition::BOTTOM_SIDE_LEFT, 110, "_LeftLowerArm", 22},
        {PlayerPosition::BOTTOM_SIDE_RIGHT, 110, "_ItemHead02", 25},
        {PlayerPosition::BOTTOM_SIDE_RIGHT, 110, "_RightFeet", 13},
    };
    for (const auto& c : cases) {
        Figure f;
        // A negative base shows that offsets are added to the layer and do not replace it: the
        // head at a top place gives -30 + 17 = -13.
        f.visuals->baseLayer = -30;
        // The place is written straight into the field; Initialize sorts by it at its end, so it
        // has to be set before that call.
        f.visuals->position = c.place;
        f.visuals->Initialize(Seated(c.character, 1));
        EXPECT_EQ(f.Orders().at(c.part), -30 + c.offset)
            << platform::engine::EnumName(c.place) << " " << c.character << " " << c.part;
    }
}

// A left place differs from the right place of the same row by the turn alone. The orders of all
// parts are compared at once, so a single offset that depended on the side would fail the test.
TEST(PlayerVisuals, LeftPlacesAreTurnedAndSortedLikeTheirTwin) {
    struct Case {
        PlayerPosition place, twin;
        bool turned;
    } cases[] = {
        {PlayerPosition::BOTTOM_SIDE_RIGHT, PlayerPosition::BOTTOM_SIDE_RIGHT, false},
        {PlayerPosition::TOP_SIDE_RIGHT, PlayerPosition::TOP_SIDE_RIGHT, false},
        {PlayerPosition::TOP_SIDE_LEFT, PlayerPosition::TOP_SIDE_RIGHT, true},
        {PlayerPosition::BOTTOM_SIDE_LEFT, PlayerPosition::BOTTOM_SIDE_RIGHT, true},
    };
    for (const auto& c : cases) {
        Figure f, twin;
        f.visuals->position = c.place;
        f.visuals->Initialize(Seated(130, 1));
        twin.visuals->position = c.twin;
        twin.visuals->Initialize(Seated(130, 1));
        EXPECT_EQ(f.Yaw(), c.turned ? 180 : 0) << platform::engine::EnumName(c.place);
        // The torso itself is not turned; it inherits the mirroring from the body root above it.
        EXPECT_EQ(f.visuals->_Torso->transform().IsMirrored(), c.turned);
        EXPECT_EQ(f.Orders(), twin.Orders()) << platform::engine::EnumName(c.place);
    }
}

// A figure turned round on a left place is its right twin mirrored, but the number on its shirt
// reads the same: the shirt's pixels match the twin's.
TEST(PlayerVisuals, TheShirtNumberIsNeverMirrored) {
    // Renders one seated figure and returns the pixels around its shirt number. Figure and world
    // are gone when it returns, so the two pictures come from separate runs.
    auto shirt = [](PlayerPosition place) {
        Figure f;
        f.visuals->position = place;
        f.visuals->Initialize(Seated(130, 1));
        EXPECT_EQ(f.visuals->_shirtNumber->text(), "130");
        auto* camera = f.world.CreateGameObject("Camera")->AddComponent<platform::render::Camera>();
        camera->transform().setLocalPosition({0, 0, -10});
        // With a screen of 200 by 200 this gives 100 pixels to a unit. The number's area of 0.9 by
        // 0.4 units is then 90 by 40 pixels around the centre at 100, which are the loop bounds 55
        // to 145 and 80 to 120 below.
        camera->orthographicSize = 1;
        auto& renderer = f.world.Service<platform::render::Renderer>();
        renderer.SetScreenSize(200, 200);
        // One frame has to run first, so that there is a picture to read back.
        f.world.RunFrames(1);
        auto frame = renderer.ReadFrame();
        std::vector<platform::render::Pixel> pixels;
        // The middle of the shirt, where the number is: 0.9 by 0.4 units around the torso's centre.
        for (int y = 80; y < 120; ++y)
            for (int x = 55; x < 145; ++x) pixels.push_back(frame->GetPixel(x, y));
        return pixels;
    };
    const auto right = shirt(PlayerPosition::TOP_SIDE_RIGHT);
    int lit = 0;
    // Counts the nearly white pixels, with each colour channel above 230, because the number is
    // drawn in white.
    for (auto p : right) lit += p.r > 230 && p.g > 230 && p.b > 230;
    // Needed before the comparison below: two shirts without any number would match as well and
    // prove nothing.
    EXPECT_GT(lit, 30) << "the number is drawn";
    // "130" does not read the same in a mirror, so a mirrored number would change some of these
    // pixels.
    EXPECT_EQ(shirt(PlayerPosition::TOP_SIDE_LEFT), right);
}

// Moves a figure from a bottom right place into another parent and checks that it is sorted and
// turned for the top left, whatever place is stored on it.
TEST(PlayerVisuals, SetTransformParentSortsAsALeftTopPlace) {
    Figure f;
    f.visuals->position = PlayerPosition::BOTTOM_SIDE_RIGHT;
    f.visuals->UpdatePlayerShop(140, 1);
    // Odd values for position and scale, so that the reset to the slot's origin and to size 1 can
    // be seen.
    f.visuals->transform().setLocalPosition({3, 4, 0});
    f.visuals->transform().setLocalScale({2, 2, 1});
    auto* slot = f.world.CreateGameObject("DetailSlot");
    f.visuals->SetTransformParent(slot->transform(), 50);

    EXPECT_EQ(f.visuals->gameObject().parent(), slot);
    EXPECT_EQ(f.visuals->transform().localPosition(), (platform::engine::Vector3{0, 0, 0}));
    EXPECT_EQ(f.visuals->transform().localScale(), (platform::engine::Vector3{1, 1, 1}));
    EXPECT_EQ(f.visuals->baseLayer, 50);
    // The stored place survives the move; the top left applies to this sorting and is not written
    // to the field.
    EXPECT_EQ(f.visuals->position, PlayerPosition::BOTTOM_SIDE_RIGHT);
    EXPECT_EQ(f.Yaw(), 180);
    // The top column puts the head at 50 + 17 = 67; sorted by the stored bottom place it would be
    // at 71.
    EXPECT_EQ(f.Orders().at("_Head"), 50 + 17);
    EXPECT_EQ(f.Orders().at("_LeftUpperArm"), 50 + 17);
}

// The number of triggers is the count of whole i below twice the seconds, and a line lasts 0.4 s
// for each. So 1.5 s gives 3 triggers and 1.2 s, and even 0.1 s gives one full step.
TEST(PlayerVisuals, SpeakingMovesTheMouthForTheTimeGiven) {
    struct Case {
        float seconds;
        int triggers;
        float lasts;
    } cases[] = {{1.5f, 3, 1.2f}, {1.0f, 2, 0.8f}, {0.0f, 0, 0.0f}, {0.1f, 1, 0.4f}};
    for (const auto& c : cases) {
        Figure f;
        f.visuals->Initialize(Seated(110, 1));
        // Done after seating, which loads the character's own head controller.
        f.CountSpeech();
        auto closed = f.visuals->_Mouths[0], open = f.visuals->_Mouths[1];
        f.visuals->SpeakAnim(c.seconds);
        // A line of no length opens and closes the mouth at once.
        EXPECT_EQ(f.visuals->_Mouth->sprite, c.seconds > 0 ? open : closed) << c.seconds;
        if (c.lasts > 0) {
            // Stops 0.1 s before the line ends, for example at 1.1 s of 1.2 s, where the mouth
            // must still be open.
            f.world.RunFor(c.lasts - 0.1f);
            EXPECT_EQ(f.visuals->_Mouth->sprite, open) << c.seconds;
        }
        // Goes on to 0.1 s past the end, so the closing is caught within a narrow window.
        f.world.RunFor(0.2f);
        EXPECT_EQ(f.visuals->_Mouth->sprite, closed) << c.seconds;
        // One more second, so that a trigger fired after the line would be counted too.
        f.world.RunFor(1);
        EXPECT_EQ(f.spoken, c.triggers) << c.seconds;
    }
}

// The head's speaking clip shuts and opens the mouth while a line plays; a late event after the
// line does not leave it open.
TEST(PlayerVisuals, TheSpeakingClipMovesTheMouthOnlyDuringALine) {
    Figure f;
    f.visuals->Initialize(Seated(110, 1));
    auto closed = f.visuals->_Mouths[0], open = f.visuals->_Mouths[1];
    // No line is playing yet, so speaking_ is 0 and the event must be ignored.
    f.visuals->SpeakMouth("open");
    EXPECT_EQ(f.visuals->_Mouth->sprite, closed);
    f.visuals->SpeakAnim(1.0f);
    // The events are called by hand here, with no time passing, so each change of the mouth comes
    // from the call just before it.
    f.visuals->SpeakMouth("closed");
    EXPECT_EQ(f.visuals->_Mouth->sprite, closed);
    f.visuals->SpeakMouth("open");
    EXPECT_EQ(f.visuals->_Mouth->sprite, open);
    // A line of 1.0 fires two triggers and ends after 0.8 s, so one second is safely past it.
    f.world.RunFor(1.0f);
    EXPECT_EQ(f.visuals->_Mouth->sprite, closed);
    // Plays the late event: the count is back at 0, and the mouth has to stay shut.
    f.visuals->SpeakMouth("open");
    EXPECT_EQ(f.visuals->_Mouth->sprite, closed);
}

// The back view has a single mouth entry, so Speak leaves the sprite alone while the head is still
// triggered three times, as it is with two mouths.
TEST(PlayerVisuals, WithOneMouthOnlyTheTriggersRun) {
    Figure f(PlayerDiretory::Back);
    f.visuals->Initialize(Seated(110, 1));
    f.CountSpeech();
    auto shown = f.visuals->_Mouth->sprite;
    f.visuals->SpeakAnim(1.5f);
    // Half-way through the 1.2 s line, where an open mouth would show if one were set.
    f.world.RunFor(0.6f);
    EXPECT_EQ(f.visuals->_Mouth->sprite, shown);
    // Brings the total to 2.1 s, well past the end, so the final count of triggers is complete.
    f.world.RunFor(1.5f);
    EXPECT_EQ(f.spoken, 3);
    EXPECT_EQ(f.visuals->_Mouth->sprite, shown);
}

TEST(PlayerVisuals, CardGestureWaitsForTheIdleBodyAtMostAWhile) {
    // With the packaged body the trigger takes effect at the next update, so the idle body is seen
    // at once; a body without its controller never gets there and the wait gives up.
    for (bool controller : {true, false}) {
        Figure f;
        f.visuals->Initialize(Seated(110, 1));
        // Taken away after seating, because Initialize loads a controller. With none set, the body
        // cannot report the idle state.
        if (!controller) f.visuals->_animBody->SetController(nullptr);
        // Opened before the routine starts, so the message written on giving up is captured.
        platform::engine::LogCapture log;
        auto handle = f.visuals->StartRoutine(f.visuals->PlayCardAnim());
        if (controller) {
            EXPECT_FALSE(handle.IsRunning());
            // One update lets the trigger take hold. The routine has already ended by now, but the
            // gesture itself still plays and returns to idle.
            f.world.RunFrames(1);
            EXPECT_EQ(f.visuals->_animBody->currentStateName(), "PlayCard_CLIP");
            EXPECT_TRUE(
                f.world.RunUntil([&] { return f.visuals->_animBody->currentStateName() == "Idle_CLIP"; }, 5));
            continue;
        }
        // Checks both sides of the limit of 3 s: at 2.8 s the routine still waits, at 3.2 s it has
        // given up.
        f.world.RunFor(PlayerVisuals::kGestureLimit - 0.2f);
        EXPECT_TRUE(handle.IsRunning());
        f.world.RunFor(0.4f);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_TRUE(log.Contains("card gesture"));
    }
}

// Levels 34 and 35 stand on either side of kGoldenLevel. The last case has the level but not the
// golden state, so both conditions are shown to be needed.
TEST(PlayerVisuals, GoldenAuraFollowsThePlayersOwnCharacter) {
    struct Case {
        bool golden;
        int level;
        bool shown;
    } cases[] = {{true, 34, false}, {true, 35, true}, {true, 40, true}, {false, 35, false}};
    for (const auto& c : cases) {
        Figure f;
        f.records->golden = c.golden;
        f.records->level = c.level;
        // Any character shown on the menu: the rule looks at the equipped one's record.
        f.visuals->UpdatePlayerMenu(170, 1);
        ASSERT_NE(f.visuals->VisualEffect(), nullptr);
        EXPECT_EQ(f.visuals->VisualEffect()->IsShown(), c.shown) << c.golden << " " << c.level;
        EXPECT_EQ(f.visuals->playerID, 170);
        EXPECT_EQ(f.visuals->skin, 1);
    }
    // The shop and the table leave the aura as it is.
    Figure f;
    // These values would show the aura if either call below applied the rule, so a hidden aura
    // proves that neither does.
    f.records->golden = true;
    f.records->level = 35;
    f.visuals->UpdatePlayerShop(170, 1);
    f.visuals->Initialize(Seated(110, 1));
    EXPECT_FALSE(f.visuals->VisualEffect()->IsShown());
}

// Sets the fields by hand, the way the rebuild flag is meant to be used. The torso starts without
// a sprite, so finding one after a single frame shows that Update did the assembling, and the
// lowered flag shows that it will not repeat.
TEST(PlayerVisuals, RebuildRequestAssemblesOnTheNextFrame) {
    Figure f;
    f.visuals->playerID = 150;
    f.visuals->skin = 1;
    f.visuals->runPlayerConstruct = true;
    platform::engine::LogCapture log;
    f.world.RunFrames(1);
    EXPECT_FALSE(f.visuals->runPlayerConstruct);
    EXPECT_NE(f.visuals->_Torso->sprite, nullptr);
    EXPECT_TRUE(log.Contains("CONSTRUIU"));
}

// The table checks where the effect sits and how large it is for a character and place. The second
// half loads one on a real renderer and switches it on and off.
TEST(PlayerVisualEffect, PlacementAndFade) {
    struct Case {
        int id;
        PlayerPosition place;
        platform::engine::Vector2 at;
        float scale;
    } cases[] = {
        {180, PlayerPosition::TOP_SIDE_LEFT, {-0.2f, 6.5f}, 1.2f},
        {110, PlayerPosition::BOTTOM_SIDE_RIGHT, {0.5f, -3}, 1.8f},
        {100, PlayerPosition::TOP_SIDE_RIGHT, {-1, 5.8f}, 1.1f},
        {999, PlayerPosition::TOP_SIDE_RIGHT, {0, 0}, 1.1f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerVisualEffect::Placement(c.id, c.place).x, c.at.x) << c.id;
        EXPECT_EQ(PlayerVisualEffect::Placement(c.id, c.place).y, c.at.y) << c.id;
        EXPECT_EQ(PlayerVisualEffect::Scale(c.id, c.place), c.scale) << c.id;
    }

    // Needed for its world alone; the figure in it plays no part here.
    Figure f;
    auto* object = f.world.CreateGameObject("Effect");
    auto* renderer = object->AddComponent<platform::render::SpriteRenderer>();
    auto* effect = object->AddComponent<PlayerVisualEffect>();
    effect->Load(110, PlayerPosition::BOTTOM_SIDE_LEFT, 10);
    EXPECT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sortingOrder, 24);
    // Matches the height listed above for character 110 at the bottom right, which shows that Load
    // applies the placement to the transform.
    EXPECT_EQ(object->transform().localPosition().y, -3);
    // No frame runs between these calls and their checks, so showing and hiding have to take
    // effect at once.
    effect->Show();
    EXPECT_EQ(renderer->GetFloat("_Alpha"), 1);
    for (const char* keyword : PlayerVisualEffect::keywords) EXPECT_TRUE(effect->IsKeywordEnabled(keyword));
    effect->Hide();
    EXPECT_EQ(renderer->GetFloat("_Alpha"), 0);
    EXPECT_FALSE(effect->IsKeywordEnabled("FADE_ON"));

    // Without a renderer there is nothing to fade.
    auto* bare = f.world.CreateGameObject("Bare")->AddComponent<PlayerVisualEffect>();
    // The call must do nothing at all: a keyword enabled without a renderer would claim a fade
    // that cannot be seen.
    bare->Show();
    EXPECT_FALSE(bare->hasMat);
    EXPECT_FALSE(bare->IsKeywordEnabled("FADE_ON"));
}

// True selects entry 1 and false entry 0, so the order in which the sprites are listed carries the
// meaning.
TEST(SpriteObserver, SwitchesBetweenItsTwoSprites) {
    Figure f;
    auto* object = f.world.CreateGameObject("Observer");
    auto* observer = object->AddComponent<SpriteObserver>();
    observer->spriteRenderer = object->AddComponent<platform::render::SpriteRenderer>();
    // Two separately created sprites, so comparing pointers tells them apart although both are 2
    // by 2.
    observer->sprites = {platform::render::Sprite::Create(platform::render::Texture::Create(2, 2)),
                         platform::render::Sprite::Create(platform::render::Texture::Create(2, 2))};
    observer->AlertObservers(true);
    EXPECT_EQ(observer->spriteRenderer->sprite, observer->sprites[1]);
    // Going back to false after true shows that the switch works in both directions and does not
    // stick after the first call.
    observer->AlertObservers(false);
    EXPECT_EQ(observer->spriteRenderer->sprite, observer->sprites[0]);
}

}  // namespace
