/*
 * Lets results tests run against in-memory records and hand-built seats instead of a store and a
 * played match. A test usually opens an offline room, adds the records to the hub, builds the
 * table and seats its players before raising events. It then reads the public fields of the
 * records to see what was booked. Those fields are also where a test puts its starting values.
 */
#pragma once
// Test helpers of the results: records that remember every booking, and a table of seats with
// their figures and the engines whose events the tally follows (nobody runs the match: the tests
// raise the events).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/hub/HubService.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessFigure.h"
#include "match/net/TrucoRoom.h"
#include "platform/rooms/Client.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace Varnel::Games::testing {

// Setters call Wrote before changing anything, so a test can check both the booked value and
// whether the booking was part of a batch.
struct FakeRecords : HubService<IPlayerRecords> {
    std::int32_t TrophyPoints() const override { return trophies; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
    std::string TrucoModeName() const override { return variant; }
    std::string GameModeName() const override { return gameMode; }
    std::int32_t LevelSelectedId() const override { return levelSelected; }
    std::int32_t TrophyCharges() const override { return charges; }
    // Takes a change, not a new total; SetTrophyPoints works the same way.
    void SetTrophyChargeAmount(std::int32_t change) override {
        Wrote();
        charges += change;
    }
    bool GetUtilsBool(GameUtilsBool key) const override { return bools.count(key) && bools.at(key); }
    void SetBoolValue(GameUtilsBool key, bool value) override { Wrote(); bools[key] = value; }
    // The season is the one number kept here; other keys read 0.
    std::int32_t GetUtilsInt(GameUtilsInt key) const override {
        return key == GameUtilsInt::CurrentSeason ? season : 0;
    }
    std::int32_t GetAchievementTotal(AchievementsEnum key) const override {
        return achievements.count(key) ? achievements.at(key) : 0;
    }
    // Adds to the total in spite of its name, so booking 1 twice reads 2. ResetAchievementTotal is
    // the way back to 0.
    void SetAchievement(AchievementsEnum key, std::int32_t points) override { Wrote(); achievements[key] += points; }
    void ResetAchievementTotal(AchievementsEnum key) override { Wrote(); achievements[key] = 0; }
    void SetOnlineStatus(std::int32_t s) override { Wrote(); status = s; }
    void SetTrophyPoints(std::int32_t change) override {
        Wrote();
        // Each change is kept next to the sum, so two bookings that cancel out can still be told
        // from none.
        trophyChanges.push_back(change);
        trophies += change;
    }
    std::int32_t TrophyPointsToReceive() const override { return pendingTrophies; }
    void SetPointsToReceive(std::int32_t amount) override {
        Wrote();
        // Zero clears the pending amount and other values add to it: 5, then 3 gives 8, then 0
        // gives 0.
        pendingTrophies = amount == 0 ? 0 : pendingTrophies + amount;
    }
    std::int32_t GetCurrencyValue(std::int32_t c) const override {
        return currencies.count(c) ? currencies.at(c) : 0;
    }
    void SetCurrencyValue(std::int32_t c, std::int32_t amount, bool add, bool refresh) override {
        Wrote();
        // Spending has no floor: taking 10 from an empty currency leaves -10, which makes an
        // unexpected charge visible.
        currencies[c] += add ? amount : -amount;
        // Counts the calls that asked for a refresh, as true adds 1.
        refreshes += refresh;
    }
    std::int32_t GetTokensToReceive(std::int32_t s) const override {
        return tokens.count(s) ? tokens.at(s) : 0;
    }
    // Replaces the value, unlike the currency above, which adds up.
    void SetTokensToReceive(std::int32_t s, std::int32_t value) override { Wrote(); tokens[s] = value; }
    std::int32_t GetTruqueiroLevel(std::int32_t id) const override {
        // A character without an entry is at level 1, while its experience starts at 0.
        return levels.count(id) ? levels.at(id) : 1;
    }
    std::int32_t GetTruqueiroExperience(std::int32_t id) const override {
        return experience.count(id) ? experience.at(id) : 0;
    }
    void SetTruqueiroLevel(std::int32_t id, std::int32_t level) override { Wrote(); levels[id] = level; }
    void SetTruqueiroExperience(std::int32_t id, std::int32_t x) override { Wrote(); experience[id] = x; }
    void AddTotalCollected() override { Wrote(); ++wins; }
    void SetRoomID(const std::string& id) override { Wrote(); roomId = id; }

    void OpenBatch() override { ++batchDepth; }
    // Batches nest, and only the commit that brings the depth back to 0 counts as one. Open, open,
    // commit, commit gives a single batch, so opens and commits must pair up.
    void CommitBatch() override {
        if (--batchDepth == 0) ++batches;
    }
    // A write outside an open batch would reach the store on its own.
    void Wrote() { writesOutsideBatch += batchDepth == 0; }

    int batchDepth = 0, batches = 0, writesOutsideBatch = 0;
    int trophies = 0;
    std::string variant = "PAULISTA_SUJO";
    std::string gameMode = "TROFEU";
    int levelSelected = 0;
    int charges = 0;
    int season = 7;
    std::map<GameUtilsBool, bool> bools;
    std::map<AchievementsEnum, int> achievements;
    std::vector<int> trophyChanges;
    int pendingTrophies = 0;
    std::map<int, int> currencies;
    int refreshes = 0;
    std::map<int, int> tokens;
    std::map<int, int> levels, experience;
    int wins = 0;
    int status = 0;
    std::string roomId;
};

// Four seats (two a side) of a match nobody runs.
struct ResultsTable {
    // Each object is switched off before its components are added, so the engines and seats exist
    // for their events and state without running a match.
    explicit ResultsTable(platform::ui::testing::UiTestWorld& world) {
        auto* engines = world.CreateGameObject("Engines");
        engines->SetActive(false);
        match = engines->AddComponent<MatchManager>();
        game = engines->AddComponent<GameManager>();
        turn = engines->AddComponent<TurnManager>();
        auto* roomObject = world.CreateGameObject("Room");
        roomObject->SetActive(false);
        room = roomObject->AddComponent<GameRoomManager>();
        players = roomObject->AddComponent<PlayerManager>();
        for (int i = 0; i < 4; ++i) {
            auto* seatObject = world.CreateGameObject("Seat");
            seatObject->SetActive(false);
            seats[i] = seatObject->AddComponent<NetTrucoPlayer>();
            // Even seats form team 1 and odd seats team 2, so partners sit opposite each other.
            seats[i]->Team = i % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
        }
        std::array<ISeatFigure*, 4> shown{};
        // The scene gets pointers into this object's own figures, so the table must stay in place
        // for as long as the players use them.
        for (int i = 0; i < 4; ++i) shown[i] = &figures[i];
        players->SetScene(seats, shown);
    }

