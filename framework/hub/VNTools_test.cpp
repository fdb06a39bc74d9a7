/*
 * Tests the hub's life cycle, its service slots, event subscriptions and the resource loader. The
 * fixture makes its world current before a test body runs, because the static calls of VNTools
 * look up the current world. MakeHub puts a hub and a probe service on one object, so replacing
 * the hub also removes the service, and the probe's id tells which hub answered.
 */
#include "framework/hub/VNTools.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/hub/HubService.h"
#include "framework/hub/HubSubscription.h"
#include "framework/hub/ResourceService.h"
#include "framework/hub/ResourceServiceExtensions.h"
#include "platform/ads/AdsOverlay.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace {
using namespace platform;

struct IProbe {
    virtual ~IProbe() = default;
    virtual int Id() const = 0;
};
// A service that fills its slot as it wakes and runs a routine while it lives.
class Probe : public HubService<IProbe> {
  public:
    int id = 0;
    int Id() const override { return id; }
    // Grows with each pass of the routine, which shows that the service is running.
    int ticks = 0;
    void Start() override { StartRoutine(Count()); }

  private:
    // The loop has no end of its own; the routine stops when its component goes, which the
    // replacement test checks.
    engine::Routine Count() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
};

class HubTest : public ::testing::Test {
  protected:
    VNTools* MakeHub(int id) {
        auto* object = world.CreateGameObject("Hub");
        auto* tools = object->AddComponent<VNTools>();
        // The hub goes on before the probe, so a hub already exists when the probe looks for its
        // slot.
        object->AddComponent<Probe>()->id = id;
        return tools;
    }
    engine::testing::TestWorld world;
    // The scope refers to the world, so it is declared after it and destroyed before it.
    engine::World::Scope scope{world};
};

TEST_F(HubTest, WakeKeepsTheHubAcrossLoadsAt60FpsWithTheScreenOn) {
    // Starts from 30 so that the 60 checked below must come from Awake.
    world.targetFrameRate = 30;
    auto* hub = MakeHub(1);
    EXPECT_EQ(VNTools::Instance(), hub);
    EXPECT_EQ(hub->gameObject().sceneHandle(), engine::SceneManager::kPersistentHandle);
    EXPECT_EQ(world.targetFrameRate, 60);
    EXPECT_TRUE(world.Service<render::Renderer>().screenNeverSleeps());
    ASSERT_NE(VNTools::Get<IProbe>(), nullptr);
    EXPECT_EQ(VNTools::Get<IProbe>()->Id(), 1);
}

TEST_F(HubTest, ANewerHubReplacesTheOldOneWithAllItsServices) {
    auto* first = MakeHub(1);
    // Lets the old probe's routine start, so that the count at the end would catch it if it were
    // left running.
    world.RunFrames(2);
    engine::Ref<VNTools> old(first);
    auto* oldProbe = first->gameObject().GetComponent<Probe>();
    engine::Ref<Probe> oldRef(oldProbe);
    EXPECT_GT(oldProbe->ticks, 0);

    auto* second = MakeHub(2);
    EXPECT_FALSE(old) << "the old hub's object goes at once";
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(VNTools::Instance(), second);
    EXPECT_EQ(VNTools::Get<IProbe>()->Id(), 2);
    world.RunFrames(2);  // the old service's routine is gone with it
    // The one routine is the new probe's; two would mean that the old one outlived its component.
    EXPECT_EQ(world.routines().RunningCount(), 1);
}

TEST_F(HubTest, InstanceBeforeTheWakeFindsTheHubAndNamesIt) {
    auto* object = world.CreateGameObject("Services");
    object->SetActive(false);  // an inactive object wakes on its first activation
    auto* tools = object->AddComponent<VNTools>();
    // Makes sure the hub is still asleep, so that Instance has to find it by searching.
    ASSERT_FALSE(tools->awoken());
    EXPECT_EQ(VNTools::Instance(), tools);
    EXPECT_EQ(object->name(), "VNTools");
}

TEST_F(HubTest, NothingAnswersWhileQuittingOrWithoutAHub) {
    EXPECT_EQ(VNTools::Instance(), nullptr);
    EXPECT_EQ(VNTools::Get<IProbe>(), nullptr);
    MakeHub(1);
    VNTools::SetApplicationIsQuitting(true);
    EXPECT_TRUE(VNTools::applicationIsQuitting());
    EXPECT_EQ(VNTools::Instance(), nullptr);
    EXPECT_EQ(VNTools::Get<IProbe>(), nullptr);
    EXPECT_EQ(VNTools::Sound(), nullptr);
    EXPECT_EQ(VNTools::Scene(), nullptr);
    VNTools::SetApplicationIsQuitting(false);
    // Quitting hides the hub without emptying its slots, so lifting the flag brings the probe
    // back.
    EXPECT_NE(VNTools::Get<IProbe>(), nullptr);
}

