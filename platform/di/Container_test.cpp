/*
 * Takes Container through binding, building, resolving, instantiating and disposal against a
 * TestWorld. The types in ditest record what happens to them: Score counts its constructions,
 * while Reporter and Hub send lines through Note to the log that the fixture hooks up to gLog.
 * Tests compare that log to prove an order of calls, and compare addresses to prove that two
 * lookups gave the same instance. Bindings go in before Build and lookups come after it; one test
 * checks that the reverse is refused.
 */
#include "platform/di/Container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using namespace platform;
using namespace platform::di;
using engine::testing::TestWorld;

namespace ditest {

std::vector<std::string>* gLog = nullptr;
void Note(const std::string& line) {
    if (gLog) gLog->push_back(line);
}

struct IScore {
    virtual ~IScore() = default;
    virtual int Points() const = 0;
};
struct Score : IScore {
    // Shared by the whole test program, so the fixture sets it back to 0 before each test.
    static inline int made = 0;
    Score() { ++made; }
    int Points() const override { return 11; }
};

struct Patents {
    std::string holder;
};

struct Reporter : IDisposable {
    IScore* score = nullptr;
    Patents* patents = nullptr;
    // Mixes a plain parameter with one looked up by id, so a single Resolve covers both kinds of
    // key.
    void Constructor(IScore& s, Id<"Patents", Patents> p) {
        score = &s;
        patents = &p.get();
        Note("Reporter.Constructor");
    }
    void Dispose() override { Note("Reporter.Dispose"); }
};

struct Optional {
    // A non-null marker that is not dereferenced. Finding null later proves that Constructor ran
    // and was passed null, rather than not being called.
    Patents* patents = reinterpret_cast<Patents*>(1);
    void Constructor(Patents* p) { patents = p; }
};

struct Hub : engine::Component, IDisposable {
    IScore* score = nullptr;
    void Constructor(IScore& s) {
        score = &s;
        Note("Hub.Constructor");
    }
    // Records whether score was already set, which turns the order of injection and waking into a
    // line of the log.
    void Awake() override { Note(score ? "Hub.Awake injected" : "Hub.Awake empty"); }
    void OnEnable() override { Note("Hub.OnEnable"); }
    void Start() override { Note("Hub.Start"); }
    void Dispose() override { Note("Hub.Dispose"); }
};

struct NeedsMissing {
    void Constructor(Patents&) {}
};

// Declared ahead so that CycleA can take a reference to a type defined after it.
struct CycleB;
struct CycleA {
    void Constructor(CycleB&) {}
};
struct CycleB {
    void Constructor(CycleA&) {}
};

struct ContainerTest : ::testing::Test {
    void SetUp() override {
        gLog = &log;
        Score::made = 0;
    }
    // Runs before the members are destroyed, so whatever the world's teardown triggers is no
    // longer noted.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    TestWorld world;
};

}  // namespace ditest

using namespace ditest;

TEST_F(ContainerTest, LazySingleIsMadeOnFirstUseAndSharedByItsContracts) {
    Container c(world);
    c.Bind<IScore>().To<Score>().AsSingle();
    c.Bind<Score>().AsSingle();
    c.Build();
    // Build checks the bindings but does not make a single that is not marked NonLazy.
    EXPECT_EQ(Score::made, 0);
    IScore& viaInterface = c.Resolve<IScore>();
    Score& viaSelf = c.Resolve<Score>();
    EXPECT_EQ(Score::made, 1);
    // Both pointers are brought to IScore* first, so the comparison is about the object and not
    // about the type it is seen through.
    EXPECT_EQ(&viaInterface, static_cast<IScore*>(&viaSelf));
    EXPECT_EQ(viaInterface.Points(), 11);
}

TEST_F(ContainerTest, NonLazySingleIsMadeWhenTheScopeIsBuilt) {
    Container c(world);
    c.Bind<IScore>().To<Score>().AsSingle().NonLazy();
    EXPECT_EQ(Score::made, 0);
    c.Build();
    EXPECT_EQ(Score::made, 1);
    c.Resolve<IScore>();
    EXPECT_EQ(Score::made, 1);
}

