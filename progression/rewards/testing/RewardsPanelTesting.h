/*
 * Sets up the whole reward panel for tests: hub, ads, back button, canvas and view over the
 * records and service of RewardsFixture. Small fakes stand in for the menu's views and only record
 * the calls they get. Tests grant rewards through the base fixture, call Open, then use Tap and
 * Next to move on, while `closed` and `summaryShown` keep what happened on the way.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "framework/services/VNAnalytics.h"
#include "platform/ads/AdsService.h"
#include "platform/backend/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/menu/IMainTopView.h"
#include "progression/menu/IMenuController.h"
#include "progression/rewards/RewardsView.h"
#include "progression/rewards/RewardsViewLayout.h"
#include "progression/rewards/testing/RewardTesting.h"

// The reward panel as the menu builds it, over a RewardsFixture.
namespace rewards_testing {
using platform::engine::World;

struct FakeTop : IMainTopView {
    std::vector<std::string> shown;
    int hidden = 0;
    void ShowPanel(const std::string& title, HeaderAlign, bool) override { shown.push_back(title); }
    void HidePanel(bool) override { ++hidden; }
};

struct FakeCharacter : IMainCharacterView {
    int refreshed = 0;
    void CheckExperienceSlider() override { ++refreshed; }
};

struct FakeChain : IMenuController {
    int checks = 0;
    void CheckPoints() override { ++checks; }
};

// The panel as the menu builds it, over a signed-in player's records, with the hub, the back button
// and the ads (videos load 1 s after they are asked for).
struct PanelFixture : RewardsFixture {
    // The order counts here. The ads settings are in place before the ads are built, the VNTools
    // hub exists before anything is registered in it, and Start makes the service that the view
    // and the hub are then given.
    explicit PanelFixture(bool videosFail = false) : scope(world()) {
        platform::ads::AdsSettings s;
        s.loadFails = videosFail;
        s.initializationDelaySeconds = 0.1f;
        s.loadDelaySeconds = 1;
        s.fullScreenSeconds = 5;
        world().Service<platform::ads::AdsService>().SetSettings(s);
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        analytics = hub->AddComponent<VNAnalytics>();
        ads = &VNAds::Build(world());
        interstitial = world().CreateGameObject("Interstitial")->AddComponent<InterstitialAdsStandIn>();
        back = world().CreateGameObject("Back")->AddComponent<VNBackButton>();
        Start();
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        view = &RewardsViewLayout::Build(world(), *canvas);
        view->rewards = service.get();
        VNTools::Register<RewardService>(service.get());
        VNTools::Register<IMainTopView>(&top);
        VNTools::Register<IMainCharacterView>(&character);
        backend.world.RunFrames(1);
    }
    // Runs before the members and the base are destroyed, so the hub's slots are cleared while the
    // objects they point to still exist.
    ~PanelFixture() {
        VNTools::Unregister<RewardService>(service.get());
        VNTools::Unregister<IMainTopView>(&top);
        VNTools::Unregister<IMainCharacterView>(&character);
    }

    void Open(bool isFree = false) {
        view->OnOpen("TESTE", true, HeaderAlign::Center, isFree, [this] { ++closed; });
    }
    static void Tap(const platform::engine::Ref<platform::ui::Button>& button) {
        ASSERT_TRUE(button);
        button.Get()->Press();
    }
    std::string Count() const { return view->txtCount.Get()->text(); }
    int Coins() { return profile->Currencies()->Coins; }
    // Through the next-item animation to the next entry.
    void Next() {
        // The counter is noted before the tap. The wait ends when it changes or when the stage
        // leaves Reveal, as the step after the last entry may bring no new count.
        const int before = view->countItens;
        Tap(view->_ButtonCollectItem);
        ASSERT_TRUE(backend.world.RunUntil(
            [&] {
                // Taken at each poll and never reset, so a summary that was seen stays recorded
                // after the panel closes.
                summaryShown |= view->stage() == RewardsView::Stage::Summary;
                return view->countItens != before || view->stage() != RewardsView::Stage::Reveal;
            },
            2));
    }
    // Finds a box by its type and not by its place in the list, and gives null if there is none.
    template <class T>
    T* Box() {
        for (auto& ref : view->_panelsCollectItens)
            if (auto* box = dynamic_cast<T*>(ref.Get())) return box;
        return nullptr;
    }
    // Asks for the whole hierarchy, so a box that is on under a hidden stage does not count as
    // shown.
    bool Shown(platform::engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    void VideosReady() {
        ASSERT_TRUE(
            backend.world.RunUntil([] { return VNAds::Reward() && VNAds::Reward()->Available(); }, 5));
    }

    // Declared before this struct's other members, so it is set up before them and released after
    // them.
    World::Scope scope;
    // The lines of the analytics log that name `event`.
    int Logged(const std::string& event) {
        // Counts lines by plain text match, one per line at most. A log file that does not exist
        // gives 0.
        std::ifstream in(world().persistentDataPath() / platform::backend::LocalAnalytics::kFileName);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(event) != std::string::npos;
        return n;
    }

    VNAnalytics* analytics = nullptr;
    VNAds* ads = nullptr;
    InterstitialAdsStandIn* interstitial = nullptr;
    VNBackButton* back = nullptr;
    FakeTop top;
    FakeCharacter character;
    RewardsView* view = nullptr;
    int closed = 0;
    bool summaryShown = false;
};

}  // namespace rewards_testing
