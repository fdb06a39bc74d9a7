/*
 * Tests the crowd in a seeded world with enough places to judge the share taken, then each
 * member's face, depth and swaying speed. A second test covers the hat chosen for a face name and
 * the position stored for it.
 */
#include "table/level/CrowdBedindController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/anim/Animator.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "table/level/CrowdController.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// About eight places in ten are taken, each by a face of the list at its own depth; the taken ones
// sway at speeds redrawn between 0.5 and 1.9.
TEST(CrowdBedindController, MostPlacesTakenByFacesAtTheirDepth) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* crowd = world.CreateGameObject("CrowdBehind");
    auto* behind = crowd->AddComponent<CrowdBedindController>();
    for (int i = 0; i < 3; ++i)
        behind->crowds.push_back(
            platform::render::Sprite::Create(platform::render::Texture::Create(i + 1, 1)));
    // With 400 places at eight in ten, 320 are expected with a standard deviation of 8, so the
    // tolerance of 40 used below is five deviations.
    const int places = 400;
    for (int i = 0; i < places; ++i) {
        auto* member = world.CreateGameObject("Member", crowd);
        // The height of 2 is there to show later that placing a member in depth leaves y alone.
        member->transform().setLocalPosition({static_cast<float>(i), 2, 0});
        auto* c = member->AddComponent<CrowdController>();
        c->anim = member->AddComponent<platform::anim::Animator>();
        c->crowd = member->AddComponent<platform::render::SpriteRenderer>();
        // List order matters, since a member's index here decides its expected depth.
        behind->crowdsController.emplace_back(c);
    }
    // The first frame runs the crowd's Start, which fills the places.
    world.RunFrames(1);
    int shown = 0;
    for (int i = 0; i < places; ++i) {
        auto& member = *behind->crowdsController[static_cast<std::size_t>(i)];
        if (!member.gameObject().activeSelf()) {
            // An empty place is hidden without being given a face, so its sprite is still unset.
            EXPECT_FALSE(member.crowd->sprite);
            continue;
        }
        ++shown;
        // Sprites are shared pointers, so this asks for one of the very objects in the list, not a
        // lookalike.
        EXPECT_NE(std::find(behind->crowds.begin(), behind->crowds.end(), member.crowd->sprite),
                  behind->crowds.end());
        EXPECT_FLOAT_EQ(member.transform().localPosition().z, static_cast<float>(i) / 100);
        EXPECT_EQ(member.transform().localPosition().y, 2);
    }
    EXPECT_NEAR(shown, places * 8 / 10, 40);

    // Gives the members time to redraw their speeds before these are checked.
    world.RunFor(20);
    for (auto& member : behind->crowdsController) {
        if (!member->gameObject().activeSelf()) continue;
        float speed = member->anim->speed();
        EXPECT_GE(speed, 0.5f);
        EXPECT_LE(speed, 1.9f);
        // Speeds come in whole tenths: 1.3 passes, while 1.35 would give 13.5 against 14 and fail.
        EXPECT_FLOAT_EQ(speed * 10, std::round(speed * 10));
    }
}

TEST(CrowdController, HatsByFaceName) {
    struct Case {
        const char* name;
        int hat;
    };
    // Several faces share a hat: 02 and 03 both use 0, and 06 and 07 both use 4.
    for (auto c : {Case{"CrowdBehind01", 1}, Case{"CrowdBehind02", 0}, Case{"CrowdBehind03", 0},
                   Case{"CrowdBehind04", 2}, Case{"CrowdBehind05", 3}, Case{"CrowdBehind06", 4},
                   Case{"CrowdBehind07", 4}, Case{"", 4}})
        EXPECT_EQ(CrowdController::HatIndex(c.name), c.hat) << c.name;
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* c = world.CreateGameObject("Member")->AddComponent<CrowdController>();
    // Only this face's position is set, so the zeros expected for the other names show that it
    // does not leak to them.
    c->CrowdBehind04Hat = {1, 2, 0};
    EXPECT_EQ(c->PositionHat("CrowdBehind04").y, 2);
    EXPECT_EQ(c->PositionHat("CrowdBehind01").y, 0);
    EXPECT_EQ(c->PositionHat("Other").x, 0);
}

}  // namespace
}  // namespace Varnel::Games
