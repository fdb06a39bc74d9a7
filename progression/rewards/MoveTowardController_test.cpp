#include "progression/rewards/MoveTowardController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "progression/rewards/testing/RewardTesting.h"
#include "table/results/MoveTowardsLayout.h"

namespace progression {
namespace {
using platform::engine::Vector2;
using platform::ui::Label;
using platform::ui::RectTransform;
using rewards_testing::RewardsFixture;
using Varnel::Games::MoveTowardsLayout;

// A fly-in on a canvas of the records' world: a start, a counter at the end, and what the icons
// of each run would write (seen before the clean-up takes them).
struct FlyIn {
    explicit FlyIn(RewardsFixture& f) : f(f), scope(f.world()) {
        auto* canvas = f.world().CreateGameObject("Canvas")->AddComponent<platform::ui::Canvas>();
        canvas->UpdateLayout();
        start = Rect(&canvas->gameObject(), "Start", {-300, -500});
        end = Rect(&canvas->gameObject(), "End", {300, 800});
        counter = end->gameObject().AddComponent<Label>();
        fly = f.world().CreateGameObject("Fly", &canvas->gameObject())->AddComponent<MoveTowardController>();
        fly->endPos = end;
        fly->_textValue = counter;
        fly->OnFinishToward.Add([this] { ++finished; });
    }
    RectTransform* Rect(platform::engine::GameObject* parent, const char* name, Vector2 at) {
        auto* rect = f.world().CreateGameObject(name, parent)->AddComponent<RectTransform>();
        rect->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {100, 100});
        return rect;
    }
    // Runs frames until the animation ends, noting the icons' values.
    void Finish(float limit = 5) {
        f.backend.world.RunUntil(
            [&] {
                if (fly->objs.size() > values.size())
                    for (size_t i = values.size(); i < fly->objs.size(); ++i)
                        if (auto* icon = fly->objs[i].Get())
                            values.push_back(icon->GetComponent<MoveTowardsLayout>()->newValue());
                return !fly->runing;
            },
            limit);
    }
    // Values stepping by `step` from `from`, `count` of them.
    static std::vector<int> Steps(int from, int step, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(from + step * i);
        return out;
    }

