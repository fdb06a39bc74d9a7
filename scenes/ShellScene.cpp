/*
 * Builds the frame that the app's scenes share, a root object for components and a canvas for
 * widgets, and adds to it what a single scene needs. Register only stores how to build a scene;
 * Build runs when the scene is made, and Start later decides on the menu's banner. Layouts are
 * tables whose rows name their parent, and the code finds widgets again by those names, so a
 * renamed row must be renamed in its lookups and in the screen tests too.
 */
#include "scenes/ShellScene.h"

#include <string>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/IRemoteValues.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/GameAdsController.h"
#include "framework/reminders/PushNotifications.h"
#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNRemoteConfig.h"
#include "framework/services/VNScreenTime.h"
#include "framework/time/TimersController.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/VNCanvasResizer.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/di/Container.h"
#include "platform/di/Scopes.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "progression/menu/MenuChain.h"
#include "scenes/LoginScene.h"
#if TRUCO_DEV_TOOLS
#include "scenes/MasterScene.h"
#endif
#include "scenes/MatchScene.h"
#include "scenes/MenuAchievements.h"
#include "scenes/MenuCastle.h"
#include "scenes/MenuLobby.h"
#include "scenes/MenuNickName.h"
#include "scenes/MenuQuickMatch.h"
#include "scenes/MenuRewards.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSeason.h"
#include "scenes/MenuTrophyRoad.h"
#include "scenes/MenuWheels.h"
#include "scenes/MenuWorldMap.h"
#include "scenes/RejoinOffer.h"
#include "scenes/ReminderTexts.h"
#include "scenes/ShellTexts.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

// The scene builders are given Content and not the canvas, so what they add moves together with
// the scene's name.
const UiRow kShellLayout[] = {
    {"Background", K::Image, "", A::Stretch, 0, 0, 0, 0, "screen.back"},
    // The canvas's second child: what the canvas fit lifts above a bottom banner.
    {"Content", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"SceneName", K::Label, "Content", A::Top, 0, 80, 960, 140, "title"},
};

// The menu's push-schedule prompt, hidden until something opens it.
const UiRow kPushPromptLayout[] = {
    {"PushPrompt", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"PushShade", K::Image, "PushPrompt", A::Stretch, 0, 0, 0, 0, "shade"},
    {"PushPanel", K::Image, "PushPrompt", A::Center, 0, 0, 900, 620, "panel.light"},
    {"PushTitle", K::Label, "PushPanel", A::Top, 0, 40, 820, 110, "title.dark", ShellTexts::kPushTitle},
    {"PushBody", K::Label, "PushPanel", A::Center, 0, -20, 820, 220, "text.dark", ShellTexts::kPushBody},
    {"PushConfirm", K::Button, "PushPanel", A::Bottom, -210, 40, 380, 120, "button",
     ShellTexts::kPushConfirm},
    {"PushLater", K::Button, "PushPanel", A::Bottom, 210, 40, 380, 120, "button.red", ShellTexts::kPushLater},
};

// The component goes on the root and its prompt under Content. Build calls this for the menu
// alone, before BuildMenuScene.
void BuildMenuReminders(engine::World& world, engine::GameObject& root, engine::GameObject& content) {
    auto* push = root.AddComponent<PushNotifications>();
    push->dailyMorningPush = ReminderTexts::Morning();
    push->pushMonday = ReminderTexts::Monday();
    push->dailyPushLunch = ReminderTexts::Lunch();
    push->weekendJerk = ReminderTexts::Saturday();
    push->randomPush = ReminderTexts::Random();

    ShellScene::BuildPushPrompt(world, content);
}

}  // namespace

