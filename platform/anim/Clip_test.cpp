/*
 * Checks clips at three levels: parsing JSON into curves, posing objects at chosen times, and
 * playing through a ClipPlayer as the world's clock advances. The fixture builds a card with a
 * Face child and a clip that moves, scales and turns the card and fades the face. Colour goes
 * through a registered accessor, so a small test component can receive it without a renderer.
 * Expected numbers come from linear interpolation between the keys in kPlay.
 */
#include "platform/anim/Clip.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/anim/ClipPlayer.h"
#include "platform/anim/ColorAccess.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace platform::anim {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::testing::TestWorld;

// Stands in for whatever draws an object.
struct Tint : engine::Component {
    Color color = Color::White();
};

// Makes Tint known to the colour functions for as long as it lives. The reader returns nothing for
// an object without a Tint, and the writer returns whether it found one to write to.
class TintAccess {
  public:
    TintAccess() {
        id_ = RegisterColorAccessor({[](GameObject& o) -> std::optional<Color> {
                                         if (auto* t = o.GetComponent<Tint>()) return t->color;
                                         return std::nullopt;
                                     },
                                     [](GameObject& o, const Color& c) {
                                         auto* t = o.GetComponent<Tint>();
                                         if (t) t->color = c;
                                         return t != nullptr;
                                     }});
    }
    ~TintAccess() { UnregisterColorAccessor(id_); }

  private:
    int id_;
};

const char* kPlay = R"({
  "name": "PLAY_P1", "length": 1.0,
  "curves": [
    {"property": "position", "keys": [[0, [0, -2, 0]], [1, [1, 0, 0]]]},
    {"property": "scale", "keys": [[0, [0, 0, 1]], [0.5, [1.2, 1.2, 1]], [1, [1, 1, 1]]]},
    {"property": "rotation.z", "keys": [[0, 90], [1, 0]]},
    {"path": "Face", "property": "alpha", "keys": [[0, 0], [0.25, 1]]},
    {"path": "Missing/Child", "property": "position.x", "keys": [[0, 5]]}
  ]
})";

class ClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        card = world.CreateGameObject("Card");
        face = world.CreateGameObject("Face", card);
        face->AddComponent<Tint>();
        clip = std::make_shared<const Clip>(ParseClipText(kPlay));
    }
    // Declared before `world`, so it is destroyed after it and the accessor stays registered while
    // the objects go away.
    TintAccess access;
    TestWorld world;
    GameObject* card = nullptr;
    GameObject* face = nullptr;
    std::shared_ptr<const Clip> clip;
};

TEST_F(ClipTest, ParsesLengthAndSplitsVectorsIntoCurves) {
    EXPECT_EQ(clip->name, "PLAY_P1");
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    // Position and scale give three curves each; rotation.z, alpha and position.x give one each.
    // The curve for "Missing/Child" counts too, since paths are not looked up until the clip is
    // applied.
    EXPECT_EQ(clip->curves.size(), 3u + 3u + 1u + 1u + 1u);
}

TEST_F(ClipTest, SamplesInterpolateLinearlyAndClampOutsideTheClip) {
    struct Case {
        float time;
        Vector3 position;
        float scale;
        float rotation;
        float alpha;
    };
    // At 0.25 the scale is halfway to 1.2, so 0.6, and the rotation is 90 * 0.75 = 67.5. At 0.75
    // the scale is halfway from 1.2 back to 1, so 1.1. Alpha has its last key at 0.25 and holds 1
    // from there on. The times -1 and 5 give the first and last pose.
    const Case cases[] = {
        {-1.0f, {0, -2, 0}, 0.0f, 90.0f, 0.0f},          {0.0f, {0, -2, 0}, 0.0f, 90.0f, 0.0f},
        {0.25f, {0.25f, -1.5f, 0}, 0.6f, 67.5f, 1.0f},   {0.75f, {0.75f, -0.5f, 0}, 1.1f, 22.5f, 1.0f},
        {0.99f, {0.99f, -0.02f, 0}, 1.004f, 0.9f, 1.0f}, {5.0f, {1, 0, 0}, 1.0f, 0.0f, 1.0f},
    };
    for (auto& c : cases) {
        clip->Apply(*card, c.time);
        auto& t = card->transform();
        EXPECT_NEAR(t.localPosition().x, c.position.x, 1e-4) << c.time;
        EXPECT_NEAR(t.localPosition().y, c.position.y, 1e-4) << c.time;
        EXPECT_NEAR(t.localScale().x, c.scale, 1e-4) << c.time;
        EXPECT_FLOAT_EQ(t.localScale().z, 1.0f);
        EXPECT_NEAR(t.localEulerAngles().z, c.rotation, 1e-3) << c.time;
        EXPECT_NEAR(face->GetComponent<Tint>()->color.a, c.alpha, 1e-4) << c.time;
        EXPECT_FLOAT_EQ(face->GetComponent<Tint>()->color.r, 1.0f) << "other channels are kept";
    }
}

