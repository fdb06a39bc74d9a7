/*
 * Drives the scene flow in a simulated world and checks what a player would see and hear: active
 * scene, fades, splash bar, music, jingle and callbacks. The two static rules, the interstitial
 * gate and the bar value, are tested without a world. The other flow tests use a fixture whose
 * splash scene builds a whole hub, and most of them first go through ReachScene, which plays the
 * intro out and clears what it recorded. Time moves only when a test runs frames, so each check
 * belongs to a known moment of the load. The last test plays the real clips and checks that they
 * send the events the flow waits for.
 */
#include "framework/sceneflow/VNScenes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/IRemoteValues.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/AlertObserverController.h"
#include "framework/sceneflow/SceneFlowTexts.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace {
using namespace platform;
using engine::GameObject;

// Records a test sets.
class FakeRecords : public HubService<IPlayerRecords> {
  public:
    // Stays 0 in the scene tests. That is enough for an interstitial there, as they set no trophy
    // threshold.
    int points = 0;
    std::int32_t TrophyPoints() const override { return points; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
};
// An interstitial that stays on screen until the test closes it.
class FakeInterstitial : public HubService<IInterstitialAds> {
  public:
    int shows = 0;
    // Availability never holds an interstitial back here, so the gate decides whether one is due.
    bool Available() const override { return true; }
    void Show() override { ++shows; }
    // Showing does not complete the interstitial. Only this call does, which lets a test hold a
    // load in its wait for as long as it likes.
    void Close() { OnComplete.Invoke(); }
};

// Adds the rect transform before the caller puts a widget, an image or an animator on the object.
GameObject* UiObject(engine::World& world, const char* name, GameObject* parent) {
    auto* object = world.CreateGameObject(name, parent);
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    return object;
}

// The observer sits on the same object as the animator, because the clips' events are received on
// the object that plays them. Through it they become the flags the flow waits on.
anim::Animator* Animated(GameObject& object, const char* controller) {
    auto* animator = object.AddComponent<anim::Animator>();
    animator->SetController(assets::ControllerLoader().Load(controller));
    object.AddComponent<AlertObserverController>();
    return animator;
}

// The splash scene of these tests: a hub with the scene flow, its fades and splash view, the back
// stack and a message panel; the other scenes hold one marker object each.
struct Hub {
    // The pointers are null until the splash scene is built, and the world owns what they point
    // to. Each build overwrites them, so after a reload they show the new hub; a test that needs
    // the old one must keep its own reference.
    VNTools* tools;
    VNScenes* scenes;
    SplashSeasonView* splash;
    anim::Animator* splashAnimator;
    RemoteValuesStandIn* remote;
    FakeRecords* records;
    FakeInterstitial* interstitial;
    VNBackButton* back;
    MessageView* message;
};

class SceneFlowTest : public ::testing::Test {
  protected:
    // Only registers the scenes. Nothing is built until a test loads scene 0.
    SceneFlowTest() {
        world.scenes().Register(0, "SPLASH", [this](engine::World& w) { BuildHub(w); });
        // The index is the enum's value, so a load of LOGIN ends with active scene 1, MENU with 2
        // and MASTER with 4.
        for (int i = 1; i <= 4; ++i)
            world.scenes().Register(
                i, std::string(engine::EnumName(static_cast<TrucoScene>(i))),
                [i](engine::World& w) { w.CreateGameObject("Scene" + std::to_string(i)); });
        // Keeps the order in which scenes came up. A scene that was stopped in time must not
        // appear here.
        world.scenes().sceneLoaded.Add([this](const engine::Scene& s) { activated.push_back(s.index); });
    }

