/*
 * Checks box contents against a scripted draw source that records the tickets of each draw. Some
 * tests call LootBox directly with a sink that only collects lines, so the profile stays as set up
 * during the whole box; others open boxes through the service, where grants do change the records.
 * A fallback number just below 1 makes a draw take its last ticket, which makes the expected lines
 * easy to derive from the ranges.
 */
#include "progression/rewards/LootBox.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/engine/Log.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using rewards_testing::RewardsFixture;
using Tickets = std::vector<std::pair<long long, double>>;

// One draw as the box made it: its first and last key, how many tickets, and the divisor of its
// decaying weights (read back from the weights; 0: a fixed table).
struct DrawSpec {
    // Both keys are tickets of the draw, so last is the exclusive upper bound minus one: the range
    // [4, 13) reads as 4, 12 and a count of 9.
    long long first, last;
    size_t count;
    double divisor;
};

void ExpectDraw(const Tickets& seen, const DrawSpec& spec) {
    // A failed ASSERT leaves only this helper, before front and back are read; the caller's loop
    // continues with the next draw.
    ASSERT_EQ(seen.size(), spec.count);
    EXPECT_EQ(seen.front().first, spec.first);
    EXPECT_EQ(seen.back().first, spec.last);
    if (spec.divisor > 0 && seen.size() > 1) {
        EXPECT_EQ(seen[0].second, 100);
        // A weight is the previous one divided by the divisor, plus 0.1. For 1.5 the second weight
        // is about 66.77; taking off 0.1 gives 66.67, and 100 / 66.67 returns 1.5. Only the first
        // two weights are checked.
        EXPECT_NEAR(seen[0].second / (seen[1].second - static_cast<double>(0.1f)), spec.divisor, 1e-9);
    }
}

// The key's share of the total weight, which is its probability. The tickets must not be empty, or
// the division gives NaN.
double Chance(const Tickets& seen, long long key) {
    double total = 0, of = 0;
    for (auto& [k, w] : seen) {
        total += w;
        if (k == key) of += w;
    }
    return of / total;
}

// A player who owns character 110 at level 10 and 120 at the top level, with no pieces of anything.
void OwnTwo(RewardsFixture& f) {
    // Start comes first, as the lines below use the profile. Character 110 needs no SetAvailable,
    // since the expected rows already have it as a receiver. Level 35 is past the limit of 34, so
    // 120 takes no points, and being owned it takes no pieces either.
    f.Start();
    f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 10;
    auto& top = f.profile->GetTruqueiro(RadivuririEnum::player120);
    top.SetAvailable(1);
    top.Level = 35;
}

// The draws and the grants are listed separately because they do not pair up: a line may take two
// draws, and the joker's avatar takes none.
struct BoxRow {
    Itens box;
    std::vector<DrawSpec> draws;
    std::vector<BoxGrant> grants;
};

constexpr long long k110 = 110, k190 = 190, kNone = 1001;

