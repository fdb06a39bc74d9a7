/*
 * Drives scene loading through a simulated world and compares the exact order of lifecycle calls.
 * The fixture registers two scenes whose builders attach a logging component, and a handler adds
 * scene unloads to the same log. A requested load takes effect while a frame runs, so the tests
 * request, step the world and then take the log.
 */
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

// Builders create components without arguments, so the log is reached through this pointer. It is
// null between tests, and Note then does nothing.
std::vector<std::string>* gLog = nullptr;

struct Member : Component {
    void Note(const std::string& what) {
        if (gLog) gLog->push_back(name() + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct SceneTest : ::testing::Test {
    void SetUp() override {
        gLog = &log;
        world.scenes().Register(0, "SPLASH",
                                [](World& w) { w.CreateGameObject("splash")->AddComponent<Member>(); });
        world.scenes().Register(1, "MENU", [](World& w) {
            auto* menu = w.CreateGameObject("menu");
            menu->AddComponent<Member>();
            w.CreateGameObject("panel", menu)->AddComponent<Member>();
        });
        // The suffix appears if the unloading scene's object can still be found, so a plain
        // "unloading SPLASH" proves the objects went before the event.
        world.scenes().sceneUnloading.Add([this](const Scene& s) {
            log.push_back("unloading " + s.name +
                          (world.Find(s.name == "SPLASH" ? "splash" : "menu") ? " (objects left)" : ""));
        });
    }
    void TearDown() override { gLog = nullptr; }
    // Empties the log as it returns it, so the next comparison covers just what happened since.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    TestWorld world;
};

}  // namespace

TEST_F(SceneTest, AsyncLoadReportsProgressUpTo09ThenActivates) {
    auto op = world.scenes().LoadSceneAsync("MENU");
    ASSERT_TRUE(op);
    // Holds the load at the threshold: progress stops at 0.9 and the builder does not run, which
    // is why the log is still empty after six frames.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        world.RunFrames(1);
        progress.push_back(op->progress());
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FALSE(world.scenes().activeScene().IsValid());
    EXPECT_TRUE(Take().empty());

    bool completed = false;
    op->completed.Add([&] { completed = true; });
    op->allowSceneActivation = true;
    // Activation comes early in the frame, ahead of the starts and updates, so one step yields
    // Awake, Start and Update together.
    world.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.scenes().activeScene().index, 1);
    EXPECT_EQ(world.scenes().activeScene().name, "MENU");
    // Everything wakes after the whole scene is built; every Start runs before the first Update.
    EXPECT_EQ(Take(), (std::vector<std::string>{"menu.Awake", "panel.Awake", "menu.Start", "panel.Start",
                                                "menu.Update", "panel.Update"}));
}

TEST_F(SceneTest, ActivationDestroysTheOldSceneButNotObjectsThatSurvive) {
    world.scenes().LoadScene(0);
    world.RunFrames(1);
    // Created after the frame has run, so its Start is still queued. That is why keeper.Start
    // precedes menu.Start in the next frame.
    auto* keeper = world.CreateGameObject("keeper");
    keeper->AddComponent<Member>();
    world.DontDestroyOnLoad(keeper);
    // A child moved under the keeper later survives with it.
    auto* adopted = world.CreateGameObject("adopted");
    adopted->SetParent(keeper);
    Ref<GameObject> keeperRef(keeper), adoptedRef(adopted), splash(world.Find("splash"));
    // Drops the Awake, Start and Update entries of the setup.
    Take();

    world.scenes().LoadScene(1);
    world.RunFrames(1);
    EXPECT_FALSE(splash);
    EXPECT_EQ(Take(), (std::vector<std::string>{"splash.OnDestroy", "unloading SPLASH", "menu.Awake",
                                                "panel.Awake", "keeper.Start", "menu.Start", "panel.Start",
                                                "keeper.Update", "menu.Update", "panel.Update"}));
    world.scenes().LoadScene(0);
    world.RunFrames(1);
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    EXPECT_TRUE(keeperRef) << "survives two scene loads";
    EXPECT_TRUE(adoptedRef);
    // Detaching makes it a root again, but it was first created in SPLASH, so this checks that
    // joining the keeper changed its scene for good.
    adopted->SetParent(nullptr);
    world.scenes().LoadScene(0);
    world.RunFrames(1);
    EXPECT_TRUE(adoptedRef) << "a surviving object stays in the surviving scene when detached";
    EXPECT_EQ(world.scenes().activeScene().name, "SPLASH");
}

TEST_F(SceneTest, UnknownScenesAreRefused) {
    LogCapture capture;
    EXPECT_EQ(world.scenes().LoadSceneAsync(7), nullptr);
    EXPECT_EQ(world.scenes().LoadSceneAsync("NOPE"), nullptr);
    // One error for the index and one for the name; a refused request returns null.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_EQ(world.scenes().IndexOf("MENU"), 1);
    EXPECT_EQ(world.scenes().NameOf(0), "SPLASH");
}

TEST_F(SceneTest, AFailingBuilderIsLoggedAndTheSceneStillActivates) {
    world.scenes().Register(2, "BAD", [](World& w) {
        w.CreateGameObject("half")->AddComponent<Member>();
        // Thrown after one object exists, so the test can show that the part already built is kept
        // and woken.
        throw std::runtime_error("missing layout");
    });
    LogCapture capture;
    world.scenes().LoadScene(2);
    world.RunFrames(1);
    EXPECT_TRUE(capture.Contains("missing layout"));
    EXPECT_EQ(world.scenes().activeScene().name, "BAD");
    EXPECT_EQ(Take(), (std::vector<std::string>{"half.Awake", "half.Start", "half.Update"}));
}