    // Runs on every load of scene 0, so the reload test gets a second hub from it.
    void BuildHub(engine::World& w) {
        auto* root = w.CreateGameObject("Hub");
        hub.tools = root->AddComponent<VNTools>();
        hub.remote = root->AddComponent<RemoteValuesStandIn>();
        hub.records = root->AddComponent<FakeRecords>();
        hub.interstitial = root->AddComponent<FakeInterstitial>();
        root->AddComponent<BannerAdsStandIn>();
        hub.back = root->AddComponent<VNBackButton>();
        auto* messages = root->AddComponent<VNMessages>();
        hub.scenes = root->AddComponent<VNScenes>();
        // The probe belongs to this root, so it is made anew with each hub.
        sounds = framework::testing::SoundProbe(*root, {Sound::Audiobrand_feltro});
        auto* canvas = UiObject(w, "Canvas", root);
        canvas->AddComponent<ui::Canvas>();

        auto* splashObject = UiObject(w, "Splash", canvas);
        splashObject->AddComponent<ui::Image>();
        hub.splash = splashObject->AddComponent<SplashSeasonView>();
        hub.splash->_canvas = splashObject->AddComponent<ui::CanvasGroup>();
        auto* bar = UiObject(w, "Bar", splashObject)->AddComponent<ui::Slider>();
        hub.splash->sliderTimer = bar;
        hub.splash->textPorcent = UiObject(w, "Status", splashObject)->AddComponent<ui::Label>();
        for (auto* name : {"Report", "Reload"}) {
            auto* button = UiObject(w, name, splashObject);
            button->AddComponent<ui::Image>();
            // Hidden from the start, so a test can tell when the splash view itself shows them.
            button->SetActive(false);
            (std::string(name) == "Report" ? hub.splash->_ReportButton : hub.splash->_ReloadButton) =
                button->AddComponent<ui::Button>();
        }
        // The intro plays on its own object, so its "Done" trigger can be seen after the splash
        // view is put away.
        auto* intro = UiObject(w, "Intro", canvas);
        hub.splashAnimator = Animated(*intro, "Splash/Splash");
        hub.splash->animator = hub.splashAnimator;
        hub.scenes->splashSeasonView = hub.splash;

        auto* message = UiObject(w, "Message", canvas);
        hub.message = message->AddComponent<MessageView>();
        messages->panel = hub.message;

        for (auto* name : {"TrucoFade", "BlackFade"}) {
            auto* fade = UiObject(w, name, canvas);
            fade->AddComponent<ui::Image>();
            auto* animator =
                Animated(*fade, std::string(name) == "TrucoFade" ? "Fades/TrucoFade" : "Fades/BlackFade");
            // Both fades start switched off. An active fade in a test therefore means that the
            // flow switched it on.
            fade->SetActive(false);
            (std::string(name) == "TrucoFade" ? hub.scenes->_TrucoFade : hub.scenes->_BlackFade) = animator;
        }
        // Must come after the loop, as it finds the canvas through the themed fade. The label is a
        // sibling of the fades, not a child of one.
        hub.scenes->_CuriosityText = UiObject(w, "Curiosity", hub.scenes->_TrucoFade->gameObject().parent())
                                         ->AddComponent<ui::Label>();
    }

    // Call this before using any hub pointer. The single frame lets the new components run once.
    void StartOnSplash() {
        world.scenes().LoadScene(0);
        world.RunFrames(1);
    }
    // From the splash to `scene`, the intro played out.
    void ReachScene(TrucoScene scene) {
        // The first load leaves the splash and so waits for the intro. Tests of ordinary loads
        // start from here to have that special case behind them.
        StartOnSplash();
        hub.scenes->Load(scene, LoadingType::fadeLoading, RemoteConfigEnum::none);
        ASSERT_TRUE(world.RunUntil([&] { return !hub.scenes->Loading; }, 10));
        world.RunFrames(1);
        // Forgets the scenes and sounds of the way here, so that a test counts only its own. The
        // music is started again because the load just done has stopped it, and its next stop
        // tells a test that a scene load has begun.
        activated.clear();
        sounds.Clear();
        sounds.StartMusic();
    }
    int ActiveScene() { return world.scenes().activeScene().index; }
    // Looks at the fade's own switch. An empty reference, or one whose object is gone, counts as
    // not active.
    bool FadeActive(const engine::Ref<anim::Animator>& fade) const {
        return fade && fade->gameObject().activeSelf();
    }

