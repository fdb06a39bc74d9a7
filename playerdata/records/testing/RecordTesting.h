/*
 * Sets up a VNProfileController on a test backend and gives it in-memory doubles of its services,
 * so a test can call record setters and then look at what was stored, logged or asked of a
 * service. RecordsFixture owns all the parts, and a test reaches each double through the same
 * shared pointer the profile's services hold. The uid that SignIn sets is the shared state: the
 * stored-node helpers, LoadDefaults and NodeReports build on it, so signing in comes first. After
 * a setter, Drain has to run before the stored node is read or the reports are counted.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/testing/BackendTesting.h"
#include "platform/engine/Log.h"
#include "playerdata/records/RecordServices.h"
#include "playerdata/records/VNProfileController.h"

// Doubles of the services the records use, and a profile on a real backend (on the device, or a
// server core when the test parameter chooses it).
namespace records_testing {

struct FakeOnlineTime : IRecordClock {
    // Unix seconds. The value stands still until a test writes another, so times derived from it
    // can be compared exactly.
    std::int64_t now = 1'800'000'000;
    std::int64_t GetTime() const override { return now; }
};

struct FakePopups : IPopupQueue {
    std::vector<PopupData> sent;
    void SendPopup(const PopupData& popup) override { sent.push_back(popup); }
};

struct FakeActionEvents : IActionEvents {
    int updates = 0;
    void UpdateCurrencies() override { ++updates; }
};

struct FakeAnalytics : IRecordAnalytics {
    std::vector<std::string> calls;
    void SetAnalyticsLevelUp() override { calls.push_back("user_level_up"); }
    void LogTrophyRoadBadge(int group) override { calls.push_back("badge " + std::to_string(group)); }
    void LogTrophyRoadTier(int tier) override { calls.push_back("tier " + std::to_string(tier)); }
    void LogTruqueiroUnlocked(int id) override { calls.push_back("unlocked " + std::to_string(id)); }
    void LogTruqueiroLevel(int level, int id) override {
        calls.push_back("truqueiro " + std::to_string(id) + " level " + std::to_string(level));
    }
    void SeasonPassTier(int tier) override { calls.push_back("season tier " + std::to_string(tier)); }
};

struct FakeSeasonHolder : ISeasonHolder {
    // The last id handed over; -1 until the first call.
    int seasonId = -1;
    void SetSeasonID(int id) override { seasonId = id; }
};

// Tiers every 100 points, badge groups every 10 tiers; placeholders as the catalogue gives them.
struct FakeCatalogue : IRecordCatalogue {
    // Empty until a test fills it, keyed by id. An id that is not there yields the "Error"
    // definition below instead of failing.
    std::map<int, AchievementDefinition> achievements;
    std::map<int, int> fronts, backs, levels;
    AchievementDefinition GetAchievement(int id) const override {
        auto it = achievements.find(id);
        return it == achievements.end() ? AchievementDefinition{"Error", {}, {}} : it->second;
    }
    int FrontDeckToUnlock(int id) const override { return Find(fronts, id, 0); }
    int BackDeckToUnlock(int id) const override { return Find(backs, id, 0); }
    // The fallback is 999 here but 0 for the decks, so a level the test did not list needs 999
    // pieces while an unlisted deck needs none.
    int GameLevelPuzzleToUnlock(int id) const override { return Find(levels, id, 999); }
    // Integer division: 1250 points give tier 12, which lies in badge group 1. Points below zero
    // count as tier 0; without that check -150 would give tier -1.
    int GetCurrentTier(int points) const override { return points < 0 ? 0 : points / 100; }
    int BadgeGroupOfTier(int tier) const override { return tier / 10; }
    static int Find(const std::map<int, int>& m, int id, int fallback) {
        auto it = m.find(id);
        return it == m.end() ? fallback : it->second;
    }
};

struct RecordsFixture {
    explicit RecordsFixture(std::filesystem::path dataDir = {}) : backend(dataDir) {
        // The services are filled in before the profile is made, because the profile receives them
        // in its constructor.
        services.onlineTime = time;
        services.popup = popups;
        services.actionEvents = events;
        services.analytics = analytics;
        services.season = season;
        services.catalogue = catalogue;
        profile = std::make_unique<VNProfileController>(backend.world, services);
    }

    platform::backend::Backend& Backend() { return *backend.backend; }
    platform::engine::World& world() { return backend.world; }

    // When the sign-in gives no user, uid becomes empty, which OpenGate takes as not signed in
    // yet.
    std::string SignIn() {
        auto task = Backend().auth().SignInAnonymously();
        backend.Await(task);
        uid = task.Result() ? task.Result()->Uid() : "";
        return uid;
    }
    // The raw number goes in, so values besides 0 and 1 can be tried as well.
    void SetGate(int canSaveData) { world().prefs().SetInt("CanSaveData", canSaveData); }
    void OpenGate() {
        // An account from an earlier SignIn is kept; a new one is made only when there is none.
        if (uid.empty()) SignIn();
        SetGate(1);
    }
    // Lets issued updates finish and their completions run.
    void Drain() { backend.world.RunFrames(2); }

    // The player's node as stored (null when absent).
    platform::backend::Json Stored(const std::string& below = "") {
        // With "Currencies/Coins" this reads Players/{uid}/Currencies/Coins. An empty argument
        // reads the whole node and adds no trailing slash.
        auto path = "Players/" + uid + (below.empty() ? "" : "/" + below);
        auto task = Backend().database().Child(path).Get();
        backend.Await(task);
        return task.Result().Value();
    }
    void EraseStored() {
        // A null value in the update removes the node. It is written as the operator, not as the
        // signed-in player.
        auto task = backend.UpdateAsOperator({{"Players/" + uid, nullptr}});
        backend.Await(task);
    }

    // A small profile of every record, as a load would give.
    void LoadDefaults() {
        // The user is built with the current uid, so a call before SignIn would give a user
        // without an account.
        auto& p = *profile;
        p.SetUser(User(uid, "12345678", "Ana", 2, 0, 1000, 3, 40, static_cast<AvatarImages>(5),
                       TrophyRoadData(0, 500, 1, 500), {},
                       PreferencesData(110, 1, false, FrontCardEnum::Deck01, BackCardEnum::Verse01),
                       OnlineStats(0, 60, "None", PlayerStatus::OnLobby),
                       MainConfig(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1, GameRounds::One,
                                  GameLevel::SALLOON, LevelSelected::level1)));
        // Three different amounts, so two fields swapped on the way to the store would show.
        p.SetCurrencies(Currencies(10, 20, 30));
        p.SetGameUtils(GameUtils());
        p.SetTrophyCharge(TrophyCharge(1, false));
        p.SetWonsGameRewards(WonsGameRewards(1, 2, 3, 4, false));
        // The collections below start empty; a test that needs a deck, a character or a season
        // puts it in first.
        p.SetDeckFront({});
        p.SetDeckBack({});
        p.SetRadivuriri({});
        p.SetAvatar({});
        p.SetSeason({});
        p.SetGameLevels({});
        p.SetWorldLevels({});
        p.SetPendingRewards({});
    }

    // Declared before the profile, so it is built earlier and destroyed later: the profile is
    // constructed with this backend's world.
    platform::backend::testing::BackendFixture backend;
    std::shared_ptr<FakeOnlineTime> time = std::make_shared<FakeOnlineTime>();
    std::shared_ptr<FakePopups> popups = std::make_shared<FakePopups>();
    std::shared_ptr<FakeActionEvents> events = std::make_shared<FakeActionEvents>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeSeasonHolder> season = std::make_shared<FakeSeasonHolder>();
    std::shared_ptr<FakeCatalogue> catalogue = std::make_shared<FakeCatalogue>();
    RecordServices services;
    std::unique_ptr<VNProfileController> profile;
    std::string uid;
};

// Counts the updates that change the player's node, by the reports of a listener on it.
class NodeReports {
  public:
    // The fixture must be signed in already, since the path is fixed here from its uid.
    explicit NodeReports(RecordsFixture& f) : f_(f) {
        handle_ = f.Backend().database().Child("Players/" + f.uid).OnValue([this](auto& e) {
            if (!e.failed()) ++count_;
        });
        // A new listener first reports the present state. Waiting for that report and then zeroing
        // the count keeps it from passing for a change.
        f.backend.world.RunUntil([this] { return count_ > 0; });  // the report of what is there now
        count_ = 0;
    }
    // The callback holds this object's address, so the listener has to go before the object does.
    // The fixture must therefore outlive it.
    ~NodeReports() { f_.Backend().database().Root().Off(handle_); }
    // A copy would remove the same handle a second time, while the callback went on counting in
    // the first object.
    NodeReports(const NodeReports&) = delete;
    NodeReports& operator=(const NodeReports&) = delete;
    int count() const { return count_; }

  private:
    RecordsFixture& f_;
    platform::backend::ListenerHandle handle_ = 0;
    int count_ = 0;
};

// Every leaf of a node as "a/b/c" -> value.
inline std::map<std::string, platform::backend::Json> Leaves(const platform::backend::Json& node,
                                                             const std::string& prefix = "") {
    std::map<std::string, platform::backend::Json> out;
    // A value that is not an object, an array included, is one leaf; null gives none. So {"a":
    // {"b": 1, "c": null}} yields just "a/b" -> 1, and an empty object yields nothing.
    if (!node.is_object()) {
        if (!node.is_null()) out[prefix] = node;
        return out;
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        auto sub = Leaves(it.value(), prefix.empty() ? it.key() : prefix + "/" + it.key());
        out.insert(sub.begin(), sub.end());
    }
    return out;
}

// The labels the writer logged for the updates that succeeded, in the order logged.
inline std::vector<std::string> SavedLabels(const platform::engine::LogCapture& log) {
    std::vector<std::string> out;
    // The whole text is kept, with its " saved." ending, so expected labels must include it. Lines
    // of another level are passed over even when they end the same way.
    for (auto& [level, text] : log.Lines())
        if (level == platform::engine::LogLevel::Info && text.ends_with(" saved.")) out.push_back(text);
    return out;
}

}  // namespace records_testing
