/*
 * Checks the quick match in two layers: first the pure decisions in the quickmatch namespace on
 * hand-made room caches, then the controller's play button with two clients of one room server. In
 * the fixture client 1 owns the menu and presses play, while client 0 makes the rooms that get in
 * its way. Actions on a client run inside bed.With for that client, and answers from the server
 * need the bed to step, so these tests wait with StepUntil before they judge the outcome.
 */
#include "menus/PlayerRoomController.h"

#include <gtest/gtest.h>

#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "menus/QuickMatchRules.h"
#include "platform/engine/GameObject.h"
#include "platform/rooms/Errors.h"
#include "platform/ui/Button.h"

using namespace Varnel::Games;
using platform::rooms::RoomInfo;
using Varnel::Games::testing::NetTestBed;

namespace {

// CreateOptions takes no lobby status, so the status is written over its GAME_RUNNING property
// afterwards, as the int16 the property holds. Name and list flags keep their defaults for the
// caller to set.
RoomInfo Listed(TrucoMode truco, TeamMode team, PlayerLobbyStatus status) {
    auto options =
        TrucoRoom::CreateOptions(truco, GameMode::TROFEU, team, GameLevel::BAR, false, 0, 0, true, "");
    RoomInfo info;
    info.customProperties = options.customRoomProperties;
    info.customProperties[TrucoRoom::GAME_RUNNING] =
        platform::rooms::Value(static_cast<std::int16_t>(status));
    return info;
}

// Each refused row differs from the first, joinable row in one respect, so a failing trace names
// the single condition in AvailableRoom that broke.
TEST(QuickMatchRules, TheQuickMatchJoinsOnlyAnOpenPublicRoomOfThePlayersVariantAndTeamThatWaitsOrSearches) {
    struct Case {
        const char* why;
        TrucoMode truco;
        TeamMode team;
        PlayerLobbyStatus status;
        bool open, isPrivate, removed;
        bool joins;
    };
    const Case cases[] = {
        {"waiting, same modes", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::WAITING, true, false,
         false, true},
        {"searching", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::SEARCHING, true, false, false,
         true},
        {"playing", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::PLAYING, true, false, false, false},
        {"counting down", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::COUTNDOWN, true, false, false,
         false},
        {"other variant", TrucoMode::PAULISTA_SUJO, TeamMode::X1, PlayerLobbyStatus::WAITING, true, false,
         false, false},
        {"other team size", TrucoMode::MINEIRO, TeamMode::X2, PlayerLobbyStatus::WAITING, true, false, false,
         false},
        {"closed", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::WAITING, false, false, false, false},
        {"private", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::WAITING, true, true, false, false},
        {"dropped from the list", TrucoMode::MINEIRO, TeamMode::X1, PlayerLobbyStatus::WAITING, true, false,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto info = Listed(c.truco, c.team, c.status);
        info.name = "mesa";
        info.isOpen = c.open;
        info.isPrivate = c.isPrivate;
        info.removedFromList = c.removed;
        quickmatch::RoomCache cache{{"mesa", info}};
        const auto found = quickmatch::AvailableRoom(cache, TrucoMode::MINEIRO, TeamMode::X1);
        EXPECT_EQ(found.has_value(), c.joins);
    }
}

// Each drawn name goes into the cache, so later draws must avoid up to 299 taken names out of
// 10000. That is crowded enough to meet collisions, yet far from using up the allowed draws.
TEST(QuickMatchRules, AutomaticRoomNamesAvoidTheListedOnesAndGiveUpWhenEveryNameIsTaken) {
    quickmatch::RoomCache cache;
    platform::engine::Random random(7);
    for (int i = 0; i < 300; ++i) {
        auto name = quickmatch::UniqueRoomName(cache, random);
        ASSERT_TRUE(name.has_value());
        // rfind with position 0 can only match at the start, which makes it a prefix test. The
        // prefix is five characters long, so the number is read from index 5.
        ASSERT_EQ(name->rfind("sala_", 0), 0u) << *name;
        const int number = std::stoi(name->substr(5));
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 9999);
        EXPECT_EQ(cache.count(*name), 0u);
        cache[*name] = {};
    }
    // Takes all 10000 possible names, so every draw collides and the function has to stop after
    // kMaxNameDraws instead of looping on.
    for (int n = 0; n < 10000; ++n) cache["sala_" + std::to_string(n)] = {};
    EXPECT_FALSE(quickmatch::UniqueRoomName(cache, random).has_value()) << "a full lobby ends the draws";
}

TEST(QuickMatchRules, AnAutomaticRoomIsForPairsWithoutATeamSizeAndShowsTheMapLevelsTable) {
    struct Case {
        int team;
        std::int32_t level;
        std::int16_t size;
    };
    // Team size 0 is the unset value and must come out as 2, while 1 and 2 pass through unchanged.
    // Level 3 in the last row shows that the level is carried over and not fixed at 0.
    for (const auto& c : {Case{0, 0, 2}, Case{1, 0, 1}, Case{2, 3, 2}}) {
        SCOPED_TRACE(c.team);
        auto options = quickmatch::AutomaticRoomOptions(TrucoMode::MINEIRO, GameMode::TROFEU,
                                                        static_cast<TeamMode>(c.team), c.level);
        const auto& props = options.customRoomProperties;
        EXPECT_EQ(TrucoRoom::GetTeamSize(props), c.size);
        EXPECT_EQ(static_cast<std::int32_t>(TrucoRoom::GetGameLevel(props)), c.level);
        EXPECT_TRUE(TrucoRoom::GetAutomaticRoom(props));
        EXPECT_EQ(TrucoRoom::GetBetValue(props), 0);
        EXPECT_EQ(TrucoRoom::GetBetType(props), 0);
        EXPECT_FALSE(TrucoRoom::IsBestOfThree(props));
        EXPECT_TRUE(options.password.empty());
    }
}

TEST(QuickMatchRules, ARoomLeftRunningIsRejoinedWhileListedElseBookedAsAbandoned) {
    quickmatch::RoomCache cache{{"sala_7", {}}};
    struct Case {
        std::optional<std::string> playing;
        quickmatch::RejoinStep step;
    };
    const Case cases[] = {
        {std::nullopt, quickmatch::RejoinStep::Nothing},
        {"None", quickmatch::RejoinStep::Nothing},
        {"sala_7", quickmatch::RejoinStep::Rejoin},
        {"sala_8", quickmatch::RejoinStep::Penalty},
        // The offline room is never listed; the empty name is a name like any other.
        {"Offline", quickmatch::RejoinStep::Penalty},
        {"", quickmatch::RejoinStep::Penalty},
    };
    for (const auto& c : cases) {
        // The placeholder keeps the case without a value apart from the one holding the text
        // "None" in a failure message.
        SCOPED_TRACE(c.playing.value_or("<none>"));
        EXPECT_EQ(quickmatch::RejoinDecision(c.playing, cache), c.step);
    }
    EXPECT_STREQ(quickmatch::VersusText(1), "SOZINHO");
    EXPECT_STREQ(quickmatch::VersusText(2), "DUPLA");
}

// Two clients of one room server; the second presses play.
struct QuickMatchBed : ::testing::Test {
    // The connection check is an EXPECT because the ASSERT macros return from the function and
    // cannot be used in a constructor. The services and the button list are set before the bed
    // steps, so the controller has both by the time the test body runs.
    QuickMatchBed() {
        EXPECT_TRUE(bed.ConnectAll());
        bed.With(1, [&] {
            object = bed[1].world->CreateGameObject("Menu");
            play = object->AddComponent<platform::ui::Button>();
            controller = object->AddComponent<PlayerRoomController>();
            controller->Constructor(bed[1].connection.get(), bed[1].matchMaker.get());
            controller->_PlayButton = {play};
        });
        bed.Step(2);
    }
    // The menu goes before the room services it listens to.
    ~QuickMatchBed() override {
        // The destruction has to be immediate: the bed is torn down right after this body, and no
        // further step would carry out a deferred one.
        bed.With(1, [&] { bed[1].world->DestroyImmediate(object); });
    }
    NetTestBed bed{2};
    platform::engine::GameObject* object = nullptr;
    platform::ui::Button* play = nullptr;
    PlayerRoomController* controller = nullptr;
};

// Covers the fallback from a refused join to a room of the player's own.
TEST_F(QuickMatchBed, ARoomThatFillsUpBeforeTheJoinMakesTheQuickMatchCreateItsOwnRoom) {
    // Listed as waiting for the player's modes, but with no seat left.
    auto options = TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X2,
                                            GameLevel::BAR, false, 0, 0, true, "");
    // Client 0 takes the only seat by creating the room. AvailableRoom looks at flags, status,
    // variant and team size but not at seats, so "cheia" is still picked and it is the join that
    // fails.
    options.maxPlayers = 1;
    bed.With(0, [&] { bed[0].matchMaker->CreateRoom("cheia", options); });
    // Without this wait client 1 might find no room at all and create one directly, and the test
    // would pass without any refused join.
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].matchMaker->RoomCache.count("cheia") == 1; }));

    bed.With(1, [&] { play->Press(); });
    EXPECT_FALSE(play->interactable()) << "no second press while searching";
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].client().inRoom(); }));
    const auto name = bed[1].client().currentRoom()->name();
    EXPECT_EQ(name.rfind("sala_", 0), 0u) << name;
    EXPECT_TRUE(TrucoRoom::GetAutomaticRoom(bed[1].client().currentRoom()->customProperties()));
}

