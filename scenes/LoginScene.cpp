/*
 * Builds the login scene's object tree and wires its screens together by callbacks. The login
 * screen and the e-mail panel are made on each build; the saved address then decides whether the
 * panel opens at once or the story and the sign-in choice are built above it. Callbacks that reach
 * scene objects later hold Ref handles and test them before use, because those objects can be gone
 * by then.
 */
#include "scenes/LoginScene.h"

#include <memory>

#include "framework/hub/VNTools.h"
#include "framework/panels/BaseView.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/CutsceneController.h"
#include "menus/LoginAccountView.h"
#include "menus/LoginScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "playerdata/hub/HubServices.h"
#include "playerdata/signin/LoginsController.h"
#include "playerdata/signin/VNLogin.h"
#include "scenes/MenuSettings.h"
#include "table/waiting/LoginGameAccountView.h"

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;
using Varnel::Games::LoginGameAccountView;
using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;

void BuildLoginScene(World& world, GameObject& root, GameObject& content) {
    // Drawn in this order: the login screen, its e-mail panel, the story over both, the sign-in
    // choice.
    auto screen = LoginScreens::BuildLoginScreen(world, content);
    auto* logins = root.AddComponent<LoginsController>();
    logins->_NewGameButton = screen.newGame;
    logins->SetServices(std::make_shared<HubSignInScenes>(), std::make_shared<HubAnonymousSignIn>());
    auto* email = LoginScreens::BuildEmailPanel(world, content, screen.emailEntry);
    BuildLoginSettings(world, content);
    // The support form the splash's report button opens.
    screen.support->onClick.Add([] {
        // Looked up at click time, link by link, since the form belongs to the hub's splash and
        // not to this scene; with a link missing the click does nothing.
        auto* scenes = VNTools::Scene();
        auto* splash = scenes ? scenes->splashSeasonView.Get() : nullptr;
        if (auto* support = splash ? splash->supportView.Get() : nullptr) support->Show();
    });

    const bool remembered = !world.prefs().GetString(LoginAccountView::kRememberLogin, "").empty();
    Ref<LoginAccountView> emailPanel(email);
    auto openLogin = [emailPanel] {
        if (auto* panel = emailPanel.Get()) panel->SetCanvas(true);
    };
    // Stays null with a remembered address, so the failure callback below then reaches the
    // LoginsController alone.
    LoginGameAccountView* choice = nullptr;
    if (remembered) {
        openLogin();
    } else {
        auto* story = LoginScreens::BuildStory(world, content);
        choice = LoginGameAccountView::Build(content);
        story->loginGameAccountView = choice;
        Ref<GameObject> storyObject(&story->gameObject());
        // Hides the story before the panel opens, as the story is drawn over the panel and would
        // cover it.
        story->goToLogin = [storyObject, openLogin] {
            if (auto* object = storyObject.Get()) object->SetActive(false);
            openLogin();
        };
    }
    // Assigned, not added, so building the scene again replaces the earlier handler with one that
    // refers to the new objects.
    if (auto* login = VNTools::Login())
        login->onCreationFailed = [logins = Ref<LoginsController>(logins),
                                   choice = Ref<LoginGameAccountView>(choice)] {
            if (auto* l = logins.Get()) l->OnExternalSignInErrors();
            if (auto* c = choice.Get()) c->OnSignInFailed();
        };
}
