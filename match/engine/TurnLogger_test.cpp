/*
 * Checks the exact text, the file handling and the failure paths of TurnLogger. The fixture joins
 * a seven-card deal, a list of played deal indexes and a logger with a fixed clock, so that
 * entries can be compared literally. The tests outside the fixture deal with the file, the default
 * path and the real clock; only the default constructor needs a current world, while an explicit
 * path works without one.
 */
#include "match/engine/TurnLogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace Varnel::Games;
using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 1v1 hand of Paulista sujo: seat 0, seat 1, then the turned card.
struct HandFixture : ::testing::Test {
    // The order fixes the deal indexes: 0 to 2 belong to seat 0, 3 to 5 to seat 1, and 6 is the
    // turned card.
    std::vector<CardData> cards{{CardNumber::AS, CardSuit::SPADES},   {CardNumber::TWO, CardSuit::CUBS},
                                {CardNumber::FOUR, CardSuit::HEARTS}, {CardNumber::KING, CardSuit::DIAMONDS},
                                {CardNumber::SEVEN, CardSuit::CUBS},  {CardNumber::THREE, CardSuit::SPADES},
                                {CardNumber::SIX, CardSuit::HEARTS}};
    std::vector<std::int32_t> played;
    // The result holds spans into the two vectors, so take a new one after changing played:
    // push_back may move its storage.
    TurnLogHand Hand() const { return {cards, played}; }

    // Must stay above logger, whose initialiser reads the world's folder; members are built in
    // declaration order.
    TestWorld world;
    TurnLogger logger{world.persistentDataPath() / TurnLogger::FileName,
                      [] { return std::string("21:07:05"); }};
};

}  // namespace

TEST_F(HandFixture, EntriesOfAHand) {
    MoveInfo move{15, TrucoMode::PAULISTA_SUJO, cards[6], TurnPoints::NORMAL, false, true};
    logger.BeginPlayerMove(Hand(), 0, move);
    logger.EndPlayerMove(Hand(), 0, MoveAnswer(MoveAnswerId::PLAY, 1, false));
    // Marks seat 0's second card only after its end entry is written, so that entry lists TWO:CUBS
    // without USED and the later truco entries list it with the mark.
    played.push_back(1);
    logger.BeginPlayerMove(Hand(), 1, move);
    logger.EndPlayerMove(Hand(), 1, MoveAnswer(MoveAnswerId::TRUCO));
    logger.TrucoRequested(GameTeam::TEAM_2, TurnPoints::NORMAL);
    logger.TrucoRequestedForPlayer(
        Hand(), 0, TrucoInfo{TrucoMode::PAULISTA_SUJO, cards[6], TurnPoints::NORMAL, true, 15, 110});
    logger.TrucoRespondedForPlayer(Hand(), 0, TrucoAnswerId::ACCEPT);
    logger.TrucoResponded(TrucoAnswerId::ACCEPT);
    logger.Log("Recovering at point NEXT_MOVE");

    // Comparing the whole text pins the order, the separators and the trailing ", " too. Seat 1's
    // TRUCO answer plays nothing, so none of its cards is marked.
    EXPECT_EQ(logger.Content(),
              "\n\n21:07:05: 0 - BeginPlayerMove Points: NORMAL, CanCover: False, CanTruco: True\n"
              "Cartas: AS:SPADES, TWO:CUBS, FOUR:HEARTS, "
              "\n\n21:07:05: 0 - EndPlayerMove Id: PLAY, CardIndex: 1, Cover: False\n"
              "Cartas: AS:SPADES, TWO:CUBS, FOUR:HEARTS, "
              "\n\n21:07:05: 1 - BeginPlayerMove Points: NORMAL, CanCover: False, CanTruco: True\n"
              "Cartas: KING:DIAMONDS, SEVEN:CUBS, THREE:SPADES, "
              "\n\n21:07:05: 1 - EndPlayerMove Id: TRUCO, CardIndex: 0, Cover: False\n"
              "Cartas: KING:DIAMONDS, SEVEN:CUBS, THREE:SPADES, "
              "\n\n21:07:05: TEAM_2 pediu truco. Pontos=NORMAL"
              "\n\n21:07:05: 0 - TrucoRequestedForPlayer Points: NORMAL, CanRaise: True\n"
              "Cartas: AS:SPADES, TWO:CUBS - USED, FOUR:HEARTS, "
              "\n\n21:07:05: 0 - TrucoRespondedForPlayer ACCEPT\n"
              "Cartas: AS:SPADES, TWO:CUBS - USED, FOUR:HEARTS, "
              "\n\n21:07:05: Responderam ACCEPT"
              "\n\n21:07:05: Recovering at point NEXT_MOVE");
}