TEST_F(ContainerTest, InstancesIdsAndOptionalParameters) {
    Patents patents{"Varnel"};
    Container c(world);
    c.Bind<IScore>().To<Score>().AsSingle();
    c.Bind<Patents>().WithId("Patents").FromInstance(patents);
    c.Bind<Reporter>().AsSingle();
    c.Bind<Optional>().AsSingle();
    c.Build();

    auto& reporter = c.Resolve<Reporter>();
    EXPECT_EQ(reporter.patents, &patents);
    EXPECT_EQ(reporter.score, &c.Resolve<IScore>());
    // Patents is bound only with an id, so a lookup without one finds nothing and TryResolve gives
    // null.
    EXPECT_EQ(c.TryResolve<Patents>(), nullptr) << "the id is part of the key";
    EXPECT_EQ(&c.Resolve<Patents>("Patents"), &patents);
    // The same missing binding reaches Optional as a null pointer. Its parameter is a pointer,
    // which makes it optional, so Build does not complain.
    EXPECT_EQ(c.Resolve<Optional>().patents, nullptr);
    // The container and the world can be resolved although the test binds neither.
    EXPECT_EQ(&c.Resolve<Container>(), &c);
    EXPECT_EQ(&c.Resolve<engine::World>(), &world);
}

TEST_F(ContainerTest, BuildListsEveryProblemAndMakesNothing) {
    Container c(world);
    // Marked NonLazy so that Score::made would rise if Build made anything before it had finished
    // checking.
    c.Bind<IScore>().To<Score>().NonLazy();
    c.Bind<NeedsMissing>().AsSingle();
    c.Bind<Reporter>().AsSingle();                                // needs Patents with id "Patents"
    c.Bind<Patents>().FromInstance(std::make_shared<Patents>());  // without the id
    c.Bind<IScore>().WithId("dup").To<Score>();
    c.Bind<IScore>().WithId("dup").To<Score>();
    c.Bind<engine::Component>();  // nothing says how to make it
    try {
        c.Build();
        FAIL() << "Build accepted unresolved dependencies";
    } catch (const ResolveError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("ditest::Reporter needs ditest::Patents (id \"Patents\"), which is not bound"),
                  std::string::npos)
            << text;
        // Patents without an id satisfies NeedsMissing but not Reporter, which asks for the same
        // type under an id.
        EXPECT_EQ(text.find("NeedsMissing needs"), std::string::npos)
            << "Patents without id is bound: " << text;
        EXPECT_NE(text.find("(id \"dup\") is bound twice"), std::string::npos) << text;
        EXPECT_NE(text.find("Component is a component"), std::string::npos) << text;
    }
    // The error is thrown before the scope is marked built and before the eager pass, so the flag
    // and the Score count are unchanged.
    EXPECT_FALSE(c.built());
    EXPECT_EQ(Score::made, 0);
}

