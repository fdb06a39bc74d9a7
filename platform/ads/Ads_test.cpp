/*
 * Drives the ads service, banners and full-screen ads through a test world by running it for
 * seconds or frames, and checks events, panels and errors along the way. Most tests share a
 * fixture with fixed delays: they initialise, load an ad, show or click it, then step time to just
 * before and just after a deadline. Events are written as strings into a log, so one comparison
 * covers both their order and their number. Ad events are expected on a later frame than the call
 * that causes them, which is why many checks come in pairs around a single frame. The last two
 * tests do without the fixture, one to let the world end early and one because it needs no world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::ads;
using platform::engine::testing::TestWorld;

namespace {

using Log = std::vector<std::string>;

// The handlers hold the log by reference, so it must be alive whenever the ad raises an event. The
// paid entry joins amount and currency without a space, so the default settings give "paid
// 1000USD".
void Record(FullScreenAd& ad, Log& log) {
    ad.OnAdFullScreenContentOpened.Add([&log] { log.push_back("opened"); });
    ad.OnAdImpressionRecorded.Add([&log] { log.push_back("impression"); });
    ad.OnAdPaid.Add(
        [&log](AdValue v) { log.push_back("paid " + std::to_string(v.valueMicros) + v.currencyCode); });
    ad.OnAdClicked.Add([&log] { log.push_back("click"); });
    ad.OnAdFullScreenContentClosed.Add([&log] { log.push_back("closed"); });
    ad.OnAdFullScreenContentFailed.Add(
        [&log](AdError e) { log.push_back("failed " + std::string(platform::engine::EnumName(e.code))); });
}

// The paid entry leaves out the amount here, so banner logs compare equal whatever the impression
// value is.
void Record(BannerView& banner, Log& log) {
    banner.OnBannerAdLoaded.Add([&log] { log.push_back("loaded"); });
    banner.OnBannerAdLoadFailed.Add([&log](LoadAdError e) {
        log.push_back("load-failed " + std::string(platform::engine::EnumName(e.code)));
    });
    banner.OnAdImpressionRecorded.Add([&log] { log.push_back("impression"); });
    banner.OnAdPaid.Add([&log](AdValue) { log.push_back("paid"); });
    banner.OnAdClicked.Add([&log] { log.push_back("click"); });
    banner.OnAdFullScreenContentOpened.Add([&log] { log.push_back("opened"); });
    banner.OnAdFullScreenContentClosed.Add([&log] { log.push_back("closed"); });
}

// Holds one world per test, so settings, panels and time start afresh each time.
class AdsTest : public ::testing::Test {
  protected:
    // The durations are pinned because the tests step time around them. Density, fill rate and
    // currency still come from the defaults, and the expected pixel sizes and paid entries depend
    // on those.
    AdsTest() {
        AdsSettings s;
        s.initializationDelaySeconds = 0.5f;
        s.loadDelaySeconds = 1;
        s.fullScreenSeconds = 5;
        s.landingSeconds = 3;
        ads.SetSettings(s);
    }
    // Starts from the current settings, so changes from earlier calls stay in force. The parameter
    // is a plain function pointer, so a lambda passed here cannot capture anything.
    void Configure(void (*change)(AdsSettings&)) {
        auto s = ads.settings();
        change(s);
        ads.SetSettings(s);
    }
    // A failed assertion in here ends this helper but not the test that called it.
    void Initialize() {
        ads.Initialize({});
        ASSERT_TRUE(world.RunUntil([&] { return ads.initialized(); }, 5));
    }
    // Runs the world until the load answers, so about one second of world time passes with the
    // fixture's delay, and countdowns already on screen run on meanwhile. A failed load returns
    // null; `errorOut` receives the error, or becomes empty when the load succeeds.
    template <class Ad>
    std::shared_ptr<Ad> LoadOne(std::optional<LoadAdError>* errorOut = nullptr) {
        std::shared_ptr<Ad> ad;
        bool answered = false;
        Ad::Load(ads, "unit", {}, [&](std::shared_ptr<Ad> a, std::optional<LoadAdError> e) {
            answered = true;
            ad = std::move(a);
            if (errorOut) *errorOut = e;
        });
        EXPECT_TRUE(world.RunUntil([&] { return answered; }, 5));
        return ad;
    }
    // The last panel in the list is the topmost one. With no panels the result is empty, so
    // callers test it before use.
    std::optional<AdPanel> Top() const {
        auto panels = ads.Panels();
        if (panels.empty()) return std::nullopt;
        return panels.back();
    }
    // Aims at the middle of the button, worked out from the panel itself, so it keeps working at
    // other screen sizes.
    void ClickClose() {
        auto top = Top();
        ASSERT_TRUE(top && top->closeButton);
        auto& b = *top->closeButton;
        EXPECT_TRUE(ads.Click(b.x + b.width / 2, b.y + b.height / 2));
    }

    TestWorld world;
    // Must stay below `world`, since members are initialised in the order of declaration and this
    // one asks the world for the service.
    AdsService& ads = world.Service<AdsService>();
};

TEST_F(AdsTest, InitialisationAnswersAfterItsDelayWithTheAdapters) {
    Configure([](AdsSettings& s) { s.adapters = {{"StandIn", true}, {"Other", false}}; });
    std::optional<InitializationStatus> status;
    ads.Initialize([&](const InitializationStatus& st) { status = st; });
    // 0.45 s falls just short of the 0.5 s delay; the further 0.1 s below takes it past.
    world.RunFor(0.45f);
    EXPECT_FALSE(status);
    EXPECT_FALSE(ads.initialized());
    world.RunFor(0.1f);
    ASSERT_TRUE(status);
    EXPECT_TRUE(ads.initialized());
    EXPECT_EQ(status->adapters.at("StandIn").state, AdapterState::Ready);
    EXPECT_EQ(status->adapters.at("Other").state, AdapterState::NotReady);
    int again = 0;
    // The service is initialised by now, so this answer needs just one more frame, not the delay
    // again. It still carries both adapters, which makes `again` 2.
    ads.Initialize([&](const InitializationStatus& st) { again = static_cast<int>(st.adapters.size()); });
    EXPECT_EQ(again, 0) << "never inside the call";
    world.RunFrames(1);
    EXPECT_EQ(again, 2);
}

TEST_F(AdsTest, InitialisationCanBeMadeToNeverAnswer) {
    Configure([](AdsSettings& s) { s.initializationCompletes = false; });
    bool answered = false;
    ads.Initialize([&](const InitializationStatus&) { answered = true; });
    // Thirty seconds is far beyond the 0.5 s delay, so a merely late answer would show up here.
    world.RunFor(30);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(ads.initialized());
    std::optional<LoadAdError> error;
    // A load without initialisation still answers, with no ad and an error, instead of leaving its
    // caller waiting.
    EXPECT_FALSE(LoadOne<InterstitialAd>(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::NotInitialized);
}

TEST_F(AdsTest, BottomBannerLoadsAndSitsAcrossTheBottom) {
    Initialize();
    auto banner = BannerView::Create(ads, "banner", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
    Log log;
    Record(*banner, log);
    // 540 px at 1.5 px/dp is 360 dp wide: 54 dp high.
    EXPECT_FLOAT_EQ(banner->GetHeightInPixels(), 81);
    banner->LoadAd({});
    // The load delay is 1 s: nothing may happen at 0.9 s, and everything must have happened by 1.1
    // s.
    world.RunFor(0.9f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ads.Panels().empty());
    world.RunFor(0.2f);
    EXPECT_EQ(log, (Log{"loaded", "impression", "paid"}));
    auto panels = ads.Panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].kind, AdPanelKind::Banner);
    EXPECT_EQ(panels[0].rect, (AdRect{0, 960 - 81, 540, 81}));
    EXPECT_FALSE(panels[0].closeButton);
    // The banner starts at y = 960 - 81 = 879, so a click at y = 100 misses it and is reported as
    // not taken.
    EXPECT_FALSE(ads.Click(270, 100)) << "clicks above the banner go to the game";
    banner->Destroy();
    EXPECT_TRUE(ads.Panels().empty());
}

TEST_F(AdsTest, MediumRectangleSitsInTheCentre) {
    Initialize();
    auto banner = BannerView::Create(ads, "rect", AdSize::MediumRectangle(), AdPosition::Center);
    banner->LoadAd({});
    world.RunFor(1.1f);
    auto panels = ads.Panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].kind, AdPanelKind::MediumRectangle);
    // At 1.5 px per dp, 300 x 250 dp becomes 450 x 375 px. Centred on 540 x 960, that gives x =
    // (540 - 450) / 2 = 45 and y = (960 - 375) / 2 = 292.5.
    EXPECT_EQ(panels[0].rect, (AdRect{45, 292.5f, 450, 375}));
    EXPECT_FLOAT_EQ(banner->GetHeightInPixels(), 375);
}

TEST_F(AdsTest, BannerLoadFailuresNameTheirCause) {
    struct Case {
        const char* name;
        void (*configure)(AdsSettings&);
        bool initialise;
        std::string unit;
        std::string expected;
    };
    const Case cases[] = {
        {"no fill", [](AdsSettings& s) { s.fillRate = 0; }, true, "banner", "load-failed NoFill"},
        {"network", [](AdsSettings& s) { s.loadFails = true; }, true, "banner", "load-failed NetworkError"},
        {"empty unit", [](AdsSettings&) {}, true, "", "load-failed InvalidRequest"},
        {"not initialised", [](AdsSettings&) {}, false, "banner", "load-failed NotInitialized"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, because one of them needs a service that was not
        // initialised and the others change different settings.
        TestWorld w;
        auto& service = w.Service<AdsService>();
        AdsSettings s;
        c.configure(s);
        service.SetSettings(s);
        if (c.initialise) {
            service.Initialize({});
            // These cases use the default delays, so 1 s covers the 0.5 s initialisation and the
            // 1.5 s further down covers the 1 s load.
            w.RunFor(1);
        }
        auto banner =
            BannerView::Create(service, c.unit, AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
        Log log;
        Record(*banner, log);
        banner->LoadAd({});
        w.RunFor(1.5f);
        // Comparing with a one-entry log also proves that no loaded, impression or paid event came
        // along with the failure.
        EXPECT_EQ(log, Log{c.expected});
        EXPECT_FALSE(banner->loaded());
        EXPECT_TRUE(service.Panels().empty());
    }
}

TEST_F(AdsTest, ABannerDestroyedOrDroppedRaisesNothingMore) {
    Initialize();
    Log log;
    auto destroyed =
        BannerView::Create(ads, "banner", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
    Record(*destroyed, log);
    destroyed->LoadAd({});
    // The load is still pending at this point; its answer would be due after 1 s, well within the
    // 2 s run below.
    destroyed->Destroy();
    {
        // The only reference goes at the end of this block, so the destructor does the cleaning
        // up. This banner has no log, and the empty panel list is its check.
        auto dropped = BannerView::Create(ads, "banner", AdSize::MediumRectangle(), AdPosition::Center);
        dropped->LoadAd({});
    }
    world.RunFor(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ads.Panels().empty());
}

TEST_F(AdsTest, BannerClickOpensAPageThatClosesByCountdownOrButton) {
    Initialize();
    auto banner = BannerView::Create(ads, "banner", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
    banner->LoadAd({});
    world.RunFor(1.1f);
    Log log;
    // Recording starts after the load, so the log holds nothing but what the clicks cause.
    Record(*banner, log);
    // y = 950 lies inside the banner, which covers 879 to 960.
    EXPECT_TRUE(ads.Click(100, 950));
    EXPECT_TRUE(log.empty()) << "raised from the frame";
    world.RunFrames(1);
    EXPECT_EQ(log, (Log{"click", "opened"}));
    auto top = Top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->kind, AdPanelKind::Landing);
    EXPECT_TRUE(top->closeButton);
    // The page takes the click but has no click handler, so the log below gains just "closed".
    EXPECT_TRUE(ads.Click(270, 480)) << "the page takes every click";
    world.RunFor(3);
    EXPECT_EQ(log, (Log{"click", "opened", "closed"}));
    EXPECT_EQ(Top()->kind, AdPanelKind::Banner);

    log.clear();
    // The second round closes the page by its button after one frame, long before the 3 s
    // countdown could do it.
    ads.Click(100, 950);
    world.RunFrames(1);
    ClickClose();
    world.RunFrames(1);
    EXPECT_EQ(log, (Log{"click", "opened", "closed"}));
}

TEST_F(AdsTest, InterstitialShowsOnceAndClosesAfterItsCountdown) {
    Initialize();
    auto ad = LoadOne<InterstitialAd>();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    Log log;
    Record(*ad, log);
    ad->Show();
    EXPECT_TRUE(log.empty());
    // The ad counts as used from the moment of the call, although its events wait for the next
    // frame.
    EXPECT_FALSE(ad->CanShowAd());
    world.RunFrames(1);
    EXPECT_EQ(log, (Log{"opened", "impression", "paid 1000USD"}));
    auto top = Top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->kind, AdPanelKind::Interstitial);
    EXPECT_EQ(top->rect, (AdRect{0, 0, 540, 960}));
    ASSERT_TRUE(top->secondsLeft);
    EXPECT_NEAR(*top->secondsLeft, 5, 0.05);
    EXPECT_TRUE(top->closeButton);
    // Its "click" entry becomes the last one in the log, which the later checks use to tell that
    // the ad has not closed yet.
    ads.Click(270, 480);
    world.RunFor(2);
    EXPECT_NEAR(*Top()->secondsLeft, 3, 0.05);
    // About 4.9 s have passed after this, just under the 5 s countdown; the next 0.2 s carry it
    // over the end.
    world.RunFor(2.9f);
    EXPECT_EQ(log.back(), "click");
    world.RunFor(0.2f);
    EXPECT_EQ(log.back(), "closed");
    EXPECT_TRUE(ads.Panels().empty());
    // A second show is answered with a failure event and does not bring the panel back.
    ad->Show();
    world.RunFrames(1);
    EXPECT_EQ(log.back(), "failed AlreadyUsed");
}

TEST_F(AdsTest, InterstitialClosesByItsButton) {
    Initialize();
    auto ad = LoadOne<InterstitialAd>();
    ASSERT_TRUE(ad);
    Log log;
    Record(*ad, log);
    ad->Show();
    world.RunFor(1);
    ClickClose();
    // The panel goes within the click itself, while the closed event waits for the next frame.
    EXPECT_TRUE(ads.Panels().empty());
    world.RunFrames(1);
    EXPECT_EQ(log.back(), "closed");
    // Runs well past the original 5 s countdown, to show that it does not raise a second close
    // after the button was used.
    world.RunFor(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 1);
}

TEST_F(AdsTest, ShowFailuresAreEvents) {
    Initialize();
    auto first = LoadOne<InterstitialAd>();
    auto second = LoadOne<RewardedAd>();
    ASSERT_TRUE(first && second);
    Log log;
    Record(*second, log);
    first->Show();
    second->Show({});
    world.RunFrames(1);
    EXPECT_EQ(log, (Log{"failed AnotherAdShowing"}));
    // Being turned away because another ad is on screen does not use the ad up, so it can be shown
    // later.
    EXPECT_TRUE(second->CanShowAd()) << "still unused";

    log.clear();
    // Set after the first ad is on screen, so that its show still succeeds.
    Configure([](AdsSettings& s) { s.showFails = true; });
    auto third = LoadOne<InterstitialAd>();
    Record(*third, log);
    // Without this wait the third ad would fail with AnotherAdShowing, since that check comes
    // before the one for `showFails`.
    world.RunFor(6);  // the first one closes
    third->Show();
    world.RunFrames(1);
    EXPECT_EQ(log, (Log{"failed InternalError"}));
    // Unlike the refusal above, this failure uses the ad up.
    EXPECT_FALSE(third->CanShowAd());
}

TEST_F(AdsTest, LoadFailuresAnswerWithAnErrorAndNoAd) {
    Initialize();
    Configure([](AdsSettings& s) { s.fillRate = 0; });
    std::optional<LoadAdError> error;
    EXPECT_FALSE(LoadOne<RewardedAd>(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::NoFill);
    EXPECT_FALSE(error->message.empty());
}

TEST_F(AdsTest, LoadsAnswerAfterTheLoadDelay) {
    Initialize();
    Configure([](AdsSettings& s) { s.loadDelaySeconds = 2; });
    bool answered = false;
    InterstitialAd::Load(ads, "unit", {}, [&](auto, auto) { answered = true; });
    // The delay is now 2 s instead of the fixture's 1 s, so the checks sit at 1.95 s and 2.05 s.
    world.RunFor(1.95f);
    EXPECT_FALSE(answered);
    world.RunFor(0.1f);
    EXPECT_TRUE(answered);
}

TEST_F(AdsTest, FillRateIsAShareOfLoads) {
    Initialize();
    Configure([](AdsSettings& s) {
        s.fillRate = 0.25f;
        // With no delay, a single frame is enough for all 400 answers.
        s.loadDelaySeconds = 0;
    });
    int filled = 0, answered = 0;
    for (int i = 0; i < 400; ++i)
        InterstitialAd::Load(ads, "unit", {}, [&](auto ad, auto) {
            ++answered;
            if (ad) ++filled;
        });
    world.RunFrames(1);
    EXPECT_EQ(answered, 400);
    // 0.25 of 400 loads is 100 on average. For independent rolls the standard deviation is about
    // 8.7, so the bounds of 60 and 140 leave more than four of them on either side.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST_F(AdsTest, RewardIsEarnedOnlyWhenTheCountdownRunsOut) {
    Initialize();
    struct Case {
        const char* name;
        bool closeEarly;
        Log expected;
    };
    // The two logs differ by the reward entry alone, which must come before "closed".
    const Case cases[] = {
        {"watched", false, {"opened", "impression", "paid 1000USD", "reward Reward 1", "closed"}},
        {"closed early", true, {"opened", "impression", "paid 1000USD", "closed"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ad = LoadOne<RewardedAd>();
        ASSERT_TRUE(ad);
        Log log;
        Record(*ad, log);
        ad->Show([&](Reward r) { log.push_back("reward " + r.type + " " + std::to_string(int(r.amount))); });
        // At 4 s of the 5 s countdown the ad is still up. The 1.5 s below would finish it, so the
        // early case has to press the button now.
        world.RunFor(4);
        ASSERT_EQ(Top()->kind, AdPanelKind::Rewarded);
        if (c.closeEarly) ClickClose();
        world.RunFor(1.5f);
        EXPECT_EQ(log, c.expected);
        EXPECT_TRUE(ads.Panels().empty());
    }
}

TEST_F(AdsTest, CountdownsIgnoreTheTimeScale) {
    Initialize();
    auto ad = LoadOne<InterstitialAd>();
    ASSERT_TRUE(ad);
    // Set after the load has finished, so the test depends on the countdown alone. At 60 frames a
    // second the 360 frames make 6 s, one more than the countdown needs.
    world.clock().setTimeScale(0);
    ad->Show();
    world.RunFrames(60 * 6);
    EXPECT_TRUE(ads.Panels().empty());
}

TEST_F(AdsTest, ADestroyedFullScreenAdLeavesTheScreen) {
    Initialize();
    auto ad = LoadOne<RewardedAd>();
    ASSERT_TRUE(ad);
    Log log;
    Record(*ad, log);
    bool rewarded = false;
    ad->Show([&](Reward) { rewarded = true; });
    world.RunFrames(1);
    // Destroying the ad is not a close: the panel goes at once, and the 6 s that follow bring
    // neither the reward nor a closed event.
    ad->Destroy();
    EXPECT_TRUE(ads.Panels().empty());
    world.RunFor(6);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(log, (Log{"opened", "impression", "paid 1000USD"}));
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(AdsTest, InspectorListsAdaptersAndReportsItsClose) {
    std::vector<std::optional<AdError>> closes;
    // Opening the inspector before initialisation reports an error through the close callback on
    // the next frame and puts up no panel.
    ads.OpenAdInspector([&](std::optional<AdError> e) { closes.push_back(e); });
    world.RunFrames(1);
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_TRUE(closes[0]);
    EXPECT_EQ(closes[0]->code, AdErrorCode::NotInitialized);
    EXPECT_TRUE(ads.Panels().empty());

    Initialize();
    ads.OpenAdInspector([&](std::optional<AdError> e) { closes.push_back(e); });
    auto top = Top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->kind, AdPanelKind::Inspector);
    EXPECT_EQ(top->lines, (std::vector<std::string>{"StandIn: Ready"}));
    // No countdown means the panel waits for its button, which the 30 s run below confirms.
    EXPECT_FALSE(top->secondsLeft);
    world.RunFor(30);
    EXPECT_EQ(closes.size(), 1u) << "stays until closed";
    ClickClose();
    // No frame is run before this check: the inspector reports its close within the click, unlike
    // the ad events. An empty error stands for a normal close.
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_FALSE(closes[1]);
}

TEST_F(AdsTest, PanelsFollowTheWindowSize) {
    Initialize();
    auto banner = BannerView::Create(ads, "banner", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
    banner->LoadAd({});
    // Waiting for this load also lets the banner's load finish, as it was started first with the
    // same delay.
    auto ad = LoadOne<InterstitialAd>();
    ad->Show();
    ads.SetScreenSize(1080, 1920);
    auto panels = ads.Panels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].kind, AdPanelKind::Banner) << "banners draw under full-screen ads";
    // The width follows the new screen but the height stays as worked out for the old one. Sized
    // afresh, 1080 px would be 720 dp wide and 90 dp high, which is 135 px instead of 81.
    EXPECT_EQ(panels[0].rect, (AdRect{0, 1920 - 81, 1080, 81}));
    EXPECT_EQ(panels[1].rect, (AdRect{0, 0, 1080, 1920}));
    EXPECT_EQ(panels[1].closeButton->x, 1080 - 60 - 12);
}

TEST(AdsWorldEnd, AdsOutlivingTheirWorldDoNothing) {
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<BannerView> banner;
    {
        // The world ends with this block while the ad and the banner live on, which the fixture's
        // own world could not do within a test.
        TestWorld world;
        auto& ads = world.Service<AdsService>();
        ads.Initialize({});
        world.RunFor(1);
        InterstitialAd::Load(ads, "unit", {}, [&](auto a, auto) { ad = a; });
        world.RunFor(1.5f);
        banner = BannerView::Create(ads, "b", AdSize::MediumRectangle(), AdPosition::Center);
    }
    ASSERT_TRUE(ad);
    // The ad holds the service's core weakly, so it finds the core gone and answers false. The
    // calls below have no result to check; the point is that they return without harm.
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show();
    banner->LoadAd({});
    banner->Destroy();
    ad->Destroy();
}

TEST(AdsSettings, BadValuesKeepTheirDefaultsAndAreNamed) {
    auto json = nlohmann::json::parse(R"({
        "fillRate": 0.3, "loadDelaySeconds": 2, "loadFails": true, "showFails": "yes",
        "fullScreenSeconds": -1, "density": 2, "adapters": {"A": true, "B": 3},
        "impressionValueMicros": 1.5, "currencyCode": "", "initializationCompletes": false
    })");
    std::vector<std::string> problems;
    auto s = AdsSettings::FromJson(json, &problems);
    AdsSettings d;
    EXPECT_FLOAT_EQ(s.fillRate, 0.3f);
    EXPECT_FLOAT_EQ(s.loadDelaySeconds, 2);
    EXPECT_TRUE(s.loadFails);
    EXPECT_FALSE(s.initializationCompletes);
    EXPECT_FLOAT_EQ(s.density, 2);
    EXPECT_EQ(s.showFails, d.showFails);
    EXPECT_EQ(s.fullScreenSeconds, d.fullScreenSeconds);
    EXPECT_EQ(s.adapters, d.adapters);
    EXPECT_EQ(s.impressionValueMicros, d.impressionValueMicros);
    EXPECT_EQ(s.currencyCode, d.currencyCode);
    // One each for `showFails`, `fullScreenSeconds`, `adapters`, `impressionValueMicros` and
    // `currencyCode`.
    EXPECT_EQ(problems.size(), 5u);

    problems.clear();
    AdsSettings::FromJson(nlohmann::json::array(), &problems);
    // A wrong outer type gives a single message, not one for each key.
    EXPECT_EQ(problems.size(), 1u);
    problems.clear();
    AdsSettings::FromJson(nlohmann::json::parse(R"({"fillRate": 1.5})"), &problems);
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
