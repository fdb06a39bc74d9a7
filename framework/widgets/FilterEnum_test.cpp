/*
 * Tests the stripping of filter words and the search built on it, through a small subclass whose
 * names and words are plain fields. The search cases run from a table, each pairing words and a
 * comparison with the names expected back.
 */
#include "framework/widgets/FilterEnum.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {
// Returns whatever the test last stored, so one component can serve many cases.
struct Names : FilterEnum {
    std::vector<std::string> items, filters;
    std::vector<std::string> LoadEnum() override { return items; }
    std::vector<std::string> GetFilterString() override { return filters; }
};
}  // namespace

TEST(FilterEnum, NormalizeRemovesTheFilterCharacters) {
    TestWorld world;
    World::Scope scope(world);
    auto* f = world.CreateGameObject("f")->AddComponent<Names>();
    // The word "__" must come back empty and not vanish, or the words after it would move up one
    // place.
    EXPECT_EQ(f->NormalizeStringsFilter({"box_Mega", "-a b-", "__", "plain"}),
              (std::vector<std::string>{"boxMega", "ab", "", "plain"}));
}

TEST(FilterEnum, SearchInfo) {
    using C = FilterEnum::StringComparison;
    struct Case {
        std::vector<std::string> filters;
        C comparison;
        std::vector<std::string> expected;
    };
    // BoxDeck is the one name with a capital B, so it shows whether "box" was compared with or
    // without case.
    const std::vector<std::string> items = {"boxNormal", "boxGreat", "boxMega", "frontDeck", "BoxDeck"};
    const Case cases[] = {
        {{"box"}, C::Ordinal, {"boxNormal", "boxGreat", "boxMega"}},
        {{"box"}, C::OrdinalIgnoreCase, {"boxNormal", "boxGreat", "boxMega", "BoxDeck"}},
        {{"box", "zzz"}, C::Ordinal, {"boxNormal", "boxGreat", "boxMega"}},  // two filters: only the first
        {{"box", "deck", ""}, C::OrdinalIgnoreCase, {"BoxDeck"}},
        {{"box", "deck", "_"}, C::OrdinalIgnoreCase, {"BoxDeck"}},  // normalised to empty
        {{"box", "e", "Mega"}, C::Ordinal, {"boxMega"}},
        {{"box", "e", "mega"}, C::OrdinalIgnoreCase, {}},  // the third is always exact
        {{"front_deck"}, C::OrdinalIgnoreCase, {"frontDeck"}},
        {{}, C::Ordinal, items},
    };
    TestWorld world;
    World::Scope scope(world);
    auto* f = world.CreateGameObject("f")->AddComponent<Names>();
    f->items = items;
    for (auto& c : cases) {
        // SearchInfo asks for the words on each call, so replacing them here is enough.
        f->filters = c.filters;
        EXPECT_EQ(f->SearchInfo(c.comparison), c.expected) << testing::PrintToString(c.filters);
    }
}