TEST_F(ClipTest, LoopingClipWraps) {
    Clip loop = ParseClipText(
        R"({"length": 2, "loop": true, "curves": [{"property": "position.x", "keys": [[0, 0], [2, 4]]}]})");
    // Time 5 wraps to 1 in a clip of length 2, and halfway from 0 to 4 is 2.
    loop.Apply(*card, 5.0f);
    EXPECT_NEAR(card->transform().localPosition().x, 2.0f, 1e-4);
}

TEST_F(ClipTest, PlayerAdvancesOnGameTimeAndStopsAtTheEnd) {
    auto* player = card->AddComponent<ClipPlayer>();
    player->Play(clip);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 0.0f) << "Play puts the first pose at once";
    EXPECT_TRUE(player->isPlaying());
    world.RunFor(0.5f);
    // The card's x runs from 0 to 1 in one second, so it equals the time played, give or take a
    // frame.
    EXPECT_NEAR(card->transform().localPosition().x, 0.5f, 0.02f);
    world.clock().setTimeScale(0);
    world.RunFrames(10);
    EXPECT_NEAR(card->transform().localPosition().x, 0.5f, 0.02f) << "game time stood still";
    world.clock().setTimeScale(1);
    ASSERT_TRUE(world.RunUntil([&] { return !player->isPlaying(); }, 2));
    EXPECT_FLOAT_EQ(card->transform().localPosition().x, 1.0f);
}

// Sample works on a stopped player, as the clip is kept, and it poses the object without starting
// playback again.
TEST_F(ClipTest, StopKeepsThePoseAndSampleSetsOne) {
    auto* player = card->AddComponent<ClipPlayer>();
    player->Play(clip);
    world.RunFor(0.25f);
    player->Stop();
    float x = card->transform().localPosition().x;
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(card->transform().localPosition().x, x);
    player->Sample(0.99f * clip->length);
    EXPECT_NEAR(card->transform().localPosition().x, 0.99f, 1e-4);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipTest, PlayerStopsWhenDisabledAndANewPlayReplacesTheClip) {
    auto* player = card->AddComponent<ClipPlayer>();
    player->Play(clip);
    card->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    card->SetActive(true);
    auto other = std::make_shared<const Clip>(
        ParseClipText(R"({"length": 1, "curves": [{"property": "position.y", "keys": [[0, 7], [1, 7]]}]})"));
    player->Play(clip);
    player->Play(other);
    world.RunFor(0.5f);
    // The first clip keeps y between -2 and 0, so 7 can come only from the second one, half a
    // second after both Play calls.
    EXPECT_FLOAT_EQ(card->transform().localPosition().y, 7.0f);
    EXPECT_EQ(player->clip(), other);
}

TEST_F(ClipTest, ColourReachesSpriteRenderers) {
    auto* sprite = world.CreateGameObject("Face", card)->AddComponent<render::SpriteRenderer>();
    // Two children are called Face at this point. Renaming the old one before Apply leaves the
    // sprite's object as the only match for the path.
    face->setName("Other");
    clip->Apply(*card, 0.1f);
    // Alpha rises from 0 to 1 in 0.25 seconds, so 0.1 seconds gives 0.4.
    EXPECT_NEAR(sprite->color.a, 0.4f, 1e-4);
}

// Covers wrong shapes, value counts, empty keys, negative times and wrong types. The numeric path
// fails inside the JSON library and must still come out as AnimDataError.
TEST(ClipParse, RejectsBadClips) {
    const char* bad[] = {
        R"([])",
        R"({"curves": [{"property": "scale", "keys": [[0, [1]]]}]})",
        R"({"curves": [{"property": "scale", "keys": [[0, [1, 1]], [1, [1, 1, 1]]]}]})",
        R"({"curves": [{"property": "alpha", "keys": []}]})",
        R"({"curves": [{"property": "alpha", "keys": [[-1, 0]]}]})",
        R"({"length": -1})",
        R"({"events": [{"time": 0.5}]})",
        R"({"loop": "yes"})",
        R"({"curves": [{"path": 3, "property": "alpha", "keys": [[0, 0]]}]})",
    };
    for (auto* text : bad) EXPECT_THROW(ParseClipText(text), AnimDataError) << text;
}

// The declared 0.1 is shorter than both the last key at 0.4 and the event at 0.7, so the event
// decides the length. The keys are given out of order on purpose.
TEST(ClipParse, LengthCoversTheLastKeyAndEvent) {
    Clip c = ParseClipText(R"({"length": 0.1, "events": [{"time": 0.7, "function": "F"}],
                               "curves": [{"property": "alpha", "keys": [[0.4, 1], [0.2, 0]]}]})");
    EXPECT_FLOAT_EQ(c.length, 0.7f);
    EXPECT_FLOAT_EQ(c.curves[0].keys[0].time, 0.2f) << "keys are sorted";
}

}  // namespace
}  // namespace platform::anim
