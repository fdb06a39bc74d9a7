/*
 * Runs the ads front on a stepped clock, with waits picked around the delays that AdsTestWorld
 * gives the service. The tests cover start-up, replacement by a newer instance, a scene load and
 * the inspector button. They look at the result through the static VNAds accessors, the hub's
 * slots and the service's own panels.
 */
#include "framework/monetisation/VNAds.h"

#include <gtest/gtest.h>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IInterstitialAds.h"
#include "framework/monetisation/TestADS.h"
#include "framework/monetisation/testing/AdsTestWorld.h"
#include "platform/ui/Button.h"

namespace {

TEST(VNAds, InitialisesTheServiceThenLoadsBothFullScreenAds) {
    AdsTestWorld world;
    EXPECT_FALSE(VNAds::Initialized());
    EXPECT_EQ(VNAds::Instance(), world.ads);
    EXPECT_EQ(VNTools::Get<IBannerAds>(), &world.banner());
    EXPECT_EQ(VNTools::Get<IInterstitialAds>(), &world.interstitial());
    // 0.6 s is past the 0.5 s initialisation but short of a 1 s load.
    world.RunFor(0.6f);
    EXPECT_TRUE(VNAds::Initialized());
    EXPECT_FALSE(world.interstitial().Available());
    world.Ready();
}

TEST(VNAds, ANewerInstanceReplacesTheOlderOneAndTakesTheHubSlots) {
    AdsTestWorld world;
    world.Ready();
    platform::engine::Ref<BannerController> oldBanner = world.ads->banner.Get();
    // world.ads still holds the older object's address, so from here the checks go through newer.
    auto& newer = VNAds::Build(world);
    EXPECT_EQ(VNAds::Instance(), &newer);
    EXPECT_EQ(world.FindObjectOfType<VNAds>(true), &newer);
    EXPECT_EQ(VNTools::Get<IBannerAds>(), newer.banner.Get());
    EXPECT_FALSE(oldBanner) << "destroyed with its object";
    EXPECT_TRUE(VNAds::Initialized()) << "stays true";
    // 1.1 s covers one 1 s load but not another 0.5 s initialisation ahead of it, so the newer
    // instance has to load straight away.
    world.RunFor(1.1f);
    EXPECT_TRUE(newer.interstitial->Available());
}

TEST(VNAds, SurvivesSceneLoads) {
    AdsTestWorld world;
    // The loaded scene makes only a marker, so a VNAds found afterwards must have been carried
    // over.
    world.scenes().Register(1, "Other", [](platform::engine::World& w) { w.CreateGameObject("Marker"); });
    world.scenes().LoadScene(1);
    world.RunFrames(2);
    EXPECT_NE(VNAds::Instance(), nullptr);
    EXPECT_NE(VNAds::Banner(), nullptr);
}

TEST(TestADS, ItsButtonOpensTheAdInspector) {
    AdsTestWorld world;
    world.RunFor(0.6f);
    auto* object = world.CreateGameObject("TestADS");
    auto* test = object->AddComponent<TestADS>();
    test->button = world.CreateGameObject("Button", object)->AddComponent<platform::ui::Button>();
    world.RunFrames(1);
    test->button->Press();
    auto panels = world.service().Panels();
    // ASSERT rather than EXPECT, because reading panels[0] needs an entry.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].kind, platform::ads::AdPanelKind::Inspector);
}

}  // namespace
