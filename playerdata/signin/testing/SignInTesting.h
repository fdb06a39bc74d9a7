/*
 * Builds a login whose outside services are doubles that count calls or keep values, while its
 * reads and writes go to the backend of the records fixture. A test prepares the tree with Store,
 * calls the login, lets Settle run the frames, then reads the doubles and the stored tree. The
 * fixture shares ownership of the doubles with the login's services, so both see the same
 * counters.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/settings/VNGameController.h"
#include "platform/engine/GameObject.h"
#include "playerdata/records/testing/RecordTesting.h"
#include "playerdata/signin/SignInServices.h"
#include "playerdata/signin/VNLogin.h"

// Doubles of the services the sign-in uses, and the login on a real on-device backend.
namespace signin_testing {

struct FakeScenes : ISignInScenes {
    std::vector<std::pair<TrucoScene, LoadingType>> loads;
    float percent = 0;
    int fakeLoadings = 0, fakeHides = 0, loadingViewHides = 0;
    int activeScene = 0;
    void Load(TrucoScene scene, LoadingType type) override { loads.emplace_back(scene, type); }
    // Sums the steps instead of keeping the last one, so the number of read passes shows: one pass
    // of 12 leaves 12, two leave 24.
    void AddLoadingPercent(float value) override { percent += value; }
    void FakeLoading(LoadingType) override { ++fakeLoadings; }
    void HideFakeAnim() override { ++fakeHides; }
    void HideLoadingView() override { ++loadingViewHides; }
    int ActiveSceneIndex() const override { return activeScene; }
};

struct FakeSignInAnalytics : ISignInAnalytics {
    bool openedWithoutPlay = false, firsOpenWithoutPlay = false;
    int returnDates = 0;
    void SetOpenedWithoutPlay(bool value) override { openedWithoutPlay = value; }
    bool FirsOpenWithoutPlay() const override { return firsOpenWithoutPlay; }
    void SetUserReturnDate() override { ++returnDates; }
};

struct FakePresence : IPresenceBeat {
    int starts = 0;
    void StartRoutine() override { ++starts; }
};

struct FakeDatabaseHolder : ISignInDatabaseHolder {
    int seasonId = 1;
    int firstInterstitialClears = 0;
    void SetSeasonID(int id) override { seasonId = id; }
    int SeasonID() const override { return seasonId; }
    void ClearFirstInterstitial() override { ++firstInterstitialClears; }
};

// The doubles have default member initialisers, which run before the constructor body, so they
// already exist when they are put into the services.
struct SignInFixture : records_testing::RecordsFixture {
    SignInFixture() {
        platform::engine::World::Scope scope(world());
        auto* hub = world().CreateGameObject("VNTools");
        settings = hub->AddComponent<VNGameController>();
        login = hub->AddComponent<VNLogin>();
        SignInServices s;
        s.profile = profile.get();
        s.settings = settings;
        s.onlineTime = time;
        s.scenes = scenes;
        s.analytics = signInAnalytics;
        s.presence = presence;
        s.database = database;
        // Comes last, once every field is filled and both components are on the hub.
        login->SetServices(s);
    }

    // The hub goes before the profile it points at.
    ~SignInFixture() {
        platform::engine::World::Scope scope(world());
        // This body runs before the base fixture's members, the profile among them, are destroyed.
        // The hub is looked up by name, so a test that has already destroyed it does no harm here.
        if (auto* hub = world().Find("VNTools")) world().DestroyImmediate(hub);
    }

    // Runs frames until the sign-in has settled: no read in flight and nothing queued.
    void Settle(int frames = 30) { backend.world.RunFrames(frames); }
    // Takes a path from the database root, unlike Store, whose default is the player's node. The
    // task must have finished before its result is read, hence the Await.
    platform::backend::Json StoredAt(const std::string& path) {
        auto task = Backend().database().Root().Child(path).Get();
        backend.Await(task);
        return task.Result().Value();
    }
    // Writes leaves below the player's node as the operator, past the access rules.
    void Store(const std::map<std::string, platform::backend::Json>& leaves, const std::string& root = "") {
        // The leaves go out as one update. A root that is given is put before each path as it
        // stands, so it has to end with its own slash.
        platform::backend::UpdateMap update;
        for (auto& [path, value] : leaves)
            update.emplace_back((root.empty() ? "Players/" + uid + "/" : root) + path, value);
        auto task = backend.UpdateAsOperator(update);
        backend.Await(task);
        // The failure message is read only from a failed task; one that is still running reports
        // "not done".
        EXPECT_TRUE(task.IsCompleted()) << (task.IsFailed() ? task.Failure().message : "not done");
    }

    std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>();
    std::shared_ptr<FakeSignInAnalytics> signInAnalytics = std::make_shared<FakeSignInAnalytics>();
    std::shared_ptr<FakePresence> presence = std::make_shared<FakePresence>();
    std::shared_ptr<FakeDatabaseHolder> database = std::make_shared<FakeDatabaseHolder>();
    VNGameController* settings = nullptr;
    VNLogin* login = nullptr;
};

}  // namespace signin_testing
