/*
 * Checks the lobby's rules and texts on plain values, with no connection and no screen. A helper
 * turns a short spec with defaults into a RoomInfo, so a test spells out little more than what
 * sets its room apart. The rooms go into a RoomCache or a RoomList, and the answers are compared
 * with literal results, often through tables of cases. Tests share no state, but inside the room
 * list tests each update builds on the one before, so the order of those steps matters.
 */
#include "menus/LobbyRules.h"

#include <gtest/gtest.h>

#include "menus/LobbyTexts.h"
#include "platform/render/RichText.h"
#include "platform/rooms/Value.h"

using namespace LobbyRules;
using platform::rooms::RoomInfo;
using platform::rooms::Value;
using Varnel::Games::PlayerLobbyStatus;
namespace T = LobbyTexts;

namespace {

// Tests fill this by position, as in {"d", TrucoMode::MINEIRO}, so the field order counts and a
// new field belongs at the end. A name alone gives a room that passes the filter of the first room
// list test.
struct RoomSpec {
    const char* name;
    TrucoMode variant = TrucoMode::MINEIRO;
    GameMode mode = GameMode::TROFEU;
    TeamMode team = TeamMode::X1;
    bool bestOfThree = false;
    PlayerLobbyStatus status = PlayerLobbyStatus::WAITING;
    int players = 1;
    bool isPrivate = false;
};

// The enum choices are stored as 16-bit integers and best-of-three as a bool. Visibility and
// removal keep RoomInfo's own defaults; a test that needs them sets them on the returned copy.
RoomInfo Room(const RoomSpec& s) {
    RoomInfo r;
    r.name = s.name;
    r.playerCount = s.players;
    r.maxPlayers = static_cast<std::uint8_t>(2 * static_cast<int>(s.team));
    r.isPrivate = s.isPrivate;
    r.customProperties = {{"TrucoMode", Value(static_cast<std::int16_t>(s.variant))},
                          {"GameMode", Value(static_cast<std::int16_t>(s.mode))},
                          {"TeamSize", Value(static_cast<std::int16_t>(s.team))},
                          {"IsBestOfThree", Value(s.bestOfThree)},
                          {"GameRunning", Value(static_cast<std::int16_t>(s.status))}};
    return r;
}

// Keeps the order of the rows, because the tests check the sorting as well as which rooms are
// listed.
std::vector<std::string> Names(const RoomList& list) {
    std::vector<std::string> out;
    for (const auto* r : list.Rows()) out.push_back(r->name);
    return out;
}

}  // namespace

// Non-digits are dropped and the remaining digits joined before the cut: " 7x8" becomes "78", "-5"
// becomes "5" and "12345" becomes "1234". The Arabic digit goes too, so just ASCII digits count.
// An empty text is worth 0.
TEST(LobbyStake, TheFieldKeepsAtMostFourDigitsAndNothingElse) {
    struct Case {
        const char* typed;
        const char* kept;
        std::int32_t amount;
    } cases[] = {
        {"", "", 0},   {"-5", "5", 5},     {"abc", "", 0}, {"12345", "1234", 1234}, {"1500", "1500", 1500},
        {"0", "0", 0}, {" 7x8", "78", 78}, {"٣", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FilterStakeText(c.typed), c.kept);
        EXPECT_EQ(StakeAmount(FilterStakeText(c.typed)), c.amount);
    }
    // Raw text that slipped past the field never reads as a negative or huge stake.
    EXPECT_EQ(StakeAmount("-5"), 0);
    EXPECT_EQ(StakeAmount("abc"), 0);
    // Too big for 32 bits, and read as 0 instead of wrapping round.
    EXPECT_EQ(StakeAmount("99999999999"), 0);
}

// The balance is compared before the cap: 1500 coins with 500 in hand disables creation and offers
// no replacement, though 1500 is over the cap. With 2000 in hand it is enabled and cut to 1000.
// Beans are cut to 500, so 501 already gets a replacement, while exactly 1000 coins does not.
TEST(LobbyStake, TheBalanceDisablesCreationAndAnAffordableStakeIsCapped) {
    struct Case {
        const char* text;
        std::int32_t currency, balance;
        bool enabled;
        // Empty means the text stays as typed, which differs from replacing it with an empty
        // string.
        std::optional<std::string> replaced;
    } cases[] = {
        {"1500", kCoins, 2000, true, "1000"}, {"300", kCoins, 200, false, {}},
        {"1500", kCoins, 500, false, {}},     {"1000", kCoins, 1000, true, {}},
        {"600", kBeans, 800, true, "500"},    {"501", kBeans, 600, true, "500"},
        {"10", kBeans, 9, false, {}},         {"", kCoins, 0, true, {}},
        {"abc", kBeans, 0, true, {}},         {"-5", kCoins, 0, true, {}},
        {"9999", kNoStake, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " currency " + std::to_string(c.currency));
        auto check = CheckStake(c.text, c.currency, c.balance);
        EXPECT_EQ(check.createEnabled, c.enabled);
        EXPECT_EQ(check.replaceWith, c.replaced);
        // The cap's own text passes the check unchanged.
        if (check.replaceWith) {
            EXPECT_FALSE(CheckStake(*check.replaceWith, c.currency, c.balance).replaceWith);
        }
    }
    EXPECT_FALSE(BetButtonEnabled(0));
    EXPECT_TRUE(BetButtonEnabled(1));
}