    engine::testing::TestWorld world;
    // Declared after the world it refers to, and so destroyed before it.
    engine::World::Scope scope{world};
    Hub hub{};
    std::vector<int> activated;
    framework::testing::SoundProbe sounds;
};

// The gate is a static function of key, remote values and points, so the cases need neither hub
// nor world.
TEST(VNScenesGate, InterstitialIsDueOnlyForATrueKeyAndEnoughTrophies) {
    struct Remote : IRemoteValues {
        std::map<RemoteConfigEnum, std::string> values;
        // A key that was never stored gives no value at all, which is a different case from a
        // stored "false".
        std::optional<std::string> GetSingleEvent(RemoteConfigEnum key) const override {
            auto it = values.find(key);
            return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
    };
    struct Case {
        const char* name;
        RemoteConfigEnum key;
        // An empty optional leaves the key out of the remote values.
        std::optional<std::string> gate;
        std::optional<std::string> threshold;
        int points;
        bool due;
    };
    // The threshold is inclusive: 10 points meet "10", while 299 miss "300". A missing or
    // unreadable threshold counts as 0, so even 0 points are enough. The gate itself must read as
    // true in any capitals; "yes" does not.
    const Case cases[] = {
        {"no gate key", RemoteConfigEnum::none, "true", std::nullopt, 100, false},
        {"true, no threshold, no points", RemoteConfigEnum::Banner_Menu, "true", std::nullopt, 0, true},
        {"TRUE in capitals", RemoteConfigEnum::Banner_Menu, "TRUE", "10", 10, true},
        {"false", RemoteConfigEnum::Banner_Menu, "false", std::nullopt, 100, false},
        {"missing key", RemoteConfigEnum::Banner_Menu, std::nullopt, std::nullopt, 100, false},
        {"unparsable key", RemoteConfigEnum::Banner_Menu, "yes", std::nullopt, 100, false},
        {"threshold above the points", RemoteConfigEnum::Banner_Menu, "true", "300", 299, false},
        {"unparsable threshold counts 0", RemoteConfigEnum::Banner_Menu, "true", "abc", 0, true},
        {"negative threshold", RemoteConfigEnum::Interstitial_BackToMenu, "true", "-5", 0, true},
    };
    for (auto& c : cases) {
        Remote remote;
        // For the "no gate key" case this stores "true" under none as well. The refusal therefore
        // comes from the key itself, not from a missing value.
        if (c.gate) remote.values[c.key] = *c.gate;
        // The threshold has one key of its own, whichever gate key is asked for.
        if (c.threshold) remote.values[RemoteConfigEnum::Interstitial_MenuControl] = *c.threshold;
        EXPECT_EQ(VNScenes::InterstitialDue(c.key, &remote, c.points), c.due) << c.name;
    }
    EXPECT_FALSE(VNScenes::InterstitialDue(RemoteConfigEnum::Banner_Menu, nullptr, 0)) << "no remote values";
}

TEST(VNScenesBar, FillsFromTheBaseAsTheLoaderGoesToNineTenths) {
    // The loader's progress fills what the base leaves free, with 0.9 counting as full. Here 0.45
    // / 0.9 is half, and 0.05 + 0.95 * 0.5 = 0.525.
    EXPECT_FLOAT_EQ(VNScenes::BarValue(0.05f, 0.45f), 0.525f);
    EXPECT_FLOAT_EQ(VNScenes::BarValue(0.05f, 0.9f), 1.0f);
    // Progress beyond 0.9 must not push the bar past 1.
    EXPECT_FLOAT_EQ(VNScenes::BarValue(0.05f, 1.0f), 1.0f);
    // With no progress the bar stands at its base, so it does not jump back when a load starts.
    EXPECT_FLOAT_EQ(VNScenes::BarValue(0.3f, 0), 0.3f);
}

TEST_F(SceneFlowTest, FirstLoadFromTheSplashWaitsForTheIntroAndShowsNoFade) {
    StartOnSplash();
    sounds.StartMusic();
    bool loaded = false;
    hub.scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none,
                     [&] { loaded = true; });
    world.RunFor(1.0f);  // the intro lasts 1.6 s
    // One second in, the intro is still playing, so nothing has moved on: no flag, no new scene,
    // no jingle, and the music still runs.
    EXPECT_FALSE(hub.scenes->splashFadeDone);
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(sounds.Played(Sound::Audiobrand_feltro), 0);
    EXPECT_TRUE(sounds.MusicPlaying());

    // Collected at every check of the wait, as a fade that came and went before the load ended
    // would not show afterwards.
    bool fadeSeen = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            fadeSeen = fadeSeen || FadeActive(hub.scenes->_BlackFade) || FadeActive(hub.scenes->_TrucoFade);
            return loaded;
        },
        5));
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_FALSE(fadeSeen);
    EXPECT_EQ(sounds.Played(Sound::Audiobrand_feltro), 1);
    EXPECT_FALSE(sounds.MusicPlaying());
    // The callback comes first. One more frame gives the animator time to act on its trigger
    // before the state is read.
    world.RunFrames(1);
    EXPECT_EQ(hub.splashAnimator->currentStateName(), "Done");
    EXPECT_FALSE(hub.splash->gameObject().activeSelf());
    EXPECT_FALSE(hub.scenes->Loading);
    // The flags must be down again after a load. One left set would let the next load pass its
    // wait before its own fade has covered the screen.
    EXPECT_FALSE(hub.scenes->splashFadeDone || hub.scenes->AnimStartFadeLoadDone ||
                 hub.scenes->AnimStartTrucoLoadDone);
}

