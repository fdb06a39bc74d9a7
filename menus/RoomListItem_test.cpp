/*
 * Checks the room browser from two sides: the view functions on hand-made rooms, and the real
 * lobby screen on a connected client. The fixture puts rooms straight into the matchmaker's cache
 * and raises its list event, so these rooms exist for the client but not on the server. After Open
 * has shown the join view, the tests scroll, step the bed, fetch the visible rows again and
 * compare them with the view's own list, because a recycled row may stand for another room after
 * each move.
 */
#include "menus/RoomListItem.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/panels/ToastView.h"
#include "framework/widgets/ScreenTheme.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyTexts.h"
#include "menus/LobbyViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "table/waiting/PlayerSlotItem.h"
#include "table/waiting/PlayersSlotManager.h"

namespace {
namespace G = Varnel::Games;
namespace T = LobbyTexts;
using G::testing::NetTestBed;
using platform::rooms::RoomInfo;
using platform::rooms::Value;

G::PlayerExternalData Seat(const std::string& name, G::GameTeam team, std::int32_t slot) {
    G::PlayerExternalData seat;
    seat.Name = name;
    seat.Team = team;
    seat.SlotIndex = slot;
    seat.TruqueiroLevel = 3;
    return seat;
}

// The table is keyed by actor number, given here in list order from 1, so Ana and Bia get the keys
// 1 and 2.
std::string SeatsJson(const std::vector<G::PlayerExternalData>& seats) {
    G::SeatTable table;
    std::int32_t actor = 1;
    for (const auto& s : seats) table[actor++] = s;
    return G::SeatTableJson::ToJson(table);
}

// A listed room of the lobby; `seats` is the "ExternalData" value as the server passes it on (none:
// the property is missing).
RoomInfo Room(const std::string& name, std::int16_t teamSize = 1, std::optional<Value> seats = std::nullopt,
              std::int32_t betValue = 0, std::int32_t betType = LobbyRules::kNoStake) {
    RoomInfo r;
    r.name = name;
    // Two sides of teamSize players: 2 gives four places and 1 gives two. With one player inside,
    // the room is never full unless a test changes the counts.
    r.maxPlayers = static_cast<std::uint8_t>(teamSize * 2);
    r.playerCount = 1;
    // Variant and mode are the ones Open asks for, so a room with the default team size passes the
    // browser's filter.
    r.customProperties = {
        {G::TrucoRoom::TRUCO_MODE, Value(static_cast<std::int16_t>(G::TrucoMode::MINEIRO))},
        {G::TrucoRoom::GAME_MODE, Value(static_cast<std::int16_t>(G::GameMode::TROFEU))},
        {G::TrucoRoom::TEAM_SIZE, Value(teamSize)},
        {G::TrucoRoom::GAME_LEVEL, Value(static_cast<std::int16_t>(G::GameLevel::BAR))},
        {G::TrucoRoom::BET_VALUE, Value(betValue)},
        {G::TrucoRoom::BET_TYPE, Value(betType)},
        {G::TrucoRoom::GAME_RUNNING, Value(static_cast<std::int16_t>(G::PlayerLobbyStatus::WAITING))}};
    // Without seats the property is left out altogether, not stored empty, which is the case
    // MakeRoomRowView tests with contains.
    if (seats) r.customProperties[G::TrucoRoom::PLAYERS] = *seats;
    return r;
}

TEST(RoomRowViewTest, TheSeatsOfADamagedRoomAreFreeAndItsTeamSizeStaysWithinARow) {
    // The damaged tables may be reported in the log, so only errors are let through for this test;
    // the level goes back to Info at its end.
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    const auto one = SeatsJson({Seat("Ana", G::GameTeam::TEAM_1, 0)});
    struct Case {
        const char* what;
        std::optional<Value> seats;
        std::optional<Value> teamSize;
        std::size_t seated;
        std::int32_t shownTeamSize;
    } cases[] = {
        {"a seated player", Value(one), Value(std::int16_t{2}), 1, 2},
        {"no seat table", std::nullopt, Value(std::int16_t{1}), 0, 1},
        {"a seat table of another type", Value(std::int32_t{7}), Value(std::int16_t{1}), 0, 1},
        {"an unreadable seat table", Value(std::string("{\"1\": {\"Name\": ")), Value(std::int16_t{2}), 0, 2},
        {"a seat whose team is out of range", Value(std::string(R"({"1":{"Team":9}})")),
         Value(std::int16_t{2}), 0, 2},
        {"no team size", Value(one), std::nullopt, 1, 1},
        {"a team size of zero", Value(one), Value(std::int16_t{0}), 1, 1},
        {"a team size above a pair", Value(one), Value(std::int16_t{7}), 1, 2},
        {"a negative team size", Value(one), Value(std::int16_t{-3}), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 2 given here never reaches a check by itself: the case either overwrites the
        // property or erases it.
        auto room = Room("1000001", 2, c.seats);
        if (c.teamSize)
            room.customProperties[G::TrucoRoom::TEAM_SIZE] = *c.teamSize;
        else
            room.customProperties.erase(G::TrucoRoom::TEAM_SIZE);
        const auto view = MakeRoomRowView(room);
        EXPECT_EQ(view.seats.size(), c.seated);
        // The clamp keeps the size within a row's slots: 7 becomes 2, while 0 and -3 become 1. The
        // seat count is checked apart from it, because a bad size must not cost a readable table
        // its players.
        EXPECT_EQ(view.teamSize, c.shownTeamSize);
    }
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

TEST(RoomRowViewTest, AnotherPlayersRoomNameIsEscapedAndCutAndTheStakeShowsOnlyWhenSet) {
    // The name is text chosen by another player, so its tag must not reach the label as it was
    // typed. No bet type is passed, which means kNoStake.
    const auto tagged = MakeRoomRowView(Room("<color=red>abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(tagged.id.find("<color"), std::string::npos);
    EXPECT_TRUE(tagged.id.starts_with(std::string(T::kRoomId)));
    EXPECT_FALSE(tagged.staked);

    const auto staked = MakeRoomRowView(Room("1000002", 1, std::nullopt, 250, LobbyRules::kBeans));
    EXPECT_TRUE(staked.staked);
    EXPECT_EQ(staked.bet, "250 " + std::string(T::kBeans));

    auto running = Room("1000003");
    running.customProperties[G::TrucoRoom::GAME_RUNNING] =
        Value(static_cast<std::int16_t>(G::PlayerLobbyStatus::PLAYING));
    // Filling the room to its maximum of 2 is what makes it unjoinable; joinable depends on the
    // seats and not on the running status set above.
    running.playerCount = running.maxPlayers;
    EXPECT_TRUE(MakeRoomRowView(running).gameRunning);
    EXPECT_FALSE(MakeRoomRowView(running).joinable);
}

TEST(RoomRowViewTest, TheSummaryNamesTheModeTheSidesAndTheTable) {
    auto pair = Room("1000004", 2);
    const auto summary = MakeRoomSummary(pair);
    // VersusText returns literals of its own, so comparing with the lobby's texts also keeps the
    // two sets of words equal.
    EXPECT_EQ(summary.versus, T::kPair);
    // Only checked for not being empty, since the name comes from the catalogue or from
    // LobbyRules, depending on whether a catalogue is loaded.
    EXPECT_FALSE(summary.gameMode.empty());
    EXPECT_EQ(MakeRoomSummary(Room("1000005", 1)).versus, T::kSolo);
}

TEST(RoomRowViewTest, TheRowLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<platform::ui::Canvas>();
    // All four row tables are built under one canvas, and a table that cannot be built shows up as
    // a throw.
    for (auto rows : {LobbyScreens::LobbyRows(), LobbyScreens::RoomRowRows(), LobbyScreens::CreateRoomRows(),
                      LobbyScreens::PrivateRoomRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

// The browser of a player in the lobby of the loopback room server, fed with listed rooms as the
// room list would bring them.
class RoomBrowser : public ::testing::Test {
  protected:
    // The result of connecting is stored because a constructor cannot use ASSERT; the tests check
    // it first.
    RoomBrowser() : bed(1) {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        connected = bed.ConnectAll();
        bed.With(0, [&] {
            auto& peer = bed[0];
            canvas = peer.world->CreateGameObject("Canvas");
            canvas->AddComponent<platform::ui::Canvas>();
            manager = canvas->AddComponent<LobbyManager>();
            // The bed has already connected this client, so the manager must not start a
            // connection of its own.
            manager->connectOnWake = false;
            manager->Constructor(*peer.connection, *peer.matchMaker);
            lobby = LobbyScreens::BuildLobby(*peer.world, *canvas, manager);
            // The balance comes from the test's map. A currency not set there reads as 0, so a
            // staked room is out of reach until a test fills it in.
            lobby.join->balanceOf = [this](std::int32_t currency) { return balances[currency]; };
        });
        bed.Step(2);
    }
    ~RoomBrowser() override {
        // The manager and the views use the bed's connection and matchmaker, so they are destroyed
        // while those still exist.
        bed.With(0, [&] { bed[0].world->DestroyImmediate(canvas); });
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    // Adds to the listing or replaces entries of the same name, and leaves other rooms alone. The
    // cache is written before the event is raised, so listeners that look into it find the new
    // state.
    void Feed(const std::vector<RoomInfo>& rooms) {
        bed.With(0, [&] {
            auto& matchMaker = *bed[0].matchMaker;
            for (const auto& r : rooms) matchMaker.RoomCache[r.name] = r;
            matchMaker.OnUpdateRoomList(rooms);
        });
    }
    // The lobby lists exactly these rooms: every room listed before is announced as removed.
    void Replace(const std::vector<RoomInfo>& rooms) {
        std::vector<RoomInfo> update;
        bed.With(0, [&] {
            auto& matchMaker = *bed[0].matchMaker;
            for (auto& [name, room] : matchMaker.RoomCache) {
                RoomInfo gone = room;
                // The update carries copies of the old rooms marked as removed, collected before
                // the cache is cleared.
                gone.removedFromList = true;
                update.push_back(gone);
            }
            matchMaker.RoomCache.clear();
        });
        // The new rooms come after the removals, so a name found in both ends up listed when the
        // update is read in order.
        update.insert(update.end(), rooms.begin(), rooms.end());
        bed.With(0, [&] {
            auto& matchMaker = *bed[0].matchMaker;
            for (const auto& r : rooms) matchMaker.RoomCache[r.name] = r;
            matchMaker.OnUpdateRoomList(update);
        });
    }
    void Open() {
        bed.With(0, [&] {
            view().Show();
            view().Setup(G::TrucoMode::MINEIRO, G::GameMode::TROFEU, G::TeamMode::X1, 1);
        });
        // Gives the view time to take the list and lay out its rows before a test looks at them.
        bed.Step(30);
    }
    JoinRoomView& view() { return *lobby.join; }
    platform::ui::RecyclableScrollRect& list() { return *view()._roomList.Get(); }
    std::string Toast() {
        auto* toast = view().toastView.Get();
        auto* label = toast ? toast->_DescText.Get() : nullptr;
        // A missing toast or label reads as empty text, so a test fails on the comparison instead
        // of crashing.
        return label ? label->text() : std::string();
    }
    // Each row in view shows the room of its place in the list.
    void ExpectRowsMatchTheList() {
        // The expected room is taken from the view's own list at the row's index, so the check
        // holds whatever order the view sorts in. A failed ASSERT leaves only this helper, not the
        // calling test.
        for (auto* row : view().VisibleRows()) {
            ASSERT_GE(row->index, 0);
            ASSERT_LT(row->index, static_cast<int>(view().shownRooms().size()));
            EXPECT_EQ(
                row->_roomID->text(),
                std::string(T::kRoomId) + view().shownRooms()[static_cast<std::size_t>(row->index)].name);
        }
    }
    std::vector<std::string> SlotNames(RoomListItem& row) {
        std::vector<std::string> names;
        // A hidden slot is noted as "-", which tells a seat the room does not have from one that
        // is merely vacant.
        for (auto& slot : row._playerSlots->_playerSlots)
            names.push_back(slot->gameObject().activeSelf() ? slot->NameText() : "-");
        return names;
    }

    NetTestBed bed;
    bool connected = false;
    platform::engine::GameObject* canvas = nullptr;
    LobbyManager* manager = nullptr;
    LobbyScreens::Lobby lobby;
    std::map<std::int32_t, std::int32_t> balances;
};

// Three rows fill the list's view.
constexpr int kRowsInView = 3;

TEST_F(RoomBrowser, AListOfAnyLengthShowsTheRightRowsAtTheTopAndAfterAScrollToItsEnd) {
    ASSERT_TRUE(connected);
    // An empty list, one that leaves room in the view, one that fills it exactly, and one far
    // longer than the cells made for it.
    for (int count : {0, 1, kRowsInView, 200}) {
        SCOPED_TRACE(count);
        std::vector<RoomInfo> rooms;
        // The count is part of the name, so the rounds never share one: 3 gives 3003000 to 3003002
        // and 200 gives 3200000 to 3200199. A room left over from an earlier round would be
        // noticed.
        for (int i = 0; i < count; ++i) rooms.push_back(Room(std::to_string(3000000 + count * 1000 + i)));
        Replace(rooms);
        Open();
        std::set<std::string> names;
        for (const auto& r : view().shownRooms()) names.insert(r.name);
        // Equal size plus every name found means the same rooms, without assuming an order.
        EXPECT_EQ(names.size(), rooms.size());
        for (const auto& r : rooms) EXPECT_TRUE(names.contains(r.name)) << r.name;

        const int total = count;
        EXPECT_EQ(list().itemCount(), total);
        auto visible = view().VisibleRows();
        ASSERT_EQ(static_cast<int>(visible.size()), std::min(total, kRowsInView));
        if (!visible.empty()) {
            EXPECT_EQ(visible.front()->index, 0);
        }
        EXPECT_EQ(view()._emptyText->gameObject().activeSelf(), total == 0);
        ExpectRowsMatchTheList();

        // To the end: the last rows, on cells made before (no cell per room).
        bed.With(0, [&] { list().setVerticalNormalizedPosition(0); });
        bed.Step(2);
        visible = view().VisibleRows();
        if (total > 0) {
            ASSERT_FALSE(visible.empty());
            EXPECT_EQ(visible.back()->index, total - 1);
            // With 200 rooms the view ends at index 199 and starts at 197. With one room the
            // subtraction gives -2, so the start is held at 0.
            EXPECT_EQ(visible.front()->index, std::max(0, total - kRowsInView));
        }
        ExpectRowsMatchTheList();
        // Two cells beyond the view are allowed, so 200 rooms may create at most 5.
        EXPECT_LE(list().createdCells(), kRowsInView + 2);

        // Hides the view so that the next round replaces the list while it is closed and opens it
        // afresh.
        bed.With(0, [&] { view().Hide(false); });
        bed.Step(2);
    }
}

TEST_F(RoomBrowser, AListThatShrinksWhileScrolledToItsEndShowsTheRoomsLeft) {
    ASSERT_TRUE(connected);
    std::vector<RoomInfo> rooms;
    for (int i = 0; i < 50; ++i) rooms.push_back(Room(std::to_string(6000000 + i)));
    Replace(rooms);
    Open();
    bed.With(0, [&] { list().setVerticalNormalizedPosition(0); });
    bed.Step(2);
    // Makes sure the list really stands at its end, since otherwise the shrink below would prove
    // nothing.
    ASSERT_EQ(view().VisibleRows().back()->index, 49);
    // Going from 50 rooms to one leaves the scroll position far past the content; the list has to
    // come back to index 0 and not show an empty view.
    Replace({Room("6100000")});
    bed.Step(30);
    const auto visible = view().VisibleRows();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.front()->index, 0);
    EXPECT_EQ(visible.front()->_roomID->text(), std::string(T::kRoomId) + "6100000");
}

TEST_F(RoomBrowser, ARecycledRowJoinsTheRoomItShowsNow) {
    ASSERT_TRUE(connected);
    std::vector<RoomInfo> rooms;
    for (int i = 0; i < 40; ++i) rooms.push_back(Room(std::to_string(4000000 + i)));
    Feed(rooms);
    Open();
    // Only the list's last room is staked above the balance.
    const auto last = view().shownRooms().back().name;
    // Reuses the name to replace the entry, now with a stake of 500 coins. It has to come after
    // Open, because only then is it known which room the view puts last.
    Feed({Room(last, 1, std::nullopt, 500, LobbyRules::kCoins)});
    bed.Step(2);
    bed.With(0, [&] { list().setVerticalNormalizedPosition(0); });
    bed.Step(2);
    auto visible = view().VisibleRows();
    ASSERT_FALSE(visible.empty());
    // Confirms that the changed room is still the last one, so the press below goes to the staked
    // row.
    ASSERT_EQ(visible.back()->_roomID->text(), std::string(T::kRoomId) + last);
    EXPECT_TRUE(visible.back()->BetMainPanel->activeSelf());
    // 100 coins against a stake of 500: the press must be refused with a toast and no join
    // started. Had the row kept the item of its first set-up, it would have asked for an unstaked
    // room.
    balances[LobbyRules::kCoins] = 100;
    bed.With(0, [&] { visible.back()->_joinButton->Press(); });
    EXPECT_EQ(Toast(), T::kNoCoins);
    EXPECT_FALSE(bed[0].matchMaker->IsJoining() || bed[0].matchMaker->InRoom());

    // The row above it is open: pressing it asks the server for that room.
    ASSERT_GE(visible.size(), 2u);
    EXPECT_FALSE(visible[visible.size() - 2]->BetMainPanel->activeSelf());
    bed.With(0, [&] { visible[visible.size() - 2]->_joinButton->Press(); });
    // Read right after the press, before the bed steps, because the server does not know this fed
    // room and its answer would end the join.
    EXPECT_TRUE(bed[0].matchMaker->IsJoining());
}

TEST_F(RoomBrowser, TheSlotsShowWhoSitsInTheRoomAndEveryFreeSeatAsVacant) {
    ASSERT_TRUE(connected);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    const std::string vacant = G::PlayerSlotItem::kFreeName;
    auto pair =
        Room("5000001", 2,
             Value(SeatsJson({Seat("Ana", G::GameTeam::TEAM_1, 0), Seat("Bia", G::GameTeam::TEAM_2, 1)})));
    // With one player a side, only the first slot of each side is in use. Caio sits in seat 0 of
    // the second side, so he appears in third place and the second and fourth slots are hidden.
    auto solo = Room("5000002", 1, Value(SeatsJson({Seat("Caio", G::GameTeam::TEAM_2, 0)})));
    auto damaged = Room("5000003", 2, Value(std::string("nao e json")));
    auto missing = Room("5000004", 2);
    Feed({pair, solo, damaged, missing});
    bed.With(0, [&] {
        view().Show();
        // The filter off: rooms of either team size are listed.
        view()._filterOff = true;
        view().Setup(G::TrucoMode::MINEIRO, G::GameMode::TROFEU, G::TeamMode::X1, 1);
    });
    bed.Step(30);
    std::map<std::string, std::vector<std::string>> seatsOf;
    // Four rooms do not fit into three rows, so each is scrolled into view in turn and its slots
    // are stored under the room's name, free of the view's sorting.
    for (int index = 0; index < static_cast<int>(view().shownRooms().size()); ++index) {
        bed.With(0, [&] { list().ScrollToIndex(index); });
        bed.Step(1);
        for (auto* row : view().VisibleRows())
            if (row->index == index)
                seatsOf[view().shownRooms()[static_cast<std::size_t>(index)].name] = SlotNames(*row);
    }
    // The slots in the manager's order: the first side's seats 0 and 1, then the second side's.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"5000001", {"Ana", vacant, vacant, "Bia"}},
        {"5000002", {vacant, "-", "Caio", "-"}},
        {"5000003", {vacant, vacant, vacant, vacant}},
        {"5000004", {vacant, vacant, vacant, vacant}},
    };
    for (const auto& [name, names] : expected) {
        SCOPED_TRACE(name);
        // Checked first because the lookup with [] below would quietly add an empty entry for a
        // room that was never shown.
        ASSERT_TRUE(seatsOf.contains(name));
        EXPECT_EQ(seatsOf[name], names);
    }
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

}  // namespace