TEST_F(HandFixture, ACardPlayedFaceDownListsAsCoveredAndUsed) {
    // Imitates a covered play: the card is overwritten, but its deal index 3 stays in the played
    // list, so the slot still shows as used.
    cards[3] = CardData::Null;
    played = {1, 3};
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(Hand(), 1), "NONE:NONE - USED, SEVEN:CUBS, THREE:SPADES, ");
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(Hand(), 0), "AS:SPADES, TWO:CUBS - USED, FOUR:HEARTS, ");
    // The turned card is no seat's; a seat past the dealt cards lists what exists, nothing more.
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(Hand(), 2), "SIX:HEARTS, ");
    // Seat 3 would start at deal index 9, past the seven cards.
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(Hand(), 3), "");
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(Hand(), -1), "");
    EXPECT_EQ(TurnLogger::GetPlayerCardsInfo(TurnLogHand{}, 0), "");
}

TEST_F(HandFixture, EveryEntryGoesToTheEngineLogToo) {
    platform::engine::LogCapture log;
    logger.TrucoRequested(GameTeam::TEAM_1, TurnPoints::TRUCO);
    // A default MoveInfo prints as NORMAL with both permissions False, which the last check
    // expects.
    logger.BeginPlayerMove(Hand(), 1, MoveInfo{});
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Info), 2);
    EXPECT_TRUE(log.Contains("TEAM_1 pediu truco. Pontos=TRUCO"));
    EXPECT_TRUE(
        log.Contains("1 - BeginPlayerMove Points: NORMAL, CanCover: False, CanTruco: False\nCartas: "));
}

TEST(TurnLogger, SaveReplacesTheFileInThePersistentFolder) {
    TestWorld world;
    auto path = world.persistentDataPath() / "TurnLogger.log";
    {
        // The old text is longer than the new one, so a write without truncation would leave its
        // tail behind. The inner block closes this stream before the logger opens the same path.
        std::ofstream old(path);
        old << "the diary of an older match, much longer than the new one";
    }
    // Makes the test world the current one, which the default constructor below looks up.
    World::Scope scope(world);
    TurnLogger never;  // a device that was never master
    EXPECT_EQ(never.LoggerPath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));  // construction touches nothing
    // Saving with nothing logged still empties the old file.
    ASSERT_TRUE(never.Save());
    EXPECT_EQ(ReadFile(path), "");

    TurnLogger master(path, [] { return std::string("08:00:00"); });
    master.TrucoResponded(TrucoAnswerId::DECLINE);
    ASSERT_TRUE(master.Save());
    EXPECT_EQ(ReadFile(path), "\n\n08:00:00: Responderam DECLINE");
}

TEST(TurnLogger, AFailedWriteIsReportedAndHarmless) {
    TestWorld world;
    // An output stream creates a missing file but not a missing folder, so the later Save cannot
    // open its path.
    TurnLogger logger(world.persistentDataPath() / "missing-folder" / "TurnLogger.log");
    logger.Log("x");
    // The capture starts after the entry is logged, so it sees only what Save reports.
    platform::engine::LogCapture log;
    EXPECT_FALSE(logger.Save());
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Warning), 1);
}

TEST(TurnLogger, DefaultTimeIsTheLongLocalTimeAndAWorldIsNeededForTheDefaultPath) {
    EXPECT_TRUE(std::regex_match(TurnLogger::LocalLongTime(), std::regex(R"(\d\d:\d\d:\d\d)")));
    // The throw below depends on there being no current world, so a world left over from elsewhere
    // stops the test here with a clear cause.
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_THROW(TurnLogger{}, std::logic_error);
}