// Only trucoLoading uses the themed fade. The other two types share the black one.
TEST_F(SceneFlowTest, EachLoadingTypeShowsItsFade) {
    struct Case {
        LoadingType type;
        bool themed;
    };
    for (auto c : {Case{LoadingType::fadeLoading, false}, Case{LoadingType::trucoLoading, true},
                   Case{LoadingType::awakeLoading, false}}) {
        SCOPED_TRACE(engine::EnumToString(c.type));
        // Goes back through the splash on each pass, which builds a new hub. The fades must be
        // looked up after this call, not before the loop.
        ReachScene(TrucoScene::LOGIN);
        hub.scenes->Load(TrucoScene::MENU, c.type, RemoteConfigEnum::none);
        world.RunFrames(1);
        auto& shown = c.themed ? hub.scenes->_TrucoFade : hub.scenes->_BlackFade;
        auto& other = c.themed ? hub.scenes->_BlackFade : hub.scenes->_TrucoFade;
        EXPECT_TRUE(FadeActive(shown));
        EXPECT_FALSE(FadeActive(other));
        EXPECT_EQ(ActiveScene(), 1) << "the scene changes only once the fade covers the screen";
        if (c.themed) {
            // Any text of the list will do; the test does not fix which one is picked.
            const auto& texts = SceneFlowTexts::kLoadingCuriosities;
            EXPECT_NE(std::find(texts.begin(), texts.end(), hub.scenes->_CuriosityText->text()), texts.end());
        }
        // Loading ends while the fade still covers the new scene. Fading out comes after it, which
        // is why the overlay gets a wait of its own.
        ASSERT_TRUE(world.RunUntil([&] { return !hub.scenes->Loading; }, 5));
        EXPECT_EQ(ActiveScene(), 2);
        // The fade goes out and puts both overlays away.
        ASSERT_TRUE(world.RunUntil([&] { return !FadeActive(shown); }, 5));
        EXPECT_FALSE(sounds.MusicPlaying());
        EXPECT_EQ(sounds.Played(Sound::Audiobrand_feltro), 0) << "the jingle only leaves the splash";
    }
}

// A load asked for the moment the themed fade starts to go (a room joined as the menu opens): the
// themed fade's end must not switch off the black fade that covers the next load.
TEST_F(SceneFlowTest, ALoadAskedWhileTheThemedFadeHidesStillReachesItsScene) {
    ReachScene(TrucoScene::LOGIN);
    hub.scenes->Load(TrucoScene::MENU, LoadingType::trucoLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.RunUntil([&] { return !hub.scenes->Loading; }, 10));
    ASSERT_EQ(ActiveScene(), static_cast<int>(TrucoScene::MENU));
    world.RunFor(0.1f);  // the themed fade is part way out when the next load starts
    // Makes sure the case is the one meant: the themed fade is still on screen when the second
    // load is asked for.
    ASSERT_TRUE(FadeActive(hub.scenes->_TrucoFade));
    bool loaded = false;
    hub.scenes->Load(TrucoScene::GAME, LoadingType::fadeLoading, RemoteConfigEnum::none, [&] { loaded = true; });
    // If the black fade were switched off midway, its "covered" event would never come and this
    // wait would run out.
    EXPECT_TRUE(world.RunUntil([&] { return loaded; }, 10));
    EXPECT_EQ(ActiveScene(), static_cast<int>(TrucoScene::GAME));
}

