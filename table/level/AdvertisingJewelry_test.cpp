/*
 * Tests the jewelry board's trigger table, then runs a jewelry board, a drink board and a mascot
 * together in one seeded world. The boards must reach the clip of their id, and the picture
 * routines are watched frame by frame for a minute to check how often they change and that each
 * list is used in full.
 */
#include "table/level/AdvertisingJewelry.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <set>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "table/level/AdvertisingDrink.h"
#include "table/level/AdvertisingMascot.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

TEST(AdvertisingJewelry, TriggerByScenerySecondAndBoard) {
    struct Case {
        int scenery, id;
        const char* trigger;
    };
    // Boards 1 and 3 both give "p4" in scenery 2; in the other sceneries the number passes
    // straight through, so board 2 in scenery 5 gives "p2".
    for (auto c : {Case{2, 1, "p4"}, Case{2, 3, "p4"}, Case{1, 1, "p1"}, Case{0, 3, "p3"}, Case{5, 2, "p2"}})
        EXPECT_EQ(AdvertisingJewelry::TriggerFor(c.scenery, c.id), c.trigger) << c.scenery << " " << c.id;
}

// Makes n separate sprites, each on its own texture, so that comparing pointers is enough to tell
// the pictures apart.
std::vector<std::shared_ptr<platform::render::Sprite>> Pictures(int n) {
    std::vector<std::shared_ptr<platform::render::Sprite>> out;
    for (int i = 0; i < n; ++i)
        out.push_back(platform::render::Sprite::Create(platform::render::Texture::Create(i + 1, 1)));
    return out;
}

// The boards play their clip when enabled; the jewel changes every 2 s, the mascot's mouth every
// half second, each to a picture of its own list.
TEST(AdvertisingJewelry, BoardsPlayTheirClipAndChangePictures) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    // Seeded before a board is enabled, because the first pictures are drawn on enabling.
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto controller = platform::assets::ControllerLoader().Load("Level/Board");
    // Both animators below share this controller, so the test stops here if it did not load.
    ASSERT_TRUE(controller);

    auto* jewelObject = world.CreateGameObject("Jewelry");
    jewelObject->SetActive(false);
    auto* jewelry = jewelObject->AddComponent<AdvertisingJewelry>();
    jewelry->anim = jewelObject->AddComponent<platform::anim::Animator>();
    jewelry->anim->SetController(controller);
    jewelry->Jewelry = jewelObject->AddComponent<platform::render::SpriteRenderer>();
    jewelry->newJewelry = Pictures(3);
    // The scenery stays at its default 0, so id 3 selects "p3".
    jewelry->id = 3;

    auto* drinkObject = world.CreateGameObject("Drink");
    drinkObject->SetActive(false);
    auto* drink = drinkObject->AddComponent<AdvertisingDrink>();
    drink->anim = drinkObject->AddComponent<platform::anim::Animator>();
    drink->anim->SetController(controller);
    drink->id = 2;

    auto* mascotObject = world.CreateGameObject("Mascot");
    mascotObject->SetActive(false);
    auto* mascot = mascotObject->AddComponent<AdvertisingMascot>();
    mascot->mouth = mascotObject->AddComponent<platform::render::SpriteRenderer>();
    mascot->newMouth = Pictures(3);

    jewelObject->SetActive(true);
    drinkObject->SetActive(true);
    mascotObject->SetActive(true);
    // Both pictures are set as soon as the boards are on.
    EXPECT_TRUE(jewelry->Jewelry->sprite);
    // No frame has run since the activation, so each routine must reach its first wait inside
    // SetActive.
    EXPECT_TRUE(mascot->mouth->sprite);
    // The triggers need frames to act: the states are checked only after these two.
    world.RunFrames(2);
    EXPECT_EQ(jewelry->anim->currentStateName(), "p3");
    EXPECT_EQ(drink->anim->currentStateName(), "p2");

    std::set<platform::render::Sprite*> jewels, mouths;
    int jewelChanges = 0, mouthChanges = 0;
    // The starting pictures are the baseline, so the first draws are not counted as changes.
    auto lastJewel = jewelry->Jewelry->sprite;
    auto lastMouth = mascot->mouth->sprite;
    // This is a minute on the world's clock: about 30 jewel draws at 2 s and 120 mouth draws at
    // 0.5 s.
    while (world.clock().time() < 60) {
        world.RunFrames(1);
        if (jewelry->Jewelry->sprite != lastJewel) ++jewelChanges;
        if (mascot->mouth->sprite != lastMouth) ++mouthChanges;
        lastJewel = jewelry->Jewelry->sprite;
        lastMouth = mascot->mouth->sprite;
        jewels.insert(lastJewel.get());
        mouths.insert(lastMouth.get());
    }
    EXPECT_EQ(jewels.size(), 3u);
    EXPECT_EQ(mouths.size(), 3u);
    // Draws may repeat a picture: at most one change per period.
    EXPECT_LE(jewelChanges, 31);
    // With three pictures a draw differs from the last one two times in three, so about 20 jewel
    // changes and 80 mouth changes are expected; the lower bounds sit well under that.
    EXPECT_GT(jewelChanges, 10);
    EXPECT_LE(mouthChanges, 121);
    EXPECT_GT(mouthChanges, 50);
}

}  // namespace
}  // namespace Varnel::Games
