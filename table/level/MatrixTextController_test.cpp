#include "table/level/MatrixTextController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/engine/testing/TestWorld.h"
#include "platform/render/TextRenderer.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

TEST(MatrixTextController, ComposeShowsTheNewestDigitFirst) {
    EXPECT_EQ(MatrixTextController::Compose({}), "");
    EXPECT_EQ(MatrixTextController::Compose({1, 0, 0}), "001");
    EXPECT_EQ(MatrixTextController::Compose({0, 1, 1, 0}), "0110");
    EXPECT_EQ(MatrixTextController::Compose({0, 0, 1}), "100");
}

// Thirteen zeros until the first update (0.1 s), then always thirteen digits, each update pushing
// the drawn digit in at the front.
TEST(MatrixTextController, ThirteenZerosThenARunningLine) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* object = world.CreateGameObject("Matrix");
    auto* text = object->AddComponent<platform::render::TextRenderer>();
    auto* matrix = object->AddComponent<MatrixTextController>();
    matrix->_text = text;
    world.RunFrames(1);
    EXPECT_EQ(text->text(), std::string(13, '0'));
    world.RunFor(0.05f);
    EXPECT_EQ(text->text(), std::string(13, '0'));

    std::string before = text->text();
    int updates = 0, ones = 0;
    while (world.clock().time() < 60) {
        world.RunFrames(1);
        if (text->text() == before && matrix->values.size() == 13) continue;
        ASSERT_EQ(text->text().size(), 13u);
        ASSERT_EQ(matrix->values.size(), 13u);
        // Shifted by one: the old line, less its oldest digit, follows the newest.
        if (text->text() != before) {
            EXPECT_EQ(text->text().substr(1), before.substr(0, 12));
            EXPECT_EQ(text->text()[0], matrix->values.back() ? '1' : '0');
            ones += text->text()[0] == '1';
            ++updates;
        }
        before = text->text();
    }
    // About five a second; digits that repeat the line are not seen as changes.
    EXPECT_GT(updates, 100);
    EXPECT_GT(ones, 30);
}

}  // namespace
}  // namespace Varnel::Games