TEST(LobbyStake, AJoinRefusesByTheRoomsCurrency) {
    EXPECT_EQ(StakeRefusal(kBeans, 10, 9), T::kNoBeans);
    EXPECT_EQ(StakeRefusal(kCoins, 10, 9), T::kNoCoins);
    // A balance equal to the stake is enough; without a stake currency even a zero balance passes.
    EXPECT_FALSE(StakeRefusal(kCoins, 10, 10));
    EXPECT_FALSE(StakeRefusal(kNoStake, 10, 0));
}

TEST(LobbyTexts, HeaderTitleOnlineCountAndOthersText) {
    EXPECT_EQ(HeaderModeGame(GameMode::TROFEU, TrucoMode::MINEIRO),
              "SALAS - Truco : MINEIRO - Modo : Caminho do Troféu");
    // Values without a name leave their slot blank while the fixed words stay.
    EXPECT_EQ(HeaderModeGame(GameMode::BOSS, TrucoMode::NONE), "SALAS - Truco :  - Modo : ");
    EXPECT_EQ(ModeTitle(TrucoMode::MINEIRO), "Truco MINEIRO");
    EXPECT_EQ(OnlineText(7), "7 Online");

    RoomCache cache;
    for (auto r : {Room({"a", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, false,
                         PlayerLobbyStatus::WAITING, 2}),
                   Room({"b", TrucoMode::MINEIRO, GameMode::BLACKOUT, TeamMode::X2, false,
                         PlayerLobbyStatus::PLAYING, 3}),
                   Room({"c", TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1, false,
                         PlayerLobbyStatus::WAITING, 1})})
        cache[r.name] = r;
    auto hidden = Room({"d", TrucoMode::MINEIRO});
    hidden.isVisible = false;
    hidden.playerCount = 5;
    cache["d"] = hidden;
    // 2 players from "a" plus 3 from "b": game mode and a running match make no difference. "c" is
    // another variant, and the 5 in "d" are left out because that room is hidden.
    EXPECT_EQ(OnlineCount(cache, TrucoMode::MINEIRO), 5);

    // Cut to 20 characters first, so an escape is never cut in half.
    EXPECT_EQ(ShownText("<b>Zé</b> que tem um nome bem comprido"),
              platform::render::EscapeRichText("<b>Zé</b> que tem um"));
    // Accented letters pass unchanged. The cut above counts characters and not bytes: the tagged
    // name takes 9 and " que tem um" 11, which makes 20 although "é" is two bytes.
    EXPECT_EQ(ShownText("ação"), "ação");
}

TEST(LobbyConnection, OnlyAskedForDisconnectsEndTheReconnection) {
    using platform::rooms::DisconnectCause;
    EXPECT_EQ(OnDisconnect(DisconnectCause::ClientRequest), DisconnectReaction::Nothing);
    // A failed connection attempt just tries again; the causes below also close the message.
    EXPECT_EQ(OnDisconnect(DisconnectCause::ExceptionOnConnect), DisconnectReaction::Reconnect);
    for (auto cause :
         {DisconnectCause::Exception, DisconnectCause::ServerTimeout, DisconnectCause::DisconnectByServer})
        EXPECT_EQ(OnDisconnect(cause), DisconnectReaction::ReconnectAndCloseMessage);
}

