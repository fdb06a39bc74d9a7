/*
 * Drives the settings panels as a player would and checks what reaches the preferences, the sound
 * source, the colours and the top bar. SettingsScene supplies the world and the hub's services.
 * The tests build a panel through SettingsScreens and run a frame before they use it. A fake top
 * bar records titles, so that pushes and pops can be compared.
 */
#include "menus/settings/ConfigurationView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/OutsidePage.h"
#include "framework/panels/VNMessages.h"
#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/settings/SettingsScreens.h"
#include "menus/settings/SettingsTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/menu/IMainTopView.h"

namespace {

namespace ui = platform::ui;
using platform::engine::GameObject;

// Stands in for the menu's top bar: it keeps the titles in the order pushed and counts the pops,
// drawing nothing.
struct FakeTopView : IMainTopView {
    std::vector<std::string> pushes;
    int pops = 0;
    void ShowPanel(const std::string& title, HeaderAlign, bool) override { pushes.push_back(title); }
    void HidePanel(bool) override { ++pops; }
};

// The hub's settings, sound and message panel, in a scene of the given number; the panels are
// built in it as the menu and the login scene build them.
struct SettingsScene {
    explicit SettingsScene(TrucoScene scene = TrucoScene::MENU) : scope(world) {
        // The scene is registered under its TrucoScene number because the panel compares the
        // active scene's index with LOGIN to decide about the title.
        world.scenes().Register(static_cast<int>(scene), "Scene", [](platform::engine::World&) {});
        world.scenes().LoadScene(static_cast<int>(scene));
        world.RunFrames(2);
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        sound = hub->AddComponent<VNSound>();
        VNTools::Register<IMainTopView>(&top);
        auto* messages = hub->AddComponent<VNMessages>();
        auto* panel = world.CreateGameObject("Message", hub);
        panel->AddComponent<ui::CanvasGroup>();
        // The message panel is put together by hand, with its canvas group and both labels, so
        // that a test can really open a message.
        message = panel->AddComponent<MessageView>();
        message->_canvas = panel->GetComponent<ui::CanvasGroup>();
        message->_HeaderText = world.CreateGameObject("Header", panel)->AddComponent<ui::Label>();
        message->_DescText = world.CreateGameObject("Text", panel)->AddComponent<ui::Label>();
        messages->panel = message;
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    // The registry holds the address of top, a member of this fixture. The destructor's body runs
    // before members are destroyed, so the entry is gone before top is.
    ~SettingsScene() { VNTools::Unregister<IMainTopView>(&top); }

    // world comes before scope because members are built in order of declaration and scope is made
    // from world. Destruction runs the other way, so the scope ends first.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    VNGameController* settings = nullptr;
    VNSound* sound = nullptr;
    FakeTopView top;
    MessageView* message = nullptr;
    GameObject* canvas = nullptr;
};

TEST(ConfigurationView, OpeningShowsTheStoredSettings) {
    SettingsScene s;
    // The three volumes differ, so a slider wired to the wrong one shows up.
    s.settings->SetMusic(0.0f);
    s.settings->SetSound(0.7f);
    s.settings->SetVoice(0.2f);
    s.settings->SetPush(true);
    auto* view = SettingsScreens::BuildMenuPanel(s.world, *s.canvas);
    s.world.RunFrames(1);
    // Showing sets the sliders, and a slider whose value changes runs the handler that writes to
    // the store. The volumes read back at the end show that this did not disturb them.
    view->Show();
    EXPECT_FLOAT_EQ(view->_MusicSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(view->_SoundSlider->value(), 0.7f);
    EXPECT_FLOAT_EQ(view->_VoicesSlider->value(), 0.2f);
    // Index 1 is the colour for on and 0 for off. Push was switched on above; vibration was left
    // alone.
    EXPECT_EQ(view->_togglePush.background->color, view->controls.toggleBg.colors[1]);
    EXPECT_EQ(view->_toggleVibra.background->color, view->controls.toggleBg.colors[0]);
    // The volumes are only read: nothing changed.
    EXPECT_FLOAT_EQ(s.settings->GetMusic(), 0.0f);
    EXPECT_FLOAT_EQ(s.settings->GetSound(), 0.7f);
}

TEST(ConfigurationView, TheControlsStoreAtOnce) {
    SettingsScene s;
    auto* view = SettingsScreens::BuildMenuPanel(s.world, *s.canvas);
    s.world.RunFrames(1);
    view->Show();
    // Setting the value runs the same change event that the panel subscribed to in Awake.
    view->_MusicSlider->setValue(0.0f);
    // Read from the preferences by key and not through the controller, to show that the value is
    // stored while the panel is still open.
    EXPECT_FLOAT_EQ(s.world.prefs().GetFloat(VNGameController::kMusicVolume), 0.0f);
    EXPECT_EQ(view->controls.imgMusic->color, view->controls.musicIcon.colors[0]) << "muted";
    EXPECT_FLOAT_EQ(s.sound->musicSource->volume(), 0.0f);
    view->_SoundSlider->setValue(0.9f);
    EXPECT_FLOAT_EQ(s.world.prefs().GetFloat(VNGameController::kSoundVolume), 0.9f);
    view->_VoicesSlider->setValue(0.1f);
    EXPECT_FLOAT_EQ(s.world.prefs().GetFloat(VNGameController::kVoiceVolume), 0.1f);
    // One press turns push on from its initial off; vibration is pressed twice to show that the
    // switch also goes back.
    view->_pushButton->Press();
    EXPECT_TRUE(s.settings->GetPush());
    view->_vibraButton->Press();
    EXPECT_TRUE(s.settings->GetVibration());
    view->_vibraButton->Press();
    EXPECT_FALSE(s.settings->GetVibration());
}

TEST(ConfigurationView, TheTitleIsPushedOnlyAfterTheLoginScene) {
    struct Case {
        TrucoScene scene;
        size_t pushes;
    };
    // LOGIN itself expects no title, as the panel asks for an index strictly greater. Each case
    // makes its own SettingsScene, so the counts start at zero.
    for (const auto& c : {Case{TrucoScene::LOGIN, 0}, Case{TrucoScene::MENU, 1}, Case{TrucoScene::GAME, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        SettingsScene s(c.scene);
        auto* view = SettingsScreens::BuildMenuPanel(s.world, *s.canvas);
        s.world.RunFrames(1);
        view->Show();
        ASSERT_EQ(s.top.pushes.size(), c.pushes);
        if (c.pushes) {
            EXPECT_EQ(s.top.pushes.front(), SettingsTexts::kTitle);
        }
        view->Hide(false);
        // The pops must equal the pushes: on LOGIN, hiding must not remove a title that was never
        // shown.
        EXPECT_EQ(s.top.pops, static_cast<int>(c.pushes));
    }
}

TEST(ConfigurationView, ThePushPromptRedrawsTheToggle) {
    SettingsScene s;
    auto* view = SettingsScreens::BuildMenuPanel(s.world, *s.canvas);
    auto* promptObject = s.world.CreateGameObject("Prompt", s.canvas);
    auto* prompt = promptObject->AddComponent<ScheduleNotifyView>();
    // The link holds a Ref to the view and does not own it, so the prompt may outlive the screen.
    prompt->configurationView = std::make_shared<ConfigurationViewLink>(view);
    s.world.RunFrames(1);
    // The panel has not been shown yet, so this colour comes from the drawing done in Start.
    EXPECT_EQ(view->_togglePush.background->color, view->controls.toggleBg.colors[0]);
    // The prompt stores the setting and then redraws through the link, so the toggle changes
    // without the panel being reopened.
    prompt->SetPushNotification();
    EXPECT_TRUE(s.settings->GetPush());
    EXPECT_EQ(view->_togglePush.background->color, view->controls.toggleBg.colors[1]);
    // Once the screen is gone the prompt still works.
    s.world.Destroy(&view->gameObject());
    s.world.RunFrames(1);
    // No expectation is needed: a link that kept a plain pointer would reach a destroyed view
    // here, while the Ref comes back empty.
    prompt->configurationView->UpdateSliderPush();
}

TEST(ConfigurationView, TheLinksOpenOnlyHttpsSettings) {
    SettingsScene s;
    auto* view = SettingsScreens::BuildMenuPanel(s.world, *s.canvas);
    s.world.RunFrames(1);
    const std::pair<const char*, platform::engine::Ref<ui::Button>> links[] = {
        {SettingsPanelView::kPrivacyUrlKey, view->_PrivacityButton},
        {SettingsPanelView::kTermsUrlKey, view->_TermsButton},
        {SettingsPanelView::kFacebookUrlKey, view->_FacebookButton},
        {SettingsPanelView::kInstagramUrlKey, view->_InstagramButton},
        {SettingsPanelView::kDiscordUrlKey, view->_DiscordButton},
    };
    view->Show();
    for (const auto& [key, button] : links) {
        SCOPED_TRACE(key);
        // The key is part of the address, so a button bound to another link's key would open the
        // wrong page and fail.
        const std::string good = std::string("https://example.com/") + key;
        s.world.prefs().SetString(key, good);
        button->Press();
        EXPECT_EQ(LastOutsidePage(s.world), good);
        // LastOutsidePage keeps the last page opened, so a refused press leaves the good address
        // in place.
        s.world.prefs().SetString(key, "http://example.com/plain");
        button->Press();
        EXPECT_EQ(LastOutsidePage(s.world), good) << "not https: nothing opened";
        s.world.prefs().SetString(key, "");
        EXPECT_FALSE(view->OpenPage(key));
    }
}

TEST(LoginConfigurationView, OpeningClosesAMessageLeftOpen) {
    SettingsScene s(TrucoScene::LOGIN);
    auto* view = SettingsScreens::BuildLoginPanel(s.world, *s.canvas);
    s.world.RunFrames(1);
    s.message->ShowResult("Título", "Texto");
    // Asserted first, since the test would prove nothing if the message had never opened.
    ASSERT_TRUE(s.message->active);
    view->Show();
    EXPECT_FALSE(s.message->active);
    EXPECT_FALSE(s.message->shown());
    EXPECT_TRUE(view->shown());
    EXPECT_TRUE(s.top.pushes.empty()) << "the login scene has no top bar";
}

TEST(SettingsScreens, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    // Only the row tables are built, with no view attached, so a failure here lies in the layout
    // or its theme.
    for (auto rows : {SettingsScreens::PanelRows(), SettingsScreens::BanRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

}  // namespace