TEST_F(ContainerTest, CircularDependencyFailsTheBuild) {
    Container c(world);
    c.Bind<CycleA>().AsSingle();
    c.Bind<CycleB>().AsSingle();
    try {
        c.Build();
        FAIL();
    } catch (const ResolveError& e) {
        // The search starts from the first binding, so the loop is told from CycleA: it is on the
        // path, CycleB follows, and CycleB's parameter leads back to it.
        EXPECT_NE(std::string(e.what()).find(
                      "circular dependency: ditest::CycleA -> ditest::CycleB -> ditest::CycleA"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ContainerTest, ChildScopeSeesItsParentAndShadowsIt) {
    Patents appPatents{"app"}, scenePatents{"scene"};
    Container app(world);
    app.Bind<IScore>().To<Score>().AsSingle();
    app.Bind<Patents>().FromInstance(appPatents);
    app.Build();
    Container scene(world, &app, "scene");
    scene.Bind<Patents>().FromInstance(scenePatents);
    scene.Build();
    // The scene does not bind IScore, so the lookup goes on to the parent and gives the parent's
    // instance, not a second Score.
    EXPECT_EQ(&scene.Resolve<IScore>(), &app.Resolve<IScore>());
    EXPECT_EQ(scene.Resolve<Patents>().holder, "scene");
    EXPECT_EQ(app.Resolve<Patents>().holder, "app");
    EXPECT_EQ(&scene.Resolve<Container>(), &scene);
    // The binding exists further up the chain, yet the lookup is refused because the scope being
    // asked has not been built.
    EXPECT_THROW(Container(world, &scene, "unbuilt").Resolve<IScore>(), std::logic_error);
}

TEST_F(ContainerTest, BindingAfterBuildOrResolvingBeforeIsRefused) {
    Container c(world);
    EXPECT_THROW(c.Resolve<Score>(), std::logic_error);
    c.Build();
    EXPECT_THROW(c.Bind<Score>(), std::logic_error);
    // The same call now fails differently: the scope is built, but Score was not bound in it.
    EXPECT_THROW(c.Resolve<Score>(), ResolveError);
}

TEST_F(ContainerTest, NewComponentIsInjectedBeforeAwakeAndWakesAfter) {
    Container c(world);
    c.Bind<IScore>().To<Score>().AsSingle();
    c.Bind<Hub>().FromNewComponentOnNewGameObject().NonLazy();
    c.Build();
    // Build alone takes the component through OnEnable. Start waits for the first frame, which is
    // why it is looked for after RunFrames.
    EXPECT_EQ(log, (std::vector<std::string>{"Hub.Constructor", "Hub.Awake injected", "Hub.OnEnable"}));
    world.RunFrames(1);
    EXPECT_EQ(log.back(), "Hub.Start");
    auto& hub = c.Resolve<Hub>();
    // No name was passed to the binding, and the new object is named after the component type.
    EXPECT_EQ(hub.gameObject().name(), "Hub");
    EXPECT_EQ(hub.gameObject().sceneHandle(), engine::SceneManager::kPersistentHandle)
        << "made by the app scope, it survives scene loads";
}

TEST_F(ContainerTest, DisposeDisposesWhatTheScopeMadeLatestFirstAndDestroysItsObjects) {
    Patents patents;
    auto shared = std::make_shared<Reporter>();
    // Declared outside the block so that it outlives the container and can show that the Hub was
    // destroyed with it.
    engine::Ref<Hub> hub;
    {
        Container c(world);
        c.Bind<IScore>().To<Score>().AsSingle();
        c.Bind<Patents>().WithId("Patents").FromInstance(patents);
        // Has its own id so that it does not clash with the Reporter that the scope makes itself.
        c.Bind<Reporter>().WithId("given").FromInstance(shared);
        c.Bind<Hub>().FromNewComponentOnNewGameObject().NonLazy();
        c.Bind<Reporter>().AsSingle().NonLazy();
        c.Build();
        hub = &c.Resolve<Hub>();
        log.clear();
    }
    // The Hub was made first and the Reporter second, following binding order, so disposal runs
    // the other way round. A single Reporter line shows that the shared one was left alone.
    EXPECT_EQ(log, (std::vector<std::string>{"Reporter.Dispose", "Hub.Dispose"}))
        << "the instance it was given is not the scope's to dispose";
    EXPECT_FALSE(hub);
}

TEST_F(ContainerTest, ResolvingADestroyedInstanceIsAnError) {
    auto* go = world.CreateGameObject("hub");
    auto* hub = go->AddComponent<Hub>();
    Container c(world);
    c.Bind<Hub>().FromInstance(*hub);
    c.Build();
    EXPECT_EQ(&c.Resolve<Hub>(), hub);
    world.DestroyImmediate(go);
    // The binding is still there, but the container notices that its instance is gone and throws
    // instead of returning a stale reference.
    EXPECT_THROW(c.Resolve<Hub>(), ResolveError);
}

TEST_F(ContainerTest, InstantiatingAtRunTimeInjectsThenWakes) {
    Container c(world);
    c.Bind<IScore>().To<Score>().AsSingle();
    c.Build();
    auto* parent = world.CreateGameObject("parent");
    auto* hub = c.InstantiateComponentOnNewGameObject<Hub>("made", parent);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().parent(), parent);
    EXPECT_EQ(log, (std::vector<std::string>{"Hub.Constructor", "Hub.Awake injected", "Hub.OnEnable"}));

    // A prefab-like hierarchy: every component under it is injected before any wakes.
    log.clear();
    // The callback only creates objects. The container injects and wakes them after it returns, so
    // the Hubs added here do not wake inside it.
    auto* root = c.Instantiate([](engine::World& w) {
        auto* r = w.CreateGameObject("root");
        r->AddComponent<Hub>();
        auto* child = w.CreateGameObject("child", r);
        child->AddComponent<Hub>();
        return r;
    });
    ASSERT_NE(root, nullptr);
    // Both Constructor lines come first. After that each Hub gets its Awake and OnEnable together,
    // before the other one wakes.
    EXPECT_EQ(log, (std::vector<std::string>{"Hub.Constructor", "Hub.Constructor", "Hub.Awake injected",
                                             "Hub.OnEnable", "Hub.Awake injected", "Hub.OnEnable"}));
}

TEST_F(ContainerTest, InstantiatingWithAMissingDependencyLeavesNothingBehind) {
    Container c(world);
    c.Build();
    auto* holder = world.CreateGameObject("holder");
    EXPECT_THROW(c.InstantiateComponent<Hub>(*holder), ResolveError);
    // Only the component that failed is taken back; the object it was added to stays. In the next
    // case the object was new, so it goes as well.
    EXPECT_EQ(holder->GetComponent<Hub>(), nullptr);
    EXPECT_THROW(c.InstantiateComponentOnNewGameObject<Hub>("lost"), ResolveError);
    EXPECT_EQ(world.Find("lost"), nullptr);
    EXPECT_TRUE(log.empty()) << "nothing woke";
}
