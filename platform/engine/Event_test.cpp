/*
 * Checks the order, removal and re-entrancy rules of the multicast event by having handlers append
 * to a shared log and comparing the log after each raise.
 */
#include "platform/engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::engine;

namespace {
struct Listener {
    std::vector<std::string>* log;
    void OnScore(int points) { log->push_back("listener " + std::to_string(points)); }
};
}  // namespace

TEST(Event, HandlersRunInTheOrderAddedAndAddingTwiceCallsTwice) {
    Event<int> scored;
    std::vector<std::string> log;
    Listener listener{&log};
    scored.Add([&](int p) { log.push_back("first " + std::to_string(p)); });
    scored.Add(&listener, &Listener::OnScore);
    scored.Add(&listener, &Listener::OnScore);
    scored(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first 3", "listener 3", "listener 3"}));

    log.clear();
    // Takes away one of the two equal entries; the lambda and the other entry stay.
    scored.Remove(&listener, &Listener::OnScore);
    scored(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "listener 1"})) << "removing takes one";
    scored.Remove(&listener, &Listener::OnScore);
    scored.Remove(&listener, &Listener::OnScore);  // nothing left to remove
    // The lambda remains: it was added without an object, so removal by object and method cannot
    // match it.
    EXPECT_EQ(scored.Count(), 1u);
}

TEST(Event, AHandlerMayRemoveItselfOrOthersDuringARaise) {
    Event<> raised;
    std::vector<std::string> log;
    // Declared ahead and captured by reference, because a token is known only after its handler
    // was added. 0 matches no handler, as tokens start at 1.
    Event<>::Token self = 0, later = 0;
    self = raised.Add([&] {
        log.push_back("self");
        raised.Remove(self);
    });
    raised.Add([&] {
        log.push_back("remover");
        // "later" is already in this raise's snapshot; its removed mark is what keeps it from
        // running.
        raised.Remove(later);
        raised.Add([&] { log.push_back("added during raise"); });
    });
    later = raised.Add([&] { log.push_back("later"); });
    raised();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "remover"}))
        << "a removed handler does not run; one added runs from the next raise";
    log.clear();
    raised();
    // The remover adds another handler in this raise too, but that one would first run in a third.
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "added during raise"}));
}

TEST(Event, RemoveAllOfDropsAnObjectsHandlers) {
    Event<int> e;
    std::vector<std::string> log;
    // Both write to one log, so a handler of `a` left in place would show up as a second line.
    Listener a{&log}, b{&log};
    e.Add(&a, &Listener::OnScore);
    e.Add(&b, &Listener::OnScore);
    e.RemoveAllOf(&a);
    e(2);
    EXPECT_EQ(log, std::vector<std::string>{"listener 2"});
}