TEST_F(SceneFlowTest, ASecondLoadStopsTheFirst) {
    ReachScene(TrucoScene::LOGIN);
    bool first = false, second = false;
    hub.scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none,
                     [&] { first = true; });
    // Three frames in, the first load is still under way, so the second one has something to stop.
    world.RunFrames(3);
    hub.scenes->Load(TrucoScene::MASTER, LoadingType::trucoLoading, RemoteConfigEnum::none,
                     [&] { second = true; });
    ASSERT_TRUE(world.RunUntil([&] { return second; }, 5));
    // Gives a first load that was not really stopped the time to bring up its scene or call back.
    world.RunFor(1);
    EXPECT_FALSE(first);
    // Scene 4 alone: MENU, which is 2, never came up, not even for a moment before MASTER.
    EXPECT_EQ(activated, std::vector<int>{4});
    EXPECT_EQ(hub.scenes->State, TrucoScene::MASTER);
}

TEST_F(SceneFlowTest, ALoadStoppedWhileItsSceneLoadsNeverActivatesIt) {
    ReachScene(TrucoScene::LOGIN);
    bool first = false;
    hub.scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none,
                     [&] { first = true; });
    // The music stops when the scene load begins, which makes it the sign that the first load is
    // past its fade.
    ASSERT_TRUE(world.RunUntil([&] { return !sounds.MusicPlaying(); }, 5)) << "the scene load has started";
    // The new load waits on an interstitial while the old scene load would go on.
    hub.remote->values[RemoteConfigEnum::Banner_Menu] = "true";
    hub.scenes->Load(TrucoScene::MASTER, LoadingType::fadeLoading, RemoteConfigEnum::Banner_Menu);
    // A whole second with the new load held back. If the old scene load were still alive, MENU
    // would come up here.
    world.RunFor(1);
    EXPECT_EQ(ActiveScene(), 1);
    hub.interstitial->Close();
    ASSERT_TRUE(world.RunUntil([&] { return !hub.scenes->Loading; }, 5));
    world.RunFor(1);
    EXPECT_FALSE(first);
    // Closing the interstitial lets only the new load through. The old one neither activates its
    // scene nor calls back later.
    EXPECT_EQ(activated, std::vector<int>{4});
}

TEST_F(SceneFlowTest, LoadWaitsForTheInterstitialThenStopsMusicClosesTheMessageAndCallsBackAFrameAfter) {
    ReachScene(TrucoScene::LOGIN);
    hub.remote->values[RemoteConfigEnum::Banner_Menu] = "true";
    // Leaves a message open, so the test can see both the back stack cleared at once and the panel
    // closed later.
    hub.message->ShowResult("Olá", "Uma mensagem");
    bool loaded = false;
    // With both at -1 the last check fails if neither moment was recorded, since -1 is not -1 + 1.
    std::int64_t loadedFrame = -1, activatedFrame = -1;
    world.scenes().sceneLoaded.Add([&](const engine::Scene&) { activatedFrame = world.routines().Frame(); });
    hub.scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::Banner_Menu, [&] {
        loaded = true;
        loadedFrame = world.routines().Frame();
    });
    EXPECT_EQ(hub.back->TotalOpened(), 0) << "the back stack is cleared at once";
    // The gate key is "true" and no threshold is set, so the hub's 0 points are enough for the
    // interstitial.
    ASSERT_TRUE(world.RunUntil([&] { return hub.interstitial->shows == 1; }, 5));
    world.RunFor(2);
    EXPECT_TRUE(sounds.MusicPlaying()) << "nothing loads while the interstitial is up";
    EXPECT_TRUE(hub.message->active);
    EXPECT_EQ(ActiveScene(), 1);

    hub.interstitial->Close();
    // Two frames are enough for the music and the message to go. The scene change takes longer and
    // is waited for below.
    world.RunFrames(2);
    EXPECT_FALSE(sounds.MusicPlaying());
    EXPECT_FALSE(hub.message->active);
    ASSERT_TRUE(world.RunUntil([&] { return loaded; }, 5));
    EXPECT_EQ(ActiveScene(), 2);
    // If the scene comes up in frame n, the callback runs in frame n + 1, so the new scene has had
    // a frame before the caller touches it.
    EXPECT_EQ(loadedFrame, activatedFrame + 1);
}

