#include "progression/wheels/WheelSpinner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
using platform::engine::testing::TestWorld;
using platform::ui::RectTransform;

// A spinner with eight bare slots on a canvas.
template <class Spinner>
struct Wheel {
    Wheel() : scope(world) {
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        auto* object = world.CreateGameObject("Wheel", canvas);
        object->AddComponent<RectTransform>();
        object->SetActive(false);
        spinner = object->AddComponent<Spinner>();
        for (int k = 0; k < 8; ++k) {
            auto* slot =
                world.CreateGameObject("Slot" + std::to_string(k), object)->AddComponent<RectTransform>();
            spinner->items.push_back(slot);
        }
        spinner->onStopped = [this](int slot) { stopped.push_back(slot); };
        spinner->onFinished = [this](int slot) { finished.push_back(slot); };
        object->SetActive(true);
    }
    float Scale(int k) { return spinner->items[k].Get()->gameObject().transform().localScale().x; }
    TestWorld world;
    platform::engine::World::Scope scope;
    Spinner* spinner = nullptr;
    std::vector<int> stopped, finished;
};

// The bonus wheel's appear: every slot at scale 0, then back to 1 one by one, 0.1 s after its
// highlight and 0.25 s apart.
TEST(WheelSpinnerTest, TheBonusAppearShowsTheSlotsOneByOne) {
    Wheel<FortuneWheel> w;
    w.world.RunFrames(1);
    EXPECT_EQ(w.Scale(0), 0);
    EXPECT_EQ(w.Scale(7), 0);
    w.world.RunFor(0.15f);
    EXPECT_EQ(w.Scale(0), 1);
    EXPECT_EQ(w.Scale(1), 0);
    w.world.RunFor(0.35f);
    EXPECT_EQ(w.Scale(1), 1);
    EXPECT_EQ(w.Scale(2), 0);
    w.world.RunFor(2.5f);
    EXPECT_EQ(w.Scale(7), 1);
}

// A turn runs A / 50 s, ticks once per budget of degrees, marks every slot edge passing the
// pointer, stops on the rules' slot with the wheel resting on it, grows it, then finishes.
TEST(WheelSpinnerTest, ATurnTicksStopsOnItsSlotAndGrowsIt) {
    struct Case {
        float r0, angle;
        bool daily;
    };
    for (auto c : {Case{0, 500, true}, Case{200, 500, true}, Case{0, 719, false}, Case{200, 400, false}}) {
        SCOPED_TRACE(testing::Message() << c.r0 << " " << c.angle << " " << c.daily);
        Wheel<WheelSpinner> w;
        auto& s = *w.spinner;
        s.resetRotation = c.daily;
        s.angleToProduceSound = c.daily ? WheelRules::kDailyTickAngle : WheelRules::kBonusTickAngle;
        s.SetRotation(c.r0);
        const float z0 = c.daily ? 0 : c.r0;
        const int slot = WheelRules::SlotIndex(z0, c.angle, 8);
        EXPECT_EQ(s.SlotFor(c.angle), slot);
        ASSERT_TRUE(s.Spin(c.angle));
        EXPECT_FALSE(s.Spin(c.angle)) << "one turn at a time";
        w.world.RunFor(c.angle / 50 - 0.1f);
        EXPECT_TRUE(w.stopped.empty());
        w.world.RunFor(0.2f);
        ASSERT_EQ(w.stopped, std::vector<int>{slot});
        EXPECT_EQ(s.stoppedOn(), slot);
        EXPECT_NEAR(s.rotation(), WheelRules::Normalise(z0 + c.angle), 1e-3);
        // The budget restarts at each tick, so a frame's overshoot is lost: one tick per budget
        // plus at most one frame's turn.
        const float perFrame = s.rotationSpeed * w.world.frameDelta();
        EXPECT_LE(s.ticks(), c.angle / s.angleToProduceSound + 1);
        EXPECT_GE(s.ticks(), c.angle / (s.angleToProduceSound + perFrame) - 1);
        EXPECT_NEAR(s.titleHits(), std::floor((z0 + c.angle) / 45) - std::floor(z0 / 45), 1);
        // The slot under the pointer: at the top of the wheel.
        auto at = s.items[slot].Get()->anchoredPosition();
        EXPECT_NEAR(at.x, 0, s.radius * 0.4f);
        EXPECT_GT(at.y, s.radius * 0.9f);
        w.world.RunFor(0.3f);
        EXPECT_NEAR(w.Scale(slot), s.itemScaleAmount, 1e-4);
        EXPECT_EQ(w.Scale((slot + 1) % 8), 1);
        w.world.RunFor(s.finishDelay + 0.1f);
        EXPECT_EQ(w.finished, std::vector<int>{slot});
        EXPECT_FALSE(s.spinning());
    }
}

// Without slots there is nothing to turn.
TEST(WheelSpinnerTest, NoSlotsNoTurn) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* spinner = world.CreateGameObject("Wheel")->AddComponent<FortuneWheelReward>();
    EXPECT_EQ(spinner->SlotFor(400), -1);
    EXPECT_FALSE(spinner->Spin(400));
}

}  // namespace