TEST(LobbyRoomName, ATakenNameIsDrawnAgainAndAFullCacheGivesUp) {
    RoomCache cache;
    cache["1000000"] = Room({"1000000"});
    std::vector<std::int32_t> draws = {1000000, 1234567};
    std::size_t next = 0;
    // Stands in for the random source and checks that the range asked for gives seven digits. The
    // first draw is taken, the second free. The modulo keeps extra draws inside the list.
    auto scripted = [&](std::int32_t lo, std::int32_t hi) {
        EXPECT_EQ(lo, 1000000);
        EXPECT_EQ(hi, 9999999);
        return draws[next++ % draws.size()];
    };
    EXPECT_EQ(UniqueRoomName(cache, scripted), "1234567");
    int calls = 0;
    // This source can only repeat the taken name, so the search has to stop by itself and return
    // nothing after kRoomNameDraws tries.
    EXPECT_FALSE(UniqueRoomName(cache, [&](std::int32_t, std::int32_t) {
        ++calls;
        return 1000000;
    }));
    EXPECT_EQ(calls, kRoomNameDraws);
}

TEST(LobbyPrivateRoom, NameIgnoresCaseAndAPrivateRoomNeedsAPassword) {
    RoomCache cache;
    auto open = Room({"Mesa"});
    auto closed = Room({"Segredo"});
    closed.isPrivate = true;
    cache[open.name] = open;
    cache[closed.name] = closed;
    // Pointers are compared, so the result must be the cache's own entry and not a copy. The
    // fixture stores no password, and "x" still finds the room: here it is enough that one was
    // typed.
    EXPECT_EQ(FindPrivateRoom(cache, "sEGREDO", "x"), &cache.at("Segredo"));
    EXPECT_EQ(FindPrivateRoom(cache, "segredo", ""), nullptr);
    EXPECT_EQ(FindPrivateRoom(cache, "MESA", ""), &cache.at("Mesa"));
    EXPECT_EQ(FindPrivateRoom(cache, "", ""), nullptr);
    EXPECT_EQ(PrivateJoinErrorText(32707), T::kPrivateNotFound);
    EXPECT_EQ(PrivateJoinErrorText(32710), T::kPrivateRateLimited);
    EXPECT_EQ(PrivateJoinErrorText(32765), T::kPrivateJoinError);
}

TEST(LobbyRoomList, FiltersPrivateAndStartedRoomsAndOrdersFullRoomsLast) {
    RoomList list;
    // The last value is the filter-off switch; with it false, variant, mode, team size and
    // best-of-three must all match.
    list.Setup({TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, 1, false});
    list.UpdateRoomList({
        Room({"full", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, false, PlayerLobbyStatus::WAITING,
              2}),
        Room({"open1"}),
        Room({"secret", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, false, PlayerLobbyStatus::WAITING,
              1, true}),
        Room({"sujo", TrucoMode::PAULISTA_SUJO}),
        Room({"pairs", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X2}),
        Room({"bo3", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, true}),
        Room({"blackout", TrucoMode::MINEIRO, GameMode::BLACKOUT}),
        Room({"open2", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, false,
              PlayerLobbyStatus::SEARCHING}),
    });
    // Among rooms with a free seat the later one in the update comes first, so "open2" precedes
    // "open1". "full" arrived first and still ends up last.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"open2", "open1", "full"}));
    EXPECT_EQ(list.GetAvailableRoom(TrucoMode::MINEIRO)->name, "full");
    EXPECT_EQ(list.GetAvailableRoom(TrucoMode::PAULISTA_SUJO), nullptr);

    // A room counting down loses its row; one that leaves the list is forgotten everywhere.
    list.UpdateRoomList({Room(
        {"open1", TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, false, PlayerLobbyStatus::COUTNDOWN})});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"open2", "full"}));
    auto gone = Room({"full"});
    gone.removedFromList = true;
    list.UpdateRoomList({gone});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"open2"}));
    EXPECT_EQ(list.SearchRoom("full"), nullptr);
}

TEST(LobbyRoomList, FilterOffListsEveryVariantOfTheModeAndRemoveDropsDuplicates) {
    RoomList list;
    list.Setup({TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1, 1, true});
    list.UpdateRoomList({Room({"sujo", TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X2, true}),
                         Room({"blackout", TrucoMode::MINEIRO, GameMode::BLACKOUT}),
                         Room({"limpo", TrucoMode::PAULISTA_LIMPO})});
    // The same room again: it gets no second row, yet the full count below rises from 3 to 4.
    list.UpdateRoomList({Room({"sujo", TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X2, true})});
    EXPECT_EQ(Names(list).size(), 2u);
    EXPECT_EQ(list.allRoomsCount(), 4u);
    list.Remove("sujo");
    // Both "sujo" entries go, leaving "blackout" and "limpo"; the former is counted but has no row
    // because its mode differs.
    EXPECT_EQ(list.allRoomsCount(), 2u);
    EXPECT_EQ(list.SearchRoom("sujo"), nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"limpo"}));
}