TEST_F(HubTest, EachWorldHasItsOwnHubAndFlag) {
    auto* mine = MakeHub(1);
    engine::testing::TestWorld other;
    {
        engine::World::Scope otherScope(other);
        EXPECT_EQ(VNTools::Instance(), nullptr);
        VNTools::SetApplicationIsQuitting(true);
    }
    // The inner scope has ended, so the first world is current again, and the flag set in the
    // other world does not reach it.
    EXPECT_EQ(VNTools::Instance(), mine);
}

TEST_F(HubTest, TheHubDrawsOverSceneObjectsAndUnderTheAdsOverlay) {
    auto* hub = MakeHub(1);
    world.CreateGameObject("SceneCanvas");
    world.RunFrames(1);
    // SceneCanvas was created after the hub, yet one frame puts the hub back at the end.
    EXPECT_EQ(world.roots().back().get(), &hub->gameObject());

    ads::AdsOverlay::Ensure(world);
    world.CreateGameObject("LaterCanvas");
    world.RunFrames(1);
    auto& roots = world.roots();
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots.back()->name(), ads::AdsOverlay::kObjectName);
    // LaterCanvas was created after both, so the overlay and the hub each had to move to reach
    // these places.
    EXPECT_EQ(roots[roots.size() - 2].get(), &hub->gameObject());
}

struct IRinger {
    virtual ~IRinger() = default;
    engine::Event<int> rang;
};
struct Ringer : HubService<IRinger> {};

TEST_F(HubTest, ASubscriptionFollowsItsServiceAndOutlivesItSafely) {
    HubSubscription<IRinger, int> subscription{&IRinger::rang};
    std::vector<int> heard;
    subscription.Add([&](int n) { heard.push_back(n); });  // no service yet: nothing to hear
    MakeHub(1);
    auto* ringer = VNTools::Instance()->gameObject().AddComponent<Ringer>();
    subscription.Add([&](int n) { heard.push_back(n); });
    subscription.Add([&](int n) { heard.push_back(10 * n); });  // replaces the first
    ringer->rang.Invoke(1);
    subscription.Clear();
    ringer->rang.Invoke(2);
    // The replaced handler would have added 1, its successor adds 10 times 1, and the ring of 2
    // after Clear adds nothing.
    EXPECT_EQ(heard, std::vector<int>{10});

    subscription.Add([&](int n) { heard.push_back(n); });
    MakeHub(2);  // the old hub goes with its service
    // The service subscribed to is already destroyed here, so Clear has to cope with a target that
    // is gone.
    subscription.Clear();
    EXPECT_EQ(VNTools::Get<IRinger>(), nullptr);
}

TEST(ResourceServiceExtensions, JoinsTokensWithSlashes) {
    using Varnel::Games::ResourceServiceExtensions;
    EXPECT_EQ(ResourceServiceExtensions::Path("Front"), "Front");
    EXPECT_EQ(ResourceServiceExtensions::Path("Front", 3, 5), "Front/3/5");
    EXPECT_EQ(ResourceServiceExtensions::Path(std::string("Verse"), 12), "Verse/12");
}

TEST(ResourceService, CachesEveryPathOnceAndPerFolder) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    Varnel::Games::ResourceService<render::Sprite> decks("Decks"), badges("Badges");
    // The tokens become Front/0/1-0, the path that the next Load gives directly, so both calls
    // must return the same cached resource.
    auto first = Varnel::Games::ResourceServiceExtensions::Load(decks, "Front", 0, "1-0");
    ASSERT_TRUE(first);
    EXPECT_EQ(decks.Load("Front/0/1-0"), first);
    EXPECT_EQ(decks.loader().cachedCount(), 1u);
    EXPECT_EQ(badges.Load("Front/0/1-0"), nullptr) << "another folder, another cache";
    EXPECT_EQ(badges.Load("Front/0/1-0"), nullptr);
    EXPECT_EQ(badges.loader().cachedCount(), 1u) << "a miss is cached too";
    EXPECT_EQ(decks.BaseFolder(), "Decks");
    decks.Dispose();
    EXPECT_EQ(decks.loader().cachedCount(), 0u);
}

}  // namespace