TEST_F(SceneFlowTest, FadesOverTheCurrentSceneStayUntilAskedToGo) {
    ReachScene(TrucoScene::LOGIN);
    // Raises the fade without loading anything. The flag tells that the screen is covered, and it
    // stays up along with the fade until HideFakeAnim.
    hub.scenes->FakeLoading(LoadingType::trucoLoading);
    ASSERT_TRUE(world.RunUntil([&] { return hub.scenes->AnimStartTrucoLoadDone; }, 5));
    world.RunFor(2);
    EXPECT_TRUE(FadeActive(hub.scenes->_TrucoFade)) << "held until HideFakeAnim";
    hub.scenes->HideFakeAnim();
    ASSERT_TRUE(world.RunUntil([&] { return !FadeActive(hub.scenes->_TrucoFade); }, 5));
    EXPECT_FALSE(hub.scenes->AnimStartTrucoLoadDone);
    EXPECT_EQ(ActiveScene(), 1);

    int covered = 0;
    hub.scenes->ShowFakeFade([&] { ++covered; });
    // Two frames are too few for the fade to cover the screen, so a callback by now would have
    // come too early.
    world.RunFrames(2);
    EXPECT_EQ(covered, 0);
    ASSERT_TRUE(world.RunUntil([&] { return covered == 1; }, 5));
    EXPECT_TRUE(FadeActive(hub.scenes->_TrucoFade));
    int hidden = 0;
    hub.scenes->HideFakeFade([&] { ++hidden; });
    // Hiding calls back at once, while the fade is still on screen. A caller must not take this
    // callback to mean that the overlay has gone; the next line waits for that.
    EXPECT_EQ(hidden, 1);
    ASSERT_TRUE(world.RunUntil([&] { return !FadeActive(hub.scenes->_TrucoFade); }, 5));
}

TEST_F(SceneFlowTest, StartUpStepsMoveTheSplashBarAndText) {
    StartOnSplash();
    EXPECT_EQ(hub.splash->textPorcent->text(), SceneFlowTexts::kConnecting);
    hub.scenes->SetLoadingText("Carregando dados...");
    EXPECT_EQ(hub.splash->textPorcent->text(), "Carregando dados...");
    // One unit is a hundredth of the bar, so five steps of 1 give 0.05. The check allows a small
    // error because the steps add up in floating point.
    for (int i = 0; i < 5; ++i) hub.scenes->AddLoadingPercent(1);
    EXPECT_NEAR(hub.splash->GetPercentBase(), 0.05f, 1e-6);
    EXPECT_NEAR(hub.splash->sliderTimer->value(), 0.05f, 1e-6);
}

TEST_F(SceneFlowTest, ReportAndReloadButtonsShowAfter22sAndReloadRunsOnce) {
    StartOnSplash();
    // 21.5 s is just short of the limit, and the 0.6 s further down carry the clock past 22 s.
    world.RunFor(21.5f);
    EXPECT_FALSE(hub.splash->_ReportButton->gameObject().activeSelf());
    world.RunFor(0.6f);
    EXPECT_TRUE(hub.splash->showReport);
    EXPECT_TRUE(hub.splash->_ReportButton->gameObject().activeSelf());
    EXPECT_TRUE(hub.splash->_ReloadButton->gameObject().activeSelf());

    auto* firstHub = hub.tools;
    // The reference turns empty when the hub's object is destroyed, which the raw pointer could
    // not tell.
    engine::Ref<VNTools> old(firstHub);
    hub.splash->_ReloadButton->Press();
    EXPECT_TRUE(hub.splash->restarting);
    // A copy of the running load's handle. If a second press started another load, the flow's
    // handle would hold a different state.
    auto handle = hub.scenes->_loading;
    hub.splash->ReloadButton();
    EXPECT_TRUE(hub.scenes->_loading.State().lock() == handle.State().lock())
        << "a second press starts nothing";
    ASSERT_TRUE(world.RunUntil([&] { return !old; }, 5)) << "the splash loads again with a new hub";
    EXPECT_NE(VNTools::Instance(), nullptr);
    // The rebuild has set hub.scenes to the new flow, and the tools must now hand out that one,
    // not the old hub's.
    EXPECT_EQ(VNTools::Scene(), hub.scenes);
}

