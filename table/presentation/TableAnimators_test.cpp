/*
 * Fires triggers on two animator controllers read from the table's JSON data and checks that each
 * seat number from 1 to 4 leads to its own named state. No table is built: each test has one world
 * and one object with an Animator. That animator is kept from dealer to dealer, so a trigger meets
 * whatever state the previous dealer left.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

using platform::anim::Animator;
using platform::engine::testing::TestWorld;

// A file that can't be opened gives an empty string and no failure here.
std::string ReadAnim(const std::string& name) {
    std::ifstream in(std::string(TRUCO_SOURCE_DIR) + "/data/anim/Table/" + name + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every state the deal waits for is reached from whatever state the last hand left behind.
TEST(TableAnimators, DeckReachesEveryWaitedStateForEveryDealer) {
    TestWorld world;
    auto* animator = world.CreateGameObject("Deck")->AddComponent<Animator>();
    animator->SetController(platform::anim::ParseControllerText(ReadAnim("DeckOnTable"), "DeckOnTable"));
    auto reaches = [&](const std::string& state) {
        return world.RunUntil([&] { return animator->currentStateName() == state; }, 5);
    };
    // The second round lets dealer 1 follow dealer 4, starting from ReturnShuffleDeck_P4 instead
    // of the controller's first state.
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= 4; ++n) {
            const auto p = std::to_string(n);
            SCOPED_TRACE("dealer " + p);
            animator->SetTrigger("Player_" + p + "_Shuffle");
            EXPECT_TRUE(reaches("ShuffleDeck_IDDLE_P" + p));
            // It stays there while the cards go out.
            world.RunFor(1.5f);
            EXPECT_EQ(animator->currentStateName(), "ShuffleDeck_IDDLE_P" + p);
            // This trigger carries no seat number, so the current state alone decides which return
            // state follows.
            animator->SetTrigger("ReturnIddle");
            EXPECT_TRUE(reaches("ReturnShuffleDeck_P" + p));
        }
    }
}

TEST(TableAnimators, TurnedCardReachesItsPlaceForEveryDealer) {
    TestWorld world;
    auto* object = world.CreateGameObject("Manilha");
    auto* animator = object->AddComponent<Animator>();
    animator->SetController(
        platform::anim::ParseControllerText(ReadAnim("ManilhaOnTable"), "ManilhaOnTable"));
    for (int n = 1; n <= 4; ++n) {
        const auto p = std::to_string(n);
        SCOPED_TRACE("dealer " + p);
        object->SetActive(true);
        animator->SetTrigger("Sender_" + p);
        EXPECT_TRUE(world.RunUntil([&] { return animator->currentStateName() == "Send_P" + p; }, 5));
        // The hand's end puts it away; the next hand starts it from its hidden state.
        object->SetActive(false);
        // Lets a frame pass while hidden; otherwise the object would go off and on within one
        // frame.
        world.RunFrames(1);
    }
}

}  // namespace
}  // namespace Varnel::Games
