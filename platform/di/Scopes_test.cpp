/*
 * Tests Scopes by loading registered scenes and reading what their components noted. The fixture
 * binds Settings and Music in the app scope and installs Table for scene 1 only, so a Seat needs
 * both scopes to be injected. Loading a scene fires the events that Scopes listens to, and
 * RunFrames then carries the load and the Start calls through. Seat and Table write to a shared
 * log, whose order shows when injection, waking and disposal took place.
 */
#include "platform/di/Scopes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform;
using namespace platform::di;
using engine::testing::TestWorld;

namespace scopestest {

std::vector<std::string>* gLog = nullptr;
void Note(const std::string& line) {
    if (gLog) gLog->push_back(line);
}

// An app-wide service.
struct Settings {
    int volume = 7;
};

// A scene service that must outlive the scene's objects.
struct Table : IDisposable {
    // Lets a Seat that is being destroyed tell whether its table was disposed before it.
    bool disposed = false;
    void Dispose() override {
        disposed = true;
        Note("Table.Dispose");
    }
};

struct Seat : engine::Component {
    Settings* settings = nullptr;
    Table* table = nullptr;
    void Constructor(Settings& s, Table& t) {
        settings = &s;
        table = &t;
        Note("Seat.Constructor " + name());
    }
    void Awake() override { Note("Seat.Awake " + name()); }
    void Start() override { Note("Seat.Start " + name()); }
    void Update() override {
        // Writes only when the order is broken, so the exact log comparisons below fail if an
        // Update comes before Start.
        if (!started()) Note("Seat.Update before Start");
    }
    void OnDestroy() override {
        // Reads through the injected pointer, so the Table must still exist when the scene's
        // objects are destroyed.
        Note(std::string("Seat.OnDestroy, table ") + (table->disposed ? "gone" : "alive"));
    }
};

// Lives in the app scope, made on a new object that survives scene loads.
struct Music : engine::Component {
    Settings* settings = nullptr;
    void Constructor(Settings& s) { settings = &s; }
};

struct TableInstaller {
    void InstallBindings(Container& c) { c.Bind<Table>().AsSingle().NonLazy(); }
};

struct ScopesTest : ::testing::Test {
    void SetUp() override {
        gLog = &log;
        auto& scopes = Scopes::Of(world);
        scopes.app().Bind<Settings>().AsSingle();
        // Nothing is made here. The app scope is built on the first scene load, and Music is
        // created then.
        scopes.app().Bind<Music>().FromNewComponentOnNewGameObject("Music").NonLazy();
        scopes.AddSceneInstaller<TableInstaller>(1);
        world.scenes().Register(1, "TABLE", [](engine::World& w) {
            w.CreateGameObject("north")->AddComponent<Seat>();
            auto* south = w.CreateGameObject("south");
            // Switched off before the Seat is added, so that this Seat does not wake with the
            // scene.
            south->SetActive(false);
            south->AddComponent<Seat>();
        });
        world.scenes().Register(2, "EMPTY", [](engine::World&) {});
    }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    TestWorld world;
};

}  // namespace scopestest

using namespace scopestest;

TEST_F(ScopesTest, SceneComponentsAreInjectedBeforeAnyWakesEvenWhenInactive) {
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    // South is injected although it is inactive, but it gets no Awake or Start until it is
    // activated.
    EXPECT_EQ(log, (std::vector<std::string>{"Seat.Constructor north", "Seat.Constructor south",
                                             "Seat.Awake north", "Seat.Start north"}));
    auto& scopes = Scopes::Of(world);
    ASSERT_NE(scopes.scene(), nullptr);
    EXPECT_EQ(&scopes.current(), scopes.scene());
    EXPECT_EQ(world.FindObjectOfType<Seat>()->settings, &scopes.app().Resolve<Settings>());

    log.clear();
    // The argument includes inactive objects. North was created first, so index 1 is south.
    auto seats = world.FindObjectsOfType<Seat>(true);
    ASSERT_EQ(seats.size(), 2u);
    seats[1]->gameObject().SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Seat.Awake south", "Seat.Start south"}));
}

TEST_F(ScopesTest, TheSceneScopeIsDisposedAfterTheOldScenesObjectsAreGone) {
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    log.clear();
    world.scenes().LoadScene(2);
    world.RunFrames(1);
    // South never woke, so it gets no OnDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"Seat.OnDestroy, table alive", "Table.Dispose"}));
    ASSERT_NE(Scopes::Of(world).scene(), nullptr);
    // TableInstaller is registered for index 1, so the scope of scene 2 has no Table.
    EXPECT_FALSE(Scopes::Of(world).scene()->HasBinding<Table>());
}

TEST_F(ScopesTest, AppScopeObjectsSurviveSceneLoads) {
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    auto* music = &Scopes::Of(world).app().Resolve<Music>();
    // Turns false if Music is destroyed, so it shows that this very instance lasted through both
    // loads.
    engine::Ref<Music> ref(music);
    world.scenes().LoadScene(2);
    world.RunFrames(1);
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->settings, &Scopes::Of(world).app().Resolve<Settings>());
    // A second Music would mean that a later scene load had built the app scope again.
    EXPECT_EQ(world.FindObjectsOfType<Music>().size(), 1u);
}

TEST_F(ScopesTest, AnUnresolvedSceneDependencyIsReportedAndTheSceneStaysAsleep) {
    // Scene 3 has no installer. Settings still comes from the app scope, which leaves Table as the
    // one missing dependency.
    world.scenes().Register(3, "BROKEN",
                            [](engine::World& w) { w.CreateGameObject("lonely")->AddComponent<Seat>(); });
    engine::LogCapture capture;
    world.scenes().LoadScene(3);
    // Runs a second frame to show that the Seat stays asleep and does not wake late.
    world.RunFrames(2);
    EXPECT_TRUE(capture.Contains("scene \"BROKEN\" cannot start")) << "no clear error";
    EXPECT_TRUE(
        capture.Contains("scopestest::Seat on \"lonely\" needs scopestest::Table, which is not bound"));
    EXPECT_TRUE(log.empty()) << "nothing was injected or woke";
    // The object itself remains in the world after the failure; it just has not been woken.
    EXPECT_FALSE(world.FindObjectOfType<Seat>()->awoken());
}

TEST_F(ScopesTest, RunTimeInstancesGoThroughTheSceneScope) {
    world.scenes().LoadScene(1);
    world.RunFrames(1);
    auto& scene = Scopes::Of(world).current();
    auto* late = scene.InstantiateComponentOnNewGameObject<Seat>("late");
    EXPECT_EQ(late->table, &scene.Resolve<Table>());
    // Awake has already run when the call returns, while Start waits for the next frame.
    EXPECT_TRUE(late->awoken());
    log.clear();
    world.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Seat.Start late"}));
}

TEST(Scopes, WithoutInstallersASceneStillGetsAnEmptyScope) {
    TestWorld world;
    auto& scopes = Scopes::Of(world);
    world.scenes().Register(0, "PLAIN", [](engine::World& w) { w.CreateGameObject("plain"); });
    world.scenes().LoadScene(0);
    world.RunFrames(1);
    ASSERT_NE(scopes.scene(), nullptr);
    // Loading the scene builds the app scope even though nothing was bound in it.
    EXPECT_TRUE(scopes.app().built());
    EXPECT_EQ(&scopes.scene()->Resolve<Container>(), scopes.scene());
}