// Every box opened with the highest number each time, so each draw takes its last ticket: the
// draws in order with their ranges (upper bound excluded) and divisors, and the grants they give.
TEST(LootBoxTest, EachBoxDrawsItsContentsInOrder) {
    // With 120 at the top, 110 is the sole candidate, yet a draw is still made for it. A divisor
    // of 0 skips the weight check, as a single ticket has no second weight.
    const DrawSpec receiver{k110, k110, 1, 0};
    const DrawSpec pieceAmount{1, 9, 9, 1.3};
    // The odds table has fixed weights, so only its end keys and size are compared. The last
    // ticket is 190, which explains the 190 in the piece grants below.
    const DrawSpec odds{kNone, k190, 4, 0};
    // In the normal box both amounts precede both receivers, and the piece amount precedes the
    // odds. The joker box makes 17 draws for 10 grants: five amounts, five receivers, two draws
    // for each of three piece lines, and one for the coins. Nothing follows the coins, since that
    // box has no odds table.
    const std::vector<BoxRow> rows = {
        {Itens::boxNormal,
         {{4, 12, 9, 1.5}, {4, 12, 9, 1.5}, receiver, receiver, {15, 25, 11, 1.5}, pieceAmount, odds},
         {{Itens::smartPoints, 110, 12},
          {Itens::smartPoints, 110, 12},
          {Itens::coins, 0, 25},
          {Itens::puzzlePoints, 190, 9}}},
        {Itens::boxGreat,
         {{8, 30, 23, 1.4},
          {8, 30, 23, 1.4},
          {8, 30, 23, 1.4},
          receiver,
          receiver,
          receiver,
          {40, 110, 71, 1.5},
          pieceAmount,
          odds},
         {{Itens::smartPoints, 110, 30},
          {Itens::smartPoints, 110, 30},
          {Itens::smartPoints, 110, 30},
          {Itens::coins, 0, 110},
          {Itens::puzzlePoints, 190, 9}}},
        {Itens::boxMega,
         {{8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          receiver,
          receiver,
          receiver,
          receiver,
          receiver,
          {150, 250, 101, 1.1},
          pieceAmount,
          odds},
         {{Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::coins, 0, 250},
          {Itens::puzzlePoints, 190, 9}}},
        {Itens::boxCoringa,
         {{8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          {8, 70, 63, 1.2},
          receiver,
          receiver,
          receiver,
          receiver,
          receiver,
          {2, 21, 20, 1.5},
          {2, 3, 2, 1.4},
          {2, 6, 5, 1.5},
          {1, 3, 3, 1.4},
          {2, 6, 5, 1.5},
          {1, 3, 3, 1.3},
          {200, 499, 300, 1.0}},
         {{Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::smartPoints, 110, 70},
          {Itens::backgroundPuzzlePoints, 21, 3},
          {Itens::frontDeck, 6, 3},
          {Itens::backDeck, 6, 3},
          {Itens::avatarImage, 1000, 1},
          {Itens::coins, 0, 499}}},
        {Itens::boxDeck,
         {{2, 6, 5, 1.5}, {1, 7, 7, 1.4}, {2, 6, 5, 1.5}, {1, 4, 4, 1.3}},
         {{Itens::frontDeck, 6, 7}, {Itens::backDeck, 6, 4}}},
        {Itens::boxPuzzleLevel,
         {{2, 21, 20, 1.5}, {2, 3, 2, 1.4}, {2, 21, 20, 1.5}, {2, 3, 2, 1.4}},
         {{Itens::backgroundPuzzlePoints, 21, 3}, {Itens::backgroundPuzzlePoints, 21, 3}}},
        {Itens::boxPuzzlePlayer,
         {{170, 190, 3, 1.5}, {2, 3, 2, 1.4}, {170, 190, 3, 1.5}, {2, 3, 2, 1.4}},
         {{Itens::puzzlePoints, 190, 3}, {Itens::puzzlePoints, 190, 3}}},
        {Itens::coins, {}, {}},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(platform::engine::EnumToString(row.box));
        // A new fixture for each row keeps the recorded draws and the profile of one box out of
        // the next.
        RewardsFixture f;
        OwnTwo(f);
        f.draws->fallback = 0.99999999;
        std::vector<BoxGrant> granted;
        // The sink does not apply the grants, so the exclusions stay the same throughout the box;
        // this is why the level box names level 21 twice.
        LootBox(*f.profile, f.definitions, *f.draws).Open(row.box, [&](const BoxGrant& g) {
            granted.push_back(g);
        });
        EXPECT_EQ(granted, row.grants);
        // Must stop here on a mismatch, since the loop indexes both lists with the same counter.
        ASSERT_EQ(f.draws->seen.size(), row.draws.size());
        for (size_t i = 0; i < row.draws.size(); ++i) {
            SCOPED_TRACE("draw " + std::to_string(i));
            ExpectDraw(f.draws->seen[i], row.draws[i]);
        }
    }
}

TEST(LootBoxTest, TheOddsOfAmountsAndReceiversFollowTheirWeights) {
    RewardsFixture f;
    f.Start();
    // Together with 110 this makes three receivers, weighing 100, 66.77 and 44.61. Of their total
    // of 211.38 the shares are 0.473, 0.316 and 0.211.
    for (auto id : {RadivuririEnum::player120, RadivuririEnum::player130})
        f.profile->GetTruqueiro(id).SetAvailable(1);
    LootBox box(*f.profile, f.definitions, *f.draws);
    box.Open(Itens::boxNormal, {});
    auto& seen = f.draws->seen;
    ASSERT_GE(seen.size(), 5u);
    // The nine amounts from 4 to 12 weigh about 294 together, so the lowest has 100 / 294. Index 2
    // is the first receiver, after two amounts, and index 4 is the coins.
    EXPECT_NEAR(Chance(seen[0], 4), 0.3401, 5e-4);
    EXPECT_NEAR(Chance(seen[2], 110), 0.473, 5e-4);
    EXPECT_NEAR(Chance(seen[2], 120), 0.316, 5e-4);
    EXPECT_NEAR(Chance(seen[2], 130), 0.211, 5e-4);
    EXPECT_NEAR(Chance(seen[4], 15), 0.3345, 5e-4);
    EXPECT_NEAR(Chance(seen[4], 25), 0.0068, 5e-4);
    // Clearing restarts the indexes for the second box. Five amounts, five receivers and the
    // level's own draw take 0 to 10, so 11 is the level's piece amount.
    seen.clear();
    box.Open(Itens::boxCoringa, {});
    EXPECT_NEAR(Chance(seen[11], 2), 0.583, 5e-4);
    EXPECT_NEAR(Chance(seen[11], 3), 0.417, 5e-4);
    // With a divisor of 1.0 only the added 0.1 is left, so the weights rise from 100 to 129.9 over
    // 300 tickets, 34485 in all. The highest amount is therefore slightly likelier than the
    // lowest.
    EXPECT_NEAR(Chance(seen.back(), 200), 0.0029, 5e-5);
    EXPECT_NEAR(Chance(seen.back(), 499), 0.0038, 5e-5);
}

// What the player cannot use is left out of the draws.
TEST(LootBoxTest, DrawsLeaveOutWhatCannotBeUsed) {
    struct Case {
        const char* name;
        Itens box;
        std::function<void(RewardsFixture&)> setup;
        std::vector<BoxGrant> grants;
    };
    const Case cases[] = {
        {"every receiver at the top level: coins and perhaps pieces only",
         Itens::boxNormal,
         [](RewardsFixture& f) { f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 35; },
         {{Itens::coins, 0, 25}, {Itens::puzzlePoints, 190, 9}}},
        {"pieces the odds pick for an owned character are not given",
         Itens::boxNormal,
         [](RewardsFixture& f) {
             f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 35;
             f.profile->GetTruqueiro(RadivuririEnum::player190).SetAvailable(1);
             // Owning 190 would make it a receiver of smart points, so it is put past the limit
             // too, leaving only the coins.
             f.profile->GetTruqueiro(RadivuririEnum::player190).Level = 35;
         },
         {{Itens::coins, 0, 25}}},
        {"the joker's avatar only while not owned",
         Itens::boxCoringa,
         [](RewardsFixture& f) {
             // Every other step of the joker box is closed off in turn: receivers, avatar, front
             // decks, back decks and levels. Coins depend on no record, so they remain.
             f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 35;
             f.profile->GetAvatar(1000).SetAvailable();
             for (auto& d : f.definitions.frontDeckService.records())
                 f.profile->GetDeckFront(d.Deck).PuzzleAmount = d.ToUnlock;
             for (auto& d : f.definitions.backDeckService.records())
                 f.profile->GetDeckBack(d.Deck).PuzzleAmount = d.ToUnlock;
             for (auto& l : f.definitions.gameLevel.records())
                 f.profile->GetGameLevels(l.GameLevel).PuzzleAmount = l.PuzzleToUnlock;
         },
         {{Itens::coins, 0, 499}}},
        {"decks: never the first ones nor a complete one",
         Itens::boxDeck,
         [](RewardsFixture& f) {
             // Deck01 is excluded by rule and these four are complete, which leaves deck 2 as the
             // one front candidate. The back decks are untouched, so their last, 6, is drawn.
             for (auto id : {FrontCardEnum::Deck03, FrontCardEnum::Deck04, FrontCardEnum::Deck05,
                             FrontCardEnum::Deck06})
                 f.profile->GetDeckFront(id).PuzzleAmount = 999;
         },
         {{Itens::frontDeck, 2, 7}, {Itens::backDeck, 6, 4}}},
        {"every deck complete: nothing",
         Itens::boxDeck,
         [](RewardsFixture& f) {
             for (auto& d : f.definitions.frontDeckService.records())
                 f.profile->GetDeckFront(d.Deck).PuzzleAmount = d.ToUnlock;
             for (auto& d : f.definitions.backDeckService.records())
                 f.profile->GetDeckBack(d.Deck).PuzzleAmount = d.ToUnlock;
         },
         {}},
        {"character pieces: never an owned, complete or boxless one",
         Itens::boxPuzzlePlayer,
         [](RewardsFixture& f) {
             f.profile->GetTruqueiro(RadivuririEnum::player190).SetAvailable(1);
             // 120 pieces complete 180, and 190 is owned, so 170 is the only one left of the three
             // candidates. It comes twice because the sink does not add the pieces.
             f.profile->GetTruqueiro(RadivuririEnum::player180).PuzzleAmount = 120;
         },
         {{Itens::puzzlePoints, 170, 3}, {Itens::puzzlePoints, 170, 3}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsFixture f;
        f.Start();
        c.setup(f);
        f.draws->fallback = 0.99999999;
        std::vector<BoxGrant> granted;
        LootBox(*f.profile, f.definitions, *f.draws).Open(c.box, [&](const BoxGrant& g) {
            granted.push_back(g);
        });
        EXPECT_EQ(granted, c.grants);
    }
}

// The second pass of a level-piece box sees what the first gave: a level it completed is out.
TEST(LootBoxTest, TheSecondPassSeesTheFirstPassesPieces) {
    RewardsFixture f;
    f.Start();
    // BAR alone is left open, at 98. The highest draw gives 3 pieces, yet the stored total must be
    // 100 rather than 101, and with BAR complete the second pass adds no line.
    for (auto& l : f.definitions.gameLevel.records())
        f.profile->GetGameLevels(l.GameLevel).PuzzleAmount =
            l.GameLevel == GameLevel::BAR ? 98 : l.PuzzleToUnlock;
    f.Grant([&] { f.service->AddItem(Itens::boxPuzzleLevel, 0, 1, 0); });
    f.draws->fallback = 0.99999999;
    ASSERT_TRUE(f.service->OpenBox());
    f.Drain();
    ASSERT_EQ(f.service->lastOpened().size(), 1u);
    EXPECT_EQ(f.service->lastOpened()[0].idItem, static_cast<int>(GameLevel::BAR));
    EXPECT_EQ(f.Stored("GameLevels/2/PuzzleAmount"), 100);
}

// Opened through the service: the smart points of one character merge into one entry with their
// sum, the coins come with them, and the empty queue opens nothing.
TEST(LootBoxTest, ANormalBoxForAPlayerOwningOneCharacter) {
    RewardsFixture f;
    f.Start();
    f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 10;
    f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); });
    // The second number lands at 147 of 294, past the 100 of amount 4 and within the 66.77 of
    // amount 5. The order matters: both numbers go to the amounts because those are drawn before
    // the receivers.
    f.draws->next = {0.0,
                     0.5};  // the amounts 4 and 5 (100 of 294 is below the half); the lowest for the rest
    ASSERT_TRUE(f.service->OpenBox());
    auto& list = f.service->listRewards();
    // Two entries also mean that no pieces came: the lowest number takes the first ticket of the
    // odds, which gives none.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].itemName, Itens::smartPoints);
    // lastOpened keeps the box's separate lines, while listRewards holds the merged entry, so the
    // sum can be compared.
    EXPECT_EQ(list[0].amount, f.service->lastOpened()[0].amount + f.service->lastOpened()[1].amount);
    EXPECT_EQ(list[0].amount, 4 + 5);
    EXPECT_EQ(list[1].itemName, Itens::coins);
    EXPECT_EQ(list[1].amount, 15);
    f.Drain();
    EXPECT_FALSE(f.service->OpenBox());
}

TEST(LootBoxTest, ADeckBoxIsGivenEmptyOnlyWhenEveryDeckIsComplete) {
    RewardsFixture f;
    f.Start();
    LootBox box(*f.profile, f.definitions, *f.draws);
    EXPECT_EQ(box.BoxDeckAux(), 0);
    for (auto& d : f.definitions.frontDeckService.records())
        f.profile->GetDeckFront(d.Deck).PuzzleAmount = d.ToUnlock;
    // Completing one side is not enough: the aux turns to 1 only when front and back decks are
    // both exhausted.
    EXPECT_EQ(box.BoxDeckAux(), 0) << "back decks still lack pieces";
    for (auto& d : f.definitions.backDeckService.records())
        f.profile->GetDeckBack(d.Deck).PuzzleAmount = d.ToUnlock;
    EXPECT_EQ(box.BoxDeckAux(), 1);
    EXPECT_EQ(f.service->BoxDeckAux(), 1);
}

TEST(LootBoxTest, AnAmountDrawAskingForMoreThanItsRangeIsCut) {
    RewardsFixture f;
    f.Start();
    LootBox box(*f.profile, f.definitions, *f.draws);
    LogCapture log;
    // The range holds just 2 and 3, so the count of 5 is cut to 2; as drawn values are removed,
    // both must appear once.
    auto values = box.RandomValue(2, 4, 5, 1.4, true);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_TRUE(log.Contains("Count > Aux --> nao era pra acontecer isso!"));
    EXPECT_NE(values[0], values[1]);
    RadivuririEnum none{};
    // Excluding every value leaves no candidates, so the call returns before any draw is made and
    // resets the output to 0.
    EXPECT_FALSE(box.TryRandomEnum(platform::engine::EnumValues<RadivuririEnum>(), none));
    EXPECT_EQ(static_cast<int>(none), 0);
}

}  // namespace