    // Seats `teamSize` a side with the given records; the local player sits at seat `local`.
    void Seat(int teamSize, int local, const std::array<UserData, 4>& records) {
        players->SetLocalPlayerIndex(local);
        players->Init(teamSize);
        const auto& inPlay = players->Players();
        for (std::size_t i = 0; i < inPlay.size(); ++i) {
            inPlay[i]->Team = i % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
            figures[i].Init(records[i]);
            inPlay[i]->SetCharacter(&figures[i]);
        }
    }

    // A person has a uid and a false last flag; both matter when a test needs somebody who is not
    // a bot.
    static UserData Person(const std::string& uid, const std::string& nick, int character = 110) {
        return UserData(uid, "", 1, nick, 0, 3, 0, 500, character, 1, 1, 0, 0, 0, false);
    }
    // The empty uid and the true last flag mark a bot; its character is fixed at 100, where Person
    // takes a parameter.
    static UserData Bot(const std::string& nick) {
        return UserData("", "", 0, nick, 0, 1, 0, 0, 100, 1, 1, 0, 0, 0, true);
    }

    MatchManager* match = nullptr;
    GameManager* game = nullptr;
    TurnManager* turn = nullptr;
    GameRoomManager* room = nullptr;
    PlayerManager* players = nullptr;
    std::array<NetTrucoPlayer*, 4> seats{};
    std::array<harness::HeadlessFigure, 4> figures;
};

// Opens the offline room the results read (mode, variant, team size, stake).
inline void OpenRoom(platform::engine::World& world, GameMode mode,
                     TrucoMode variant = TrucoMode::PAULISTA_SUJO, TeamMode teamSize = TeamMode::X2,
                     std::int32_t betValue = 0, std::int32_t betType = 0, bool automatic = true) {
    auto& client = world.Service<platform::rooms::Client>();
    // Offline has to be set before the room is created, so that creating it needs no server.
    client.setOffline(true);
    client.CreateRoom("Offline", TrucoRoom::CreateOptions(variant, mode, teamSize, GameLevel::BAR, false,
                                                          betValue, betType, automatic, ""));
}

}  // namespace Varnel::Games::testing
