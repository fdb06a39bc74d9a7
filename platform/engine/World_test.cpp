/*
 * Pins down the callback order and object rules of the world by comparing logs. Probe components
 * write tagged entries to a log shared by the fixture, and tests act on the world, step frames and
 * take the log between steps. Further tests use small local components to act from inside a frame.
 * The last group runs without the fixture and covers separate worlds, random ranges and frame
 * hooks.
 */
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

using Log = std::vector<std::string>;

// Writes every callback it gets, tagged with its name, to a shared log.
struct Probe : Component {
    // Null means the probe stays silent.
    Log* log = nullptr;
    std::string tag;
    void Note(const std::string& what) {
        if (log) log->push_back(tag + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
};

// Probe subclasses that fill their log before Awake runs (AddComponent wakes at once).
Log* gLog = nullptr;
// Reads gLog in its constructor, since setting the log after AddComponent returns would miss Awake
// and OnEnable.
struct A : Probe {
    A() {
        log = gLog;
        tag = "a";
    }
};
struct B : Probe {
    B() {
        log = gLog;
        tag = "b";
    }
};

struct WorldTest : ::testing::Test {
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // Returns the entries so far and leaves the log empty for the next comparison.
    Log Take() { return std::exchange(log, {}); }
    // Declared before world and so destroyed after it: probes keep their own pointer here and may
    // still write while the world is torn down, even though gLog is already null.
    Log log;
    TestWorld world;
};

}  // namespace

TEST_F(WorldTest, CallbacksFollowTheLifecycleOrder) {
    auto* go = world.CreateGameObject("x");
    go->AddComponent<A>();
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
    // Two frames show that Start runs once, ahead of the first Update, and that LateUpdate follows
    // Update in both.
    world.RunFrames(2);
    EXPECT_EQ(Take(), (Log{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
    // Toggling brings OnDisable and OnEnable but no second Awake; destruction then disables the
    // component before OnDestroy.
    go->SetActive(false);
    go->SetActive(true);
    world.DestroyImmediate(go);
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(WorldTest, AnObjectCreatedInactiveWakesOnItsFirstActivation) {
    auto* parent = world.CreateGameObject("parent");
    parent->SetActive(false);
    // The child's own flag stays true, but it takes the inactive state of its parent, so its
    // component is attached without waking.
    auto* child = world.CreateGameObject("child", parent);
    child->AddComponent<A>();
    world.RunFrames(3);
    EXPECT_TRUE(Take().empty()) << "nothing runs under an inactive parent";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
    world.RunFrames(1);
    EXPECT_EQ(Take(), (Log{"a.Start", "a.Update", "a.LateUpdate"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnEnable"})) << "Awake and Start run once";
}

TEST_F(WorldTest, ADisabledComponentAwakesButIsNotEnabledOrUpdated) {
    auto* go = world.CreateGameObject("x");
    // Switched off first so the component can be disabled before it has had a chance to wake.
    go->SetActive(false);
    auto* a = go->AddComponent<A>();
    a->setEnabled(false);
    go->SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(Take(), (Log{"a.Awake"}));
    // Start was held back along with OnEnable, so both come now, while Awake is not repeated.
    a->setEnabled(true);
    world.RunFrames(1);
    EXPECT_EQ(Take(), (Log{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(WorldTest, AComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // The exchange returns the old value, so the spawn happens in the first Update alone.
            if (!std::exchange(done, true)) gameObject().AddComponent<B>();
        }
    };
    world.CreateGameObject("x")->AddComponent<Spawner>();
    world.RunFrames(1);
    // The new component wakes inside the running frame but gets no LateUpdate there, because it
    // has not started yet.
    EXPECT_EQ(Take(), (Log{"b.Awake", "b.OnEnable"}));
    world.RunFrames(1);
    EXPECT_EQ(Take(), (Log{"b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameDestroyImmediateDoesNot) {
    struct Killer : Component {
        GameObject* target = nullptr;
        bool immediate = false;
        void Update() override {
            if (!target) return;
            if (immediate)
                world().DestroyImmediate(target);
            else
                world().Destroy(target);
            // Cleared so that later frames do not use the pointer to the destroyed object.
            target = nullptr;
        }
    };
    auto* victim = world.CreateGameObject("victim");
    victim->AddComponent<A>();
    auto* kid = world.CreateGameObject("kid", victim);
    kid->AddComponent<B>();
    // Weak references, since the raw pointers dangle once the objects are destroyed.
    Ref<GameObject> victimRef(victim), kidRef(kid);
    // The killer updates after the victim (components update in the order they were added).
    auto* killer = world.CreateGameObject("killer")->AddComponent<Killer>();
    // Gets the Start calls out of the way, so the next log holds just the frame under test.
    world.RunFrames(1);
    Take();

    killer->target = victim;
    world.RunFrames(1);
    // Parent and child are disabled before either gets OnDestroy, which shows that destruction
    // goes by passes over the subtree and not object by object.
    EXPECT_EQ(Take(), (Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                           "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}))
        << "Destroy lets the frame finish";
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(kidRef) << "children go with their parent";

    // The new victim registers behind the killer, so its Update is still to come when the killer
    // acts.
    victim = world.CreateGameObject("victim");
    victim->AddComponent<A>();
    world.RunFrames(1);
    Take();
    killer->target = victim;
    killer->immediate = true;
    world.RunFrames(1);
    // This victim updates after the killer: it is gone before its turn.
    EXPECT_EQ(Take(), (Log{"a.OnDisable", "a.OnDestroy"})) << "DestroyImmediate acts at once";
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
    auto* go = world.CreateGameObject("x");
    auto* a = go->AddComponent<A>();
    go->AddComponent<B>();
    world.Destroy(a);
    // The pointer is compared while the component is still alive; after the frame it must not be
    // dereferenced.
    EXPECT_EQ(go->GetComponent<A>(), a) << "still there until the end of the frame";
    world.RunFrames(1);
    EXPECT_EQ(go->GetComponent<A>(), nullptr);
    EXPECT_NE(go->GetComponent<B>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(WorldTest, FindsObjectsAndComponentsInDepthFirstPreOrder) {
    // root(a) -> [left(b) -> [leftKid(a)], right(a, inactive)]
    auto* root = world.CreateGameObject("root");
    auto* ra = root->AddComponent<A>();
    auto* left = world.CreateGameObject("left", root);
    auto* lb = left->AddComponent<B>();
    auto* leftKid = world.CreateGameObject("leftKid", left);
    auto* ka = leftKid->AddComponent<A>();
    auto* right = world.CreateGameObject("right", root);
    auto* rightA = right->AddComponent<A>();
    // Deactivated after attaching, so the component has been awake; searches skip it because of
    // its object's state.
    right->SetActive(false);

    // Inactive objects are left out unless true is passed, and the results follow the tree order.
    EXPECT_EQ(root->GetComponentsInChildren<A>(), (std::vector<A*>{ra, ka}));
    EXPECT_EQ(root->GetComponentsInChildren<A>(true), (std::vector<A*>{ra, ka, rightA}));
    // Searching by a base type matches both derived probes.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{ra, lb, ka}));
    // The search goes down from left, which has a B but no A of its own, to the child.
    EXPECT_EQ(left->GetComponentInChildren<A>(), ka);
    EXPECT_EQ(world.FindObjectOfType<B>(), lb);
    // Two matches, on root and leftKid; the one on the inactive object is not counted.
    EXPECT_EQ(world.FindObjectsOfType<A>().size(), 2u);
    EXPECT_EQ(leftKid->GetComponentInParent<B>(), lb);
    EXPECT_EQ(world.Find("leftKid"), leftKid);
    EXPECT_EQ(world.Find("right"), nullptr) << "Find sees active objects only";
    right->SetActive(true);
    EXPECT_EQ(world.FindObjectsOfType<A>().back(), rightA);
}

TEST_F(WorldTest, ReparentingKeepsChildOrderAndRefusesCycles) {
    auto* a = world.CreateGameObject("a");
    auto* b = world.CreateGameObject("b", a);
    auto* c = world.CreateGameObject("c", a);
    EXPECT_EQ(b->siblingIndex(), 0);
    // Moves c ahead of b, so the order becomes c, b.
    c->SetSiblingIndex(0);
    EXPECT_EQ(a->GetChild(0), c);
    a->SetParent(b);  // b is under a
    // The request would have made a its own ancestor, so it is ignored and a remains a root.
    EXPECT_EQ(a->parent(), nullptr);
    b->SetParent(nullptr);
    // With b moved to the roots, c is the one child left.
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(WorldTest, ApplicationPauseAndFocusReachEnabledComponents) {
    world.CreateGameObject("x")->AddComponent<A>();
    auto* off = world.CreateGameObject("off");
    off->AddComponent<B>();
    off->SetActive(false);
    // Discards the wake entries and the OnDisable caused by switching the second object off.
    Take();
    world.SetApplicationPaused(true);
    world.SetApplicationFocus(false);
    // The disabled probe gets neither call.
    EXPECT_EQ(Take(), (Log{"a.Pause", "a.Blur"}));
    float time = world.clock().time();
    world.RunFrames(5);
    EXPECT_EQ(world.clock().time(), time) << "game time holds still while paused";
    // Frames still run updates while the application is paused, so their entries are dropped
    // before resuming.
    Take();
    world.SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Log{"a.Resume"}));
}

TEST_F(WorldTest, RefTurnsFalseWhenItsTargetDies) {
    auto* go = world.CreateGameObject("x");
    Ref<A> a(go->AddComponent<A>());
    // A reference to a derived type converts to one of its base, and both must go empty when the
    // target dies.
    Ref<Component> asBase = a;
    EXPECT_TRUE(a);
    EXPECT_EQ(asBase.Get(), a.Get());
    world.DestroyImmediate(go);
    EXPECT_FALSE(a);
    EXPECT_EQ(asBase.Get(), nullptr);
}

TEST(World, TwoWorldsStepIndependently) {
    struct Counter : Component {
        int updates = 0;
        World* seen = nullptr;
        void Update() override {
            ++updates;
            // Records which world is current during the update, to show that each frame sets its
            // own.
            seen = World::Current();
        }
    };
    // The second world steps 0.5 seconds per frame; the first keeps the default, which the clock
    // check below puts at 1/60.
    TestWorld first, second({.frameDelta = 0.5f, .seed = 99});
    auto* c1 = first.CreateGameObject("c")->AddComponent<Counter>();
    auto* c2 = second.CreateGameObject("c")->AddComponent<Counter>();
    first.RunFrames(3);
    second.RunFrames(1);
    EXPECT_EQ(c1->updates, 3);
    EXPECT_EQ(c2->updates, 1);
    EXPECT_EQ(c1->seen, &first);
    EXPECT_EQ(c2->seen, &second);
    EXPECT_EQ(World::Current(), nullptr) << "a frame restores the calling thread's world";
    EXPECT_FLOAT_EQ(first.clock().time(), 3.0f / 60.0f);
    EXPECT_FLOAT_EQ(second.clock().time(), 0.5f);
    EXPECT_NE(first.persistentDataPath(), second.persistentDataPath());

    // Both generators are at their first draw, so equal seeds must give equal numbers.
    TestWorld sameSeed({.seed = 99});
    EXPECT_EQ(second.random().Range(0, 1000000), sameSeed.random().Range(0, 1000000));
}

TEST(World, RandomRangeStaysInsideItsBounds) {
    TestWorld world;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        // The integer upper bound is excluded: the possible results are 3, 4 and 5.
        int v = world.random().Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow = sawLow || v == 3;
        sawHigh = sawHigh || v == 5;
        float f = world.random().Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        // The float range is allowed to reach its upper bound, unlike the integer one.
        ASSERT_LE(f, 0.5f);
    }
    // A thousand draws make it practically certain that both ends turn up, which catches a range
    // that is too narrow.
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its bound.
    EXPECT_EQ(world.random().Range(4, 4), 4);
}

// An engine that always answers its top value: the one that rounds a canonical double up to 1.
struct TopValueEngine {
    using result_type = std::uint64_t;
    // Standard random facilities require min and max as static constant expressions of a
    // generator.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() { return max(); }
};

TEST(World, RandomUnitStaysBelowOne) {
    TestWorld world;
    for (int i = 0; i < 1000; ++i) {
        double r = world.random().Unit();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    TopValueEngine top;
    // The top value is 2^64 - 1, which rounds to 2^64 as a double; dividing by 2^64 would then
    // give exactly 1.
    EXPECT_LT(platform::engine::Random::Canonical(top), 1.0);
    // Guards the other side: the result must stay close to 1 and not wrap to a small value.
    EXPECT_GT(platform::engine::Random::Canonical(top), 0.999);
    platform::engine::Random a(7), b(7);
    EXPECT_EQ(a.Unit(), b.Unit());
}

TEST(World, FrameHooksRunInTheirPhaseAndCanBeRemoved) {
    TestWorld world;
    std::vector<std::string> order;
    struct Tracer : Component {
        std::vector<std::string>* order;
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    world.CreateGameObject("t")->AddComponent<Tracer>()->order = &order;
    world.RunFrames(1);  // Start runs
    order.clear();
    // Hooks are added in roughly the reverse of their running order, so the result must come from
    // the phase and not from the order of registration.
    world.AddFrameHook(FramePhase::EndOfFrame, [&] { order.push_back("EndOfFrame"); });
    world.AddFrameHook(FramePhase::Render, [&] { order.push_back("Render"); });
    auto animate = world.AddFrameHook(FramePhase::Animate, [&] { order.push_back("Animate"); });
    world.AddFrameHook(FramePhase::Dispatch, [&] { order.push_back("Dispatch"); });
    // Posted work runs before the Dispatch hooks. It runs once, so "Queue" is absent from the
    // second comparison.
    world.queue().Post([&] { order.push_back("Queue"); });
    world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Queue", "Dispatch", "Update", "Animate", "LateUpdate",
                                               "Render", "EndOfFrame"}));
    // The id returned by AddFrameHook selects the hook to drop; the other phases must keep
    // running.
    world.RemoveFrameHook(animate);
    order.clear();
    world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Dispatch", "Update", "LateUpdate", "Render", "EndOfFrame"}));
}
