#include "table/cards/CardAnimationPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/testing/TestWorld.h"

namespace {
using namespace Varnel::Games;
using platform::engine::GameObject;
using platform::engine::Routine;
using platform::engine::testing::TestWorld;

// A clip that moves the object along x from 0 to 10 over `length` seconds.
CardClip Slide(const std::string& name, float length = 1) {
    auto clip = std::make_shared<platform::anim::Clip>();
    clip->name = name;
    clip->length = length;
    clip->curves.push_back({"", platform::anim::Channel::PositionX, {{0, 0}, {length, 10}}});
    return clip;
}

// Runs a routine the way the table does (owned by another object) and notes when it ended.
class Runner : public platform::engine::Component {
  public:
    double endedAt = -1;
    void Run(Routine routine) { StartRoutine(Wrap(std::move(routine))); }

  private:
    Routine Wrap(Routine routine) {
        co_await std::move(routine);
        endedAt = world().clock().time();
    }
};

class CardAnimationPlayerTest : public ::testing::Test {
  protected:
    CardAnimationPlayerTest() {
        card = world.CreateGameObject("Card");
        player = card->AddComponent<CardAnimationPlayer>();
        runner = world.CreateGameObject("Table")->AddComponent<Runner>();
    }
    float X() const { return card->transform().localPosition().x; }

    TestWorld world;
    platform::engine::World::Scope scope{world};
    GameObject* card = nullptr;
    CardAnimationPlayer* player = nullptr;
    Runner* runner = nullptr;
};

// A short duration cuts the motion where it is; a negative one waits for the whole clip. Either way
// the card keeps its pose after the routine.
TEST_F(CardAnimationPlayerTest, DurationCutsTheClipOrWaitsForAllOfIt) {
    struct Case {
        float duration;
        double endsAt;
        float x;
    };
    const float frame = world.frameDelta();
    for (const Case& c : {Case{0.1f, 0.1, 1.0f}, Case{-1.0f, 1.0, 10.0f}}) {
        SCOPED_TRACE(c.duration);
        card->transform().setLocalPosition({});
        runner->endedAt = -1;
        double start = world.clock().time();
        runner->Run(player->PlayClip(Slide("slide"), c.duration));
        ASSERT_TRUE(world.RunUntil([&] { return runner->endedAt >= 0; }, 5));
        EXPECT_NEAR(runner->endedAt - start, c.endsAt, frame * 1.5);
        EXPECT_NEAR(X(), c.x, 1e-4);
        EXPECT_FALSE(player->IsPlaying());
        float kept = X();
        world.RunFor(1);
        EXPECT_FLOAT_EQ(X(), kept);
    }
}

// The end of an earlier clip's wait does not stop the clip that replaced it.
TEST_F(CardAnimationPlayerTest, ALaterClipReplacesTheFirstAndOutlivesItsWait) {
    runner->Run(player->PlayClip(Slide("first"), 0.3f));
    world.RunFor(0.1f);
    auto* second = world.CreateGameObject("Table2")->AddComponent<Runner>();
    second->Run(player->PlayClip(Slide("second"), -1));
    EXPECT_EQ(player->Output()->clip()->name, "second");
    world.RunFor(0.4f);
    EXPECT_GE(runner->endedAt, 0);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(world.RunUntil([&] { return second->endedAt >= 0; }, 5));
    EXPECT_NEAR(X(), 10, 1e-4);
}

TEST_F(CardAnimationPlayerTest, DisablingTheCardStopsItsClip) {
    runner->Run(player->PlayClip(Slide("slide"), -1));
    world.RunFor(0.2f);
    float reached = X();
    card->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    card->SetActive(true);
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(X(), reached);
    EXPECT_FALSE(player->IsPlaying());
}

// Every kind and position is its own clip; SeekToEnd shows 99 % of it without playing; a kind
// without clips or a position outside the table plays nothing and leaves the card alone.
TEST_F(CardAnimationPlayerTest, ClipsAreFoundByKindAndPosition) {
    CardClipSet set{};
    for (auto kind : platform::engine::EnumValues<CardAnimation>())
        for (int i = 0; i < kTablePositions; ++i)
            if (kind != CardAnimation::THROW)
                set[static_cast<size_t>(kind)][static_cast<size_t>(i)] =
                    Slide(std::string(platform::engine::EnumName(kind)) + "/" + std::to_string(i));
    player->AssignClips(set);
    EXPECT_EQ(player->_playClips[2]->name, "PLAY/2");
    EXPECT_EQ(player->_player03Best[1]->name, "THROWBEST_P3/1");
    EXPECT_EQ(player->ClipFor(CardAnimation::HAND_P2, 3)->name, "HAND_P2/3");

    player->SeekToEnd(CardAnimation::SCREEN, 1);
    EXPECT_EQ(player->Output()->clip()->name, "SCREEN/1");
    EXPECT_NEAR(X(), 9.9f, 1e-4);
    EXPECT_FALSE(player->IsPlaying());

    struct Miss {
        CardAnimation kind;
        int index;
    };
    for (const Miss& m : {Miss{CardAnimation::PLAY, 4}, Miss{CardAnimation::PLAY, -1},
                          Miss{CardAnimation::THROW, 0}, Miss{static_cast<CardAnimation>(42), 0}}) {
        SCOPED_TRACE(m.index);
        runner->endedAt = -1;
        runner->Run(player->Play(m.kind, m.index, -1));
        EXPECT_GE(runner->endedAt, 0);
        player->SeekToEnd(m.kind, m.index);
        EXPECT_EQ(player->Output()->clip()->name, "SCREEN/1");
        EXPECT_NEAR(X(), 9.9f, 1e-4);
    }
}

}  // namespace