    RewardsFixture& f;
    platform::engine::World::Scope scope;
    RectTransform *start, *end;
    Label* counter;
    MoveTowardController* fly;
    std::vector<int> values;
    int finished = 0;
};

// Credits inside a collect, then one icon per step (at most 31) from the balance before the
// credit; the counter ends on the balance.
TEST(MoveTowardControllerTest, ACurrencyFlyInCreditsThenCountsFromTheOldBalance) {
    struct Case {
        int value;
        std::vector<int> icons;
        int last;
    };
    const Case cases[] = {
        {100, FlyIn::Steps(20, 3, 31), 120},
        {7, FlyIn::Steps(20, 1, 8), 27},
        {30, FlyIn::Steps(20, 1, 31), 50},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        RewardsFixture f;
        f.Start();
        FlyIn run(f);
        auto price = RewardSource::Price(*f.profile, CurrenciesEnum::Beans, 4, "Shop/coins");
        ASSERT_TRUE(f.service->Collect(price, [&] {
            EXPECT_TRUE(
                run.fly->Instantiate(*f.service, c.value, CurrenciesEnum::Coins, run.start, Sound::None));
        }));
        EXPECT_EQ(run.counter->text(), "20") << "the balance before the credit";
        EXPECT_EQ(f.profile->Currencies()->Coins, c.last) << "credited at once";
        run.Finish();
        EXPECT_EQ(run.values, c.icons);
        EXPECT_EQ(run.counter->text(), std::to_string(c.last));
        EXPECT_EQ(run.finished, 1);
        EXPECT_TRUE(run.fly->objs.empty());
        EXPECT_EQ(f.Stored("Currencies/Coins"), c.last);
        EXPECT_EQ(f.Stored("Currencies/Beans"), 6) << "the price, in the same update";
    }
}

TEST(MoveTowardControllerTest, ACurrencyFlyInOutsideACollectIsRefused) {
    RewardsFixture f;
    f.Start();
    FlyIn run(f);
    platform::engine::LogCapture log;
    EXPECT_FALSE(run.fly->Instantiate(*f.service, 50, CurrenciesEnum::Coins, run.start, Sound::None));
    EXPECT_FALSE(run.fly->runing);
    EXPECT_EQ(f.profile->Currencies()->Coins, 20);
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
}

// A second currency fly-in stops the first and restarts the counter from the balance before its
// own credit; the finish comes once.
TEST(MoveTowardControllerTest, ASecondCreditRestartsTheCounter) {
    RewardsFixture f;
    f.Start();
    FlyIn run(f);
    f.Grant([&] { run.fly->Instantiate(*f.service, 100, CurrenciesEnum::Coins, run.start, Sound::None); });
    f.backend.world.RunFrames(5);
    f.Grant([&] { run.fly->Instantiate(*f.service, 7, CurrenciesEnum::Coins, run.start, Sound::None); });
    EXPECT_EQ(run.counter->text(), "120");
    EXPECT_EQ(run.fly->currentValue, 120);
    run.values.clear();
    run.Finish();
    EXPECT_EQ(run.counter->text(), "127");
    EXPECT_EQ(run.finished, 1);
}

// The trophy and piece variants credit nothing; the final counter is start + points, unless the
// controller last credited a currency, whose balance it then shows.
TEST(MoveTowardControllerTest, TheUncreditedVariantsEndOnStartPlusPoints) {
    struct Case {
        const char* name;
        int value, from;
        bool coinsBefore;
        std::vector<int> icons;
        std::string last;
    };
    const Case cases[] = {
        {"trophies", 50, 200, false, FlyIn::Steps(200, 1, 31), "250"},
        {"no points: one icon", 0, 200, false, {200}, "200"},
        {"negative points: no icon", -5, 10, false, {}, "5"},
        {"after a coin credit", 50, 200, true, FlyIn::Steps(200, 1, 31), "25"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsFixture f;
        f.Start();
        FlyIn run(f);
        if (c.coinsBefore) {
            f.Grant(
                [&] { run.fly->Instantiate(*f.service, 5, CurrenciesEnum::Coins, run.start, Sound::None); });
            run.Finish();
            run.values.clear();
            run.finished = 0;
        }
        run.fly->InstantiateTrophy(c.value, c.from, run.start, Sound::None);
        EXPECT_EQ(run.counter->text(), std::to_string(c.from));
        run.Finish();
        EXPECT_EQ(run.values, c.icons);
        EXPECT_EQ(run.counter->text(), c.last);
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(f.profile->Currencies()->Coins, c.coinsBefore ? 25 : 20);
    }
    RewardsFixture f;
    f.Start();
    FlyIn run(f);
    run.counter->setText("9");
    run.fly->currentValue = 9;
    run.fly->InstantiatePuzzles(run.start, Sound::None, nullptr, 3);
    EXPECT_EQ(run.counter->text(), "9") << "the counter stays where it was";
    run.Finish();
    EXPECT_EQ(run.values, FlyIn::Steps(9, 1, 4));
    EXPECT_EQ(run.counter->text(), "12");
}

// An icon of the stepped flight waits 0.5 s, then its k-th step covers (speed + 2k + 1) times the
// frame's duration, in canvas units, landing on the target.
TEST(MoveTowardControllerTest, AnIconWaitsThenStepsFasterEachTime) {
    RewardsFixture f;
    FlyIn run(f);
    auto* icon = run.Rect(&run.end->gameObject(), "Icon", {});
    const float dt = f.backend.world.frameDelta();
    // Two canvas units to the left of the target's centre, as StartMove places it.
    icon->setAnchoredPosition({-2, 0});
    auto* layout = icon->gameObject().AddComponent<MoveTowardsLayout>();
    layout->StartMove(run.counter, 42, run.end, nullptr, Sound::None, 1, MoveTowardsLayout::Flight::Stepped);
    auto distance = [&] {
        auto p = icon->anchoredPosition();
        return std::sqrt(p.x * p.x + p.y * p.y);
    };
    const float before = distance();
    f.backend.world.RunFor(0.45f);
    EXPECT_FLOAT_EQ(distance(), before) << "still waiting";
    f.backend.world.RunUntil([&] { return distance() < before; }, 1);
    float expected = before - (1 + 2 * 1 + 1) * dt;
    EXPECT_NEAR(distance(), expected, 1e-4);
    for (int k = 2; expected - (1 + 2 * k + 1) * dt > 0; ++k) {
        f.backend.world.RunFrames(1);
        expected -= (1 + 2 * k + 1) * dt;
        ASSERT_NEAR(distance(), expected, 1e-4) << "step " << k;
    }
    f.backend.world.RunFrames(1);
    f.backend.world.RunFrames(1);
    EXPECT_EQ(run.counter->text(), "42") << "landed";
}

}  // namespace
}  // namespace progression