TEST_F(SceneFlowTest, AlertObserversSetTheFlagsTheFlowWaitsOn) {
    StartOnSplash();
    // One observer serves for all messages: the text alone decides which flag is set, not the
    // object that the observer sits on.
    auto* observer = hub.scenes->_BlackFade->gameObject().GetComponent<AlertObserverController>();
    struct Case {
        const char* message;
        bool VNScenes::*flag;
    };
    const Case cases[] = {
        {"ShowBlackAnimDone", &VNScenes::AnimStartFadeLoadDone},
        {"ShowTrucoAnimDone", &VNScenes::AnimStartTrucoLoadDone},
        {"SplashFadeDone", &VNScenes::splashFadeDone},
    };
    for (auto& c : cases) {
        // Cleared before each message, so a flag set by the case before cannot pass for this one.
        hub.scenes->AnimStartFadeLoadDone = hub.scenes->AnimStartTrucoLoadDone = hub.scenes->splashFadeDone =
            false;
        observer->AlertObservers(c.message);
        EXPECT_TRUE(hub.scenes->*c.flag) << c.message;
        // Adds the flags up as 0 or 1. A sum of 1 means that the expected flag was set and no
        // other.
        int set = hub.scenes->AnimStartFadeLoadDone + hub.scenes->AnimStartTrucoLoadDone +
                  hub.scenes->splashFadeDone;
        EXPECT_EQ(set, 1) << c.message;
    }
    // A fade's end switches that fade off and leaves the other, which may cover the next load.
    for (bool black : {true, false}) {
        const char* hide = black ? "HideBlackAnimDone" : "HideTrucoAnimDone";
        // Both fades are switched on first, so the checks show which one the message turns off and
        // that the other stays.
        hub.scenes->_BlackFade->gameObject().SetActive(true);
        hub.scenes->_TrucoFade->gameObject().SetActive(true);
        observer->AlertObservers(hide);
        EXPECT_EQ(FadeActive(hub.scenes->_BlackFade), !black) << hide;
        EXPECT_EQ(FadeActive(hub.scenes->_TrucoFade), black) << hide;
    }
    hub.scenes->AnimStartFadeLoadDone = hub.scenes->AnimStartTrucoLoadDone = hub.scenes->splashFadeDone =
        false;
    // Messages are matched to the letter: a small first "s" is enough for the event to set
    // nothing.
    observer->AlertObservers("showBlackAnimDone");
    observer->AlertObservers("");
    EXPECT_FALSE(hub.scenes->AnimStartFadeLoadDone || hub.scenes->AnimStartTrucoLoadDone ||
                 hub.scenes->splashFadeDone);
}

// Every clip the flow waits on must send its event: one missing hangs every load.
TEST(SceneFlowClips, FadesAndSplashSendTheEventsTheFlowWaitsFor) {
    struct Case {
        const char* controller;
        const char* trigger;  // null: the default state's clip
        const char* message;
    };
    const Case cases[] = {
        {"Fades/BlackFade", "Show", "ShowBlackAnimDone"}, {"Fades/BlackFade", "Hide", "HideBlackAnimDone"},
        {"Fades/TrucoFade", "Show", "ShowTrucoAnimDone"}, {"Fades/TrucoFade", "Hide", "HideTrucoAnimDone"},
        {"Splash/Splash", nullptr, "SplashFadeDone"},
    };
    for (auto& c : cases) {
        // A new world for each case, so no clip or event is left over from the one before.
        engine::testing::TestWorld world;
        engine::World::Scope scope(world);
        auto* object = world.CreateGameObject("Animated");
        auto* animator = object->AddComponent<anim::Animator>();
        auto controller = assets::ControllerLoader().Load(c.controller);
        ASSERT_TRUE(controller) << c.controller;
        animator->SetController(controller);
        std::vector<std::string> got;
        // Listens in place of the observer, and before the trigger is set, so that no early event
        // is missed.
        anim::AnimationEventReceivers::On(*object, AlertObserverController::kFunction,
                                          [&](const std::string& m) { got.push_back(m); });
        // Without a trigger the controller plays its default state, which for the splash is the
        // intro itself.
        if (c.trigger) animator->SetTrigger(c.trigger);
        // Longer than the 1.6 s intro, so an event at its very end is still caught.
        world.RunFor(3);
        // Looks for the message among all that came, since a clip may send others too.
        EXPECT_NE(std::find(got.begin(), got.end(), c.message), got.end())
            << c.controller << " " << c.message;
    }
}

}  // namespace
