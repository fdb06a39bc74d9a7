/*
 * Runs tweens in a test world whose frames the tests advance themselves, then checks the values
 * delivered, the callbacks and how each tween ends. The fixture makes that world the current one,
 * which TweenFloat needs because it has no target to take a world from.
 */
#include "platform/anim/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::anim {
namespace {

using engine::GameObject;
using engine::testing::TestWorld;

class TweenTest : public ::testing::Test {
  protected:
    TestWorld world;
    // Declared after `world` because it refers to it; members are destroyed in reverse order, so
    // the scope goes first.
    engine::World::Scope scope{world};
};

TEST_F(TweenTest, FloatIsLinearByDefaultAndEndsExactlyOnItsEndValue) {
    std::vector<float> values;
    int completions = 0;
    auto tween = TweenFloat(1, 0, 1, [&](float v) { values.push_back(v); });
    tween->OnComplete([&] { ++completions; });
    world.RunFor(0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5f, 0.02f);
    // The value falls by 1 over 1 second, so each linear step equals the frame's own length.
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_NEAR(values[i - 1] - values[i], world.frameDelta(), 1e-4) << "equal steps: linear";
    ASSERT_TRUE(world.RunUntil([&] { return !tween->IsActive(); }, 2));
    EXPECT_EQ(values.back(), 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_NEAR(world.clock().time(), 1.0f, world.frameDelta() + 1e-4);
    // Further frames show that completion is not repeated.
    world.RunFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EasingShapesTheCurve) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // QuadIn is p squared and QuadOut its mirror, so 0.5 gives 0.25 and 0.75; CubicIn gives 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},  {Ease::QuadIn, 0.5f, 0.25f},   {Ease::QuadOut, 0.5f, 0.75f},
        {Ease::CubicIn, 0.5f, 0.125f}, {Ease::SineInOut, 0.5f, 0.5f}, {Ease::BackOut, 1.0f, 1.0f},
        {Ease::BounceOut, 0.0f, 0.0f},
    };
    for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.at), c.expected, 1e-4) << static_cast<int>(c.ease);

    float last = -1;
    auto tween = TweenFloat(0, 10, 1, [&](float v) { last = v; });
    tween->SetEase(Ease::QuadIn);
    world.RunFor(0.5f);
    // The expectation uses the tween's own elapsed time, so it holds whatever number of frames
    // were run. Near halfway the eased value is about 2.5 where a linear one would be 5, hence the
    // limit of 3 below.
    EXPECT_NEAR(last, 10 * Evaluate(Ease::QuadIn, tween->elapsed()), 1e-3);
    EXPECT_LT(last, 3.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        bool complete;
        float lastValue;
        int completions;
    };
    // In the first case -1 is only a filler: without completion the value is compared with `mid`,
    // the last one before the kill.
    for (auto c : {Case{false, -1, 0}, Case{true, 5, 1}}) {
        float last = -1;
        int completions = 0;
        auto tween = TweenFloat(0, 5, 1, [&](float v) { last = v; });
        tween->OnComplete([&] { ++completions; });
        world.RunFor(0.3f);
        float mid = last;
        tween->Kill(c.complete);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(last, c.complete ? c.lastValue : mid);
        EXPECT_EQ(completions, c.completions);
        world.RunFor(1);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(last, c.complete ? c.lastValue : mid) << "a killed tween no longer updates";
    }
}

TEST_F(TweenTest, TransformTweensStartFromTheCurrentValue) {
    GameObject* door = world.CreateGameObject("Door");
    door->transform().setLocalPosition({2, 1, 0});
    door->transform().setLocalScale({0, 0, 1});
    TweenLocalPositionY(*door, 3, 1);
    TweenLocalScale(*door, {1, 1, 1}, 0.5f);
    world.RunFor(0.5f);
    // Halfway from 1 to 3 is 2, while the scale tween, half as long, has already ended.
    EXPECT_NEAR(door->transform().localPosition().y, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(door->transform().localPosition().x, 2.0f) << "only y moves";
    EXPECT_FLOAT_EQ(door->transform().localScale().x, 1.0f);
    world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(door->transform().localPosition().y, 3.0f);
}

TEST_F(TweenTest, WidthGoesThroughTheSetterAndCompletes) {
    GameObject* bar = world.CreateGameObject("Bar");
    float width = 4;
    bool burned = false;
    // `width` is passed by value as the start, so the setter can overwrite it without shifting the
    // curve.
    TweenWidth(*bar, width, 0, 2, [&](float w) { width = w; })->OnComplete([&] { burned = true; });
    world.RunFor(1);
    EXPECT_NEAR(width, 2.0f, 0.05f);
    world.RunFor(1.1f);
    EXPECT_EQ(width, 0.0f);
    EXPECT_TRUE(burned);
}

TEST_F(TweenTest, KilledWithTheirTargetWithoutCompletion) {
    GameObject* icon = world.CreateGameObject("Icon");
    bool completed = false;
    int updates = 0;
    auto move = TweenLocalPosition(*icon, {10, 0, 0}, 1);
    move->OnComplete([&] { completed = true; });
    auto linked = TweenFloat(0, 1, 1, [&](float) { ++updates; });
    // This callback never touches the icon, so only the link to the target can end the tween.
    linked->SetTarget(icon);
    world.RunFor(0.2f);
    int before = updates;
    world.Destroy(icon);
    world.RunFor(1.5f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(linked->IsActive());
    // Leaves room for one update in the frame of the destruction.
    EXPECT_LE(updates, before + 1);
    EXPECT_EQ(AnimationSystem::Of(world).liveTweenCount(), 0);
}

TEST_F(TweenTest, KillTweensOfATargetAndUnscaledTime) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    TweenLocalPosition(*a, {1, 0, 0}, 1);
    TweenLocalPosition(*b, {1, 0, 0}, 1)->SetUnscaled();
    // No frame has run yet, so the kill alone takes x from 0 to 1.
    KillTweens(*a, true);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 1.0f) << "killed with completion: at its end";
    world.clock().setTimeScale(0);
    world.RunFrames(30);
    EXPECT_NEAR(b->transform().localPosition().x, 0.5f, 0.05f)
        << "unscaled tweens run while game time stands";
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float second = -1;
    TweenPtr other;
    // An empty update function is allowed; Step tests it before calling.
    auto first = TweenFloat(0, 1, 0.1f, nullptr);
    // Completion runs inside the first tween's Step, so the new tween is added while the system is
    // updating.
    first->OnComplete([&] { other = TweenFloat(0, 1, 0.1f, [&](float v) { second = v; }); });
    world.RunFor(0.5f);
    ASSERT_TRUE(other);
    EXPECT_EQ(second, 1.0f);

    TweenPtr self;
    int updates = 0;
    // `self` is captured by reference because it is assigned only after TweenFloat returns, which
    // is before the first update.
    self = TweenFloat(0, 1, 1, [&](float) {
        ++updates;
        self->Kill();
    });
    world.RunFor(0.5f);
    EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace platform::anim