TEST_F(QuickMatchBed, WithoutTheLobbyTheQuickMatchLeavesPlayPressable) {
    bed.With(1, [&] { bed[1].connection->Disconnect(); });
    // The press must come after the client has really gone offline, otherwise the quick match
    // could still start a search.
    ASSERT_TRUE(bed.StepUntil([&] { return !bed[1].client().isConnected(); }));
    bed.With(1, [&] { play->Press(); });
    EXPECT_TRUE(play->interactable());
    EXPECT_FALSE(controller->Searching());
}

// Both ways out are blocked: closed rooms cannot be joined, and their names leave none for a new
// room. The cache is filled and play pressed in one block, so no list update can change the cache
// in between.
TEST_F(QuickMatchBed, WithEveryRoomNameTakenTheQuickMatchGivesUpAndPlayCanBePressedAgain) {
    bed.With(1, [&] {
        RoomInfo closed;
        closed.isOpen = false;
        for (int n = 0; n < 10000; ++n) bed[1].matchMaker->RoomCache["sala_" + std::to_string(n)] = closed;
        play->Press();
    });
    EXPECT_TRUE(play->interactable());
    EXPECT_FALSE(controller->Searching());
}

}  // namespace

namespace {

// Only a full room leads to a room of one's own; here the join fails because the room no longer
// exists, and the search has to end instead.
TEST_F(QuickMatchBed, AJoinRefusedForAnotherReasonLetsPlayBePressedAgain) {
    auto options = TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X2,
                                            GameLevel::BAR, false, 0, 0, true, "");
    bed.With(0, [&] { bed[0].matchMaker->CreateRoom("velha", options); });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[1].matchMaker->RoomCache.count("velha") == 1; }));
    // The room goes away before this client hears of it.
    auto stale = bed[1].matchMaker->RoomCache.at("velha");
    // The copy of the listing was taken before this. Client 0 is alone in the room, so its leaving
    // closes it.
    bed.With(0, [&] { bed[0].matchMaker->LeaveRoom(); });
    bed.Step(1);
    bed.With(1, [&] {
        // Puts the outdated entry back right before the press, so the quick match picks a room the
        // server no longer knows.
        bed[1].matchMaker->RoomCache["velha"] = stale;
        play->Press();
    });
    // The join is still waiting for its answer here, so the button stays off until the refusal
    // arrives in the steps below.
    EXPECT_FALSE(play->interactable());
    ASSERT_TRUE(bed.StepUntil([&] { return play->interactable(); }));
    EXPECT_FALSE(bed[1].client().inRoom()) << "a gone room is no reason to make one";
    EXPECT_FALSE(controller->Searching());
}

}  // namespace
