/*
 * Pairs each event of the component with the method that raises it and runs the same steps on
 * every pair. Handlers must be called in the order they were added, a removed handler must stay
 * silent, and raising an event without handlers must do nothing.
 */
#include "framework/settings/VNActionEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "platform/engine/testing/TestWorld.h"

using platform::engine::Event;
using platform::engine::testing::TestWorld;

TEST(VNActionEvents, EachRaiserCallsItsHandlersInOrder) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* go = world.CreateGameObject("VNTools");
    go->AddComponent<VNTools>();
    auto* events = go->AddComponent<VNActionEvents>();
    // No frame has run yet, so the component must already be registered once it has been added.
    ASSERT_EQ(VNTools::ActionEvents(), events);

    struct Case {
        const char* name;
        Event<> VNActionEvents::*event;
        void (VNActionEvents::*raise)();
    };
    // A raiser connected to the wrong event would leave its row's handlers uncalled. A new event
    // needs a row of its own here to be covered.
    const Case cases[] = {
        {"UpdateTopCurrency", &VNActionEvents::UpdateTopCurrency, &VNActionEvents::UpdateCurrencies},
        {"OnUpdateMission", &VNActionEvents::OnUpdateMission, &VNActionEvents::UpdateMissions},
        {"OnUpdateClub", &VNActionEvents::OnUpdateClub, &VNActionEvents::UpdateClub},
        {"OnUpdateDay", &VNActionEvents::OnUpdateDay, &VNActionEvents::UpdateDaily},
        {"OnUpdateGameMode", &VNActionEvents::OnUpdateGameMode, &VNActionEvents::UpdateGameMode},
        {"OnUpdateCharacterMainMenu", &VNActionEvents::OnUpdateCharacterMainMenu,
         &VNActionEvents::UpdateCharacterMainMenu},
    };
    std::vector<std::string> calls;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        (events->*c.raise)();  // no handler: nothing happens
        // Adding a handler returns the token that Remove needs. The second token is not kept,
        // because that handler stays.
        auto first = (events->*c.event).Add([&] { calls.push_back(std::string(c.name) + "/1"); });
        (events->*c.event).Add([&] { calls.push_back(std::string(c.name) + "/2"); });
        (events->*c.raise)();
        (events->*c.event).Remove(first);
        (events->*c.raise)();
        // The first raise calls both handlers, and the one after the removal calls only the
        // second, which makes three calls in all.
        EXPECT_EQ(calls, (std::vector<std::string>{std::string(c.name) + "/1", std::string(c.name) + "/2",
                                                   std::string(c.name) + "/2"}));
    }
}
