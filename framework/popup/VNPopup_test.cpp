/*
 * Runs the banner queue in a simulated world at 0.05 s a frame and checks its order, timing,
 * overflow, deactivation and behaviour without an animator. PopupWorld puts the hub and the banner
 * together, Watch steps the frames and records each change from hidden to visible, and the tests
 * compare those records with sums of the waits in Display. Watch moves the world's clock itself,
 * so a start time has to be read before the call.
 */
#include "framework/popup/VNPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/assets/Loader.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using platform::audio::AudioClip;
using platform::audio::AudioSystem;
using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {

// The hub with the sound service and the popup banner as the splash scene puts it together.
struct PopupWorld {
    PopupWorld() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        // Wired before anything wakes, as a scene build does.
        auto mark = world.BeginDeferredWake();
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        hub->AddComponent<VNGameController>();
        sound = hub->AddComponent<VNSound>();

        auto* banner = world.CreateGameObject("Popup", hub);
        popup = hub->AddComponent<VNPopup>();
        popup->_popupCanvas = banner->AddComponent<platform::ui::CanvasGroup>();
        popup->_AnimPanel = banner->AddComponent<platform::anim::Animator>();
        popup->_AnimPanel->SetController(platform::assets::ControllerLoader().Load(VNPopup::kControllerPath));
        popup->_itemImage = world.CreateGameObject("Icon", banner)->AddComponent<platform::ui::Image>();
        popup->_AchievementNameText =
            world.CreateGameObject("Name", banner)->AddComponent<platform::ui::Label>();
        std::vector<platform::engine::Ref<platform::engine::Component>> pending;
        for (auto* c : world.EndDeferredWake(mark)) pending.emplace_back(c);
        world.FinishDeferredWake(pending);
        // At 0.05 s a frame the clip lasts about four frames, long enough to be still playing when
        // Watch looks at the end of the frame that showed the banner.
        rewarded = AudioClip::Silence("rewarded", 0.2f);
        sound->SetClips(Sound::Rewarded, {rewarded});
    }
    float alpha() const { return popup->_popupCanvas->alpha; }
    bool soundPlaying() { return AudioSystem::Of(world).playingCount(*rewarded) > 0; }

    // Declared before the scope because members are built in this order and the scope is made from
    // the world; on destruction the scope goes first.
    TestWorld world;
    World::Scope scope;
    VNSound* sound;
    VNSound::Clip rewarded;
    VNPopup* popup;
};

// The null icon sets off the missing-icon warning once per popup component, and the time of 1
// gives a hold of 1 + 2 = 3 s.
VNPopup::PopupData Banner(std::string name) {
    return VNPopup::PopupData(nullptr, std::move(name), 1);
}

struct Showing {
    double at;
    std::string name;
    bool sound;
};

// Every moment a banner became visible, with its name and whether its sound started with it.
std::vector<Showing> Watch(PopupWorld& w, float seconds) {
    std::vector<Showing> out;
    // Starts from the present state, so a banner already on screen at the call is not recorded as
    // a new one.
    bool visible = w.alpha() > 0;
    double end = w.world.clock().timeAsDouble() + seconds;
    while (w.world.clock().timeAsDouble() < end) {
        w.world.RunFrames(1);
        bool now = w.alpha() > 0;
        if (now && !visible)
            out.push_back(
                {w.world.clock().timeAsDouble(), w.popup->_AchievementNameText->text(), w.soundPlaying()});
        visible = now;
    }
    return out;
}

}  // namespace

TEST(VNPopup, StartsHiddenAndNeverTakesTouches) {
    PopupWorld w;
    EXPECT_EQ(VNTools::Popup(), w.popup);
    EXPECT_EQ(w.alpha(), 0);
    EXPECT_FALSE(w.popup->isRunning);
    EXPECT_FLOAT_EQ(w.popup->delay, 1);
    w.popup->SendPopup(Banner("Primeira vitória"));
    // The lead-in ends at 0.5 s and the hold runs on to 3.5 s, so at 1 s the banner is in full
    // view.
    w.world.RunFor(1);
    EXPECT_EQ(w.alpha(), 1);
    EXPECT_FALSE(w.popup->_popupCanvas->blocksRaycasts);
    EXPECT_FALSE(w.popup->_popupCanvas->interactable);
}