// Works in a fixed order: build the rows, switch the prompt off, add and wire the view, switch it
// on. The names looked up here must match the rows of kPushPromptLayout, as the results are used
// unchecked.
void ShellScene::BuildPushPrompt(engine::World& world, engine::GameObject& content) {
    auto layout = UiLayout::Build(world, content, kPushPromptLayout, ScreenTheme());
    auto* object = layout.Find("PushPrompt");
    // Built inactive, so the prompt wakes with its fields set.
    object->SetActive(false);
    auto* view = object->AddComponent<ScheduleNotifyView>();
    // Being active and being visible are separate things here: this group keeps the prompt out of
    // sight after the object is switched on again.
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->btnConfirm = layout.Get<ui::Button>("PushConfirm");
    view->_CloseButtons = {layout.Get<ui::Button>("PushLater")};
    // This is what wakes the view, so a new field must be set above this line.
    object->SetActive(true);
}

// Creates no objects yet: the lambda keeps the scene by value and builds when the world asks for
// it. The scene's number is its enum value, and the installers below must use the same number to
// be tied to the same scene.
void ShellScene::Register(engine::World& world, TrucoScene scene) {
    world.scenes().Register(static_cast<int>(scene), std::string(engine::EnumName(scene)),
                            [scene](engine::World& w) { Build(w, scene); });
    // The installer keeps a reference to the world, so it must not be run after that world is
    // gone.
    if (scene == TrucoScene::GAME)
        di::Scopes::Of(world).AddSceneInstaller(static_cast<int>(scene), [&world](di::Container& container) {
            MatchScene::InstallBindings(world, container);
        });
    if (scene == TrucoScene::MENU)
        di::Scopes::Of(world).AddSceneInstaller(static_cast<int>(scene), [&world](di::Container& container) {
            LobbyInstaller::Install(world, container);
        });
}

// The returned component belongs to the Shell object in the world, so the reference is good only
// as long as the scene's objects are.
ShellScene& ShellScene::Build(engine::World& world, TrucoScene scene) {
    // Called for its effect alone, ahead of the canvas and its buttons; the result is dropped.
    world.Service<ui::InputService>();
    auto* root = world.CreateGameObject("Shell");
    auto* shell = root->AddComponent<ShellScene>();
    // Start reads this field to know whether it is in the menu, so it is set as soon as the
    // component exists.
    shell->scene = scene;
    auto* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<ui::Canvas>();
    auto layout = UiLayout::Build(world, *canvasObject, kShellLayout, ScreenTheme());
    layout.Get<ui::Label>("SceneName")->setText(std::string(engine::EnumName(scene)));
    if (scene == TrucoScene::LOGIN) BuildLoginScene(world, *root, *layout.Find("Content"));
    root->AddComponent<TimersController>();
    root->AddComponent<VNScreenTime>();
#if TRUCO_DEV_TOOLS
    if (scene == TrucoScene::MASTER) BuildMasterScene(world, *layout.Find("Content"));
#endif
    if (scene == TrucoScene::MENU) {
        BuildMenuReminders(world, *root, *layout.Find("Content"));
        BuildMenuScene(world, *root, *layout.Find("Content"));
    }
    // Comes after the layout is built, so the child it lifts is already in place.
    canvasObject->AddComponent<VNCanvasResizer>();
    // Timers, screen time and the ads controller sit on the Shell object and not on the canvas, so
    // they stay active in the match when the canvas is switched off below.
    if (scene == TrucoScene::GAME) {
        root->AddComponent<GameAdsController>();
        MatchScene::Build(world);
        // The table is the match's screen: the shell's panel would cover it and take its touches.
        canvasObject->SetActive(false);
    }
    return *shell;
}

// Depends on its arguments alone, so the rule can be asked without building a scene; the trophy
// points are passed on to the gate unchanged.
bool ShellScene::MenuBannerDue(const IRemoteValues* remote, int trophyPoints) {
    return VNRemoteConfig::GateOpen(remote, RemoteConfigEnum::Banner_Menu,
                                    RemoteConfigEnum::Banner_MenuControl, trophyPoints);
}

// Does nothing outside the menu. Without a records service the player counts as having 0 trophy
// points, and without a banner service an open gate shows nothing.
void ShellScene::Start() {
    if (scene == TrucoScene::MENU) {
        auto* records = VNTools::Get<IPlayerRecords>();
        if (MenuBannerDue(VNTools::Get<IRemoteValues>(), records ? records->TrophyPoints() : 0))
            if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);
    }
}
