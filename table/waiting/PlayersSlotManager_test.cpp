#include "table/waiting/PlayersSlotManager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "table/waiting/PlayerSlotItem.h"

namespace Varnel::Games {
namespace {

using platform::engine::testing::TestWorld;

struct Slots : ::testing::Test {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    PlayersSlotManager* manager = nullptr;

    void SetUp() override { manager = PlayersSlotManager::Build(*world.CreateGameObject("Canvas")); }

    PlayerSlotItem& Seat(GameTeam team, std::int32_t index) {
        for (auto& s : manager->_playerSlots)
            if (s->Team == team && s->SeatIndex == index) return *s;
        throw std::runtime_error("no such seat widget");
    }
};

PlayerExternalData Record(GameTeam team, std::int32_t index, std::string name) {
    PlayerExternalData r;
    r.Team = team;
    r.SlotIndex = index;
    r.Name = std::move(name);
    r.PlayerId = 4;
    return r;
}

TEST_F(Slots, AFreeSeatReadsAsTheRoomAsksAndOffersItsButtonOnlyWhenItCanBeTaken) {
    struct Case {
        const char* what;
        bool searching;
        bool gameRunning;
        bool createBot;
        bool friendly;
        std::int32_t bossId;
        const char* name;
        bool button;
    };
    const Case cases[] = {
        {"vacant, can move", false, false, false, true, 0, PlayerSlotItem::kFreeName, true},
        {"vacant, match running", false, true, false, true, 0, PlayerSlotItem::kFreeName, false},
        {"vacant, not friendly", false, false, false, false, 0, PlayerSlotItem::kFreeName, false},
        {"searching", true, false, false, false, 0, PlayerSlotItem::kSearchingName, false},
        {"searching, friendly", true, false, false, true, 0, PlayerSlotItem::kFreeName, false},
        {"bot", false, false, true, false, 0, PlayerSlotItem::kBotName, false},
        {"boss", true, false, true, false, 10000, PlayerSlotItem::kBossName, false},
        {"plain bot below the boss ids", false, false, true, false, 9999, PlayerSlotItem::kBotName, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& seat = Seat(GameTeam::TEAM_2, 0);
        seat.Setup(nullptr, false, false, true, false, 0);
        if (c.searching) seat.StartSearch();
        seat.Setup(nullptr, c.gameRunning, c.createBot, c.friendly, false, c.bossId);
        EXPECT_EQ(seat.NameText(), c.name);
        EXPECT_EQ(seat.ButtonShown(), c.button);
        EXPECT_FALSE(seat.Data.has_value());
        // Set up again while still free: the searching look is gone.
        seat.Setup(nullptr, c.gameRunning, false, false, false, 0);
        EXPECT_EQ(seat.NameText(), PlayerSlotItem::kFreeName);
    }
}

TEST_F(Slots, TheSearchingLookStartsOnceAndOnlyOnAFreeSeat) {
    auto& seat = Seat(GameTeam::TEAM_1, 1);
    auto& animator = *seat._animator;
    seat.StartSearch();
    EXPECT_TRUE(seat.Searching());
    EXPECT_EQ(seat.NameText(), PlayerSlotItem::kSearchingLookName);
    EXPECT_TRUE(animator.IsTriggerSet(PlayerSlotItem::kSearchTrigger));
    animator.ResetTrigger(PlayerSlotItem::kSearchTrigger);
    seat.StartSearch();
    EXPECT_FALSE(animator.IsTriggerSet(PlayerSlotItem::kSearchTrigger));

    auto record = Record(GameTeam::TEAM_1, 0, "Ana");
    auto& held = Seat(GameTeam::TEAM_1, 0);
    held.Setup(&record, false, false, true, false, 0);
    held.StartSearch();
    EXPECT_FALSE(held.Searching());
    EXPECT_EQ(held.NameText(), "Ana");
}

TEST_F(Slots, UpdateDataShowsTheRoomsSeatsWithTheirRecords) {
    SeatTable table{{4, Record(GameTeam::TEAM_2, 0, "Ana")}, {9, Record(GameTeam::TEAM_1, 1, "Bia")}};
    struct Case {
        std::int32_t teamSize;
        int active;
    };
    for (const auto& c : {Case{1, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.teamSize);
        manager->UpdateData(false, table, c.teamSize, false, true, false, 0);
        int active = 0;
        for (auto& s : manager->_playerSlots) active += s->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(Seat(GameTeam::TEAM_2, 0).NameText(), "Ana");
        EXPECT_FALSE(Seat(GameTeam::TEAM_2, 0).ButtonShown());
        EXPECT_FALSE(Seat(GameTeam::TEAM_1, 0).Data.has_value());
        EXPECT_TRUE(Seat(GameTeam::TEAM_1, 0).ButtonShown());
    }
    EXPECT_EQ(Seat(GameTeam::TEAM_1, 1).NameText(), "Bia");
    // Records for seats the room does not have (a damaged table) are shown nowhere.
    table[20] = Record(GameTeam::NONE, 0, "Fora");
    table[21] = Record(GameTeam::TEAM_1, 7, "Longe");
    table[22] = Record(GameTeam::TEAM_2, -1, "Antes");
    manager->UpdateData(false, table, 2, false, true, false, 0);
    for (auto& s : manager->_playerSlots)
        for (const char* name : {"Fora", "Longe", "Antes"}) EXPECT_NE(s->NameText(), name);
    table.erase(20);
    table.erase(21);
    table.erase(22);
    // A seat that is left becomes free again.
    table.erase(4);
    manager->UpdateData(false, table, 2, false, true, false, 0);
    EXPECT_FALSE(Seat(GameTeam::TEAM_2, 0).Data.has_value());
    EXPECT_EQ(Seat(GameTeam::TEAM_2, 0).NameText(), PlayerSlotItem::kFreeName);
}

TEST_F(Slots, APressOnASeatReachesTheManagersListeners) {
    world.RunFrames(1);
    PlayerSlotItem* clicked = nullptr;
    manager->OnClickSlot.Add([&](PlayerSlotItem& s) { clicked = &s; });
    auto& seat = Seat(GameTeam::TEAM_2, 1);
    seat._button->onClick.Invoke();
    EXPECT_EQ(clicked, &seat);
}

}  // namespace
}  // namespace Varnel::Games