TEST(VNPopup, BannersShowInOrderSixAndAHalfSecondsApart) {
    PopupWorld w;
    double start = w.world.clock().timeAsDouble();
    for (auto* name : {"A", "B", "C"}) w.popup->SendPopup(Banner(name));
    EXPECT_TRUE(w.popup->isRunning);
    // Three cycles of 6.5 s end at 19.5 s, so the routine has finished within this window and
    // isRunning can be checked below.
    auto shows = Watch(w, 25);
    ASSERT_EQ(shows.size(), 3u);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shows[i].name, names[i]);
        EXPECT_TRUE(shows[i].sound);
        // The banners are due at 0.5, 7 and 13.5 s; the tolerance leaves room for a wait that ends
        // one 0.05 s frame late.
        EXPECT_NEAR(shows[i].at - start, 0.5 + 6.5 * i, 0.06);
    }
    EXPECT_FALSE(w.popup->isRunning);
    EXPECT_EQ(w.alpha(), 0);
}

TEST(VNPopup, BannerRunsReleaseRecoverIddle) {
    PopupWorld w;
    auto& animator = *w.popup->_AnimPanel;
    w.popup->SendPopup(VNPopup::PopupData(nullptr, "X", 0));
    // A tenth of a second past the release at 0.5 s; the same margin carries through the later
    // checks.
    w.world.RunFor(0.6f);
    EXPECT_EQ(animator.currentStateName(), "Released");
    w.world.RunFor(2);  // 0.5 + 0 + 2
    EXPECT_EQ(animator.currentStateName(), "Recovered");
    EXPECT_EQ(w.alpha(), 1);
    // Now at 4.6 s, just after the hiding at 0.5 + 2 + 2 = 4.5 s and still inside the closing
    // pause.
    w.world.RunFor(2);
    EXPECT_EQ(animator.currentStateName(), "Iddle");
    EXPECT_EQ(w.alpha(), 0);
}

TEST(VNPopup, OverflowEmptiesTheWaitingBannersWithoutLosingLaterOnes) {
    PopupWorld w;
    // Ten banners are counted before the eleventh send, one below kMaxQueued, so none is cleared
    // yet.
    for (int i = 0; i < 11; ++i) w.popup->SendPopup(Banner("B" + std::to_string(i)));
    w.world.RunFor(1);  // B0 on screen, ten waiting
    ASSERT_TRUE(w.popup->shown());
    EXPECT_EQ(w.popup->listPopups.size(), 10u);
    w.popup->SendPopup(Banner("dropped"));
    EXPECT_TRUE(w.popup->listPopups.empty());
    EXPECT_EQ(w.popup->shown()->name, "B0");
    // A send while B0 still shows waits its turn and is shown after it.
    w.popup->SendPopup(Banner("later"));
    // B0 is on screen at the call and so is not recorded. Its cycle ends at 6.5 s, the later
    // banner shows at 7 s and is through by 13 s, before the window closes at 16 s.
    auto shows = Watch(w, 15);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].name, "later");
    EXPECT_FALSE(w.popup->isRunning);
}

TEST(VNPopup, DelayAndExtraTimeStretchTheCycle) {
    PopupWorld w;
    w.popup->SetDelayPopups(3);
    double start = w.world.clock().timeAsDouble();
    w.popup->SendPopup(VNPopup::PopupData(nullptr, "A", 2));
    w.popup->SendPopup(VNPopup::PopupData(nullptr, "B", 0));
    auto shows = Watch(w, 20);
    // A appears at 0.5 s and B at 10 s, both well inside the 20 s watched.
    ASSERT_EQ(shows.size(), 2u);
    // 0.5 + (2 + 2) + 2 + 3 = 9.5 s from load to load.
    EXPECT_NEAR(shows[1].at - start, 0.5 + 9.5, 0.06);
}

// A hub object switched off mid-banner drops that banner; the waiting ones show once it is back.
TEST(VNPopup, DeactivationDropsTheBannerOnScreenOnly) {
    PopupWorld w;
    w.popup->SendPopup(Banner("A"));
    w.popup->SendPopup(Banner("B"));
    // At 1 s A is on screen and B still waits in the list, which is the split that the
    // deactivation has to respect.
    w.world.RunFor(1);
    auto& hub = w.popup->gameObject();
    hub.SetActive(false);
    EXPECT_FALSE(w.popup->isRunning);
    EXPECT_EQ(w.alpha(), 0);
    w.world.RunFor(1);
    hub.SetActive(true);
    // Had A been put back in the list, two banners would show here: B would follow A by 6.5 s,
    // still within the 10 s.
    auto shows = Watch(w, 10);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].name, "B");
}

TEST(VNPopup, WithoutAnAnimatorTheBannerStillShows) {
    PopupWorld w;
    w.popup->_AnimPanel = nullptr;
    platform::engine::LogCapture log;
    w.popup->SendPopup(Banner("A"));
    w.popup->SendPopup(Banner("B"));
    // Two full cycles take 13 s, so both banners have gone through all three of their triggers
    // before the warnings are counted.
    auto shows = Watch(w, 15);
    EXPECT_EQ(shows.size(), 2u);
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Warning), 2);  // the animator once, the icon once
}
