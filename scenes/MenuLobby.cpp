/*
 * Builds the lobby screens, joins their manager to the app's connection and publishes an entry
 * through which the home's rooms button opens them. BuildMenuLobby creates the objects;
 * LobbyInstaller::Install later finds them in the world and binds them in the container, so it has
 * to run after the build.
 */
#include "scenes/MenuLobby.h"

#include "framework/hub/VNTools.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyTexts.h"
#include "menus/LobbyViews.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "progression/menu/ILobbyEntry.h"
#include "scenes/LobbyServer.h"
#include "scenes/QuickMatch.h"
#include "scenes/TrucoApp.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

// The lobby entry of the menu while it lives.
class MenuLobbyEntry : public platform::engine::Component, public ILobbyEntry {
  public:
    // Set by BuildMenuLobby after the component is added. OpenLobby does nothing while it is
    // empty, once the view is destroyed or when the view is already shown.
    platform::engine::Ref<JoinRoomView> view;

    void OpenLobby() override {
        if (auto* v = view.Get(); v && !v->shown()) v->Show();
    }
    void Awake() override { VNTools::Register<ILobbyEntry>(this); }
    // Without this, VNTools would keep a pointer to a destroyed component.
    void OnDestroy() override { VNTools::Unregister<ILobbyEntry>(this); }
};

}  // namespace

void LobbyInstaller::InstallBindings(platform::di::Container& container) const {
    // Binding takes a reference, so whatever Install didn't find is left unbound.
    if (_lobbyManager) container.Bind<LobbyManager>().FromInstance(*_lobbyManager);
    if (_joinRoomView) container.Bind<JoinRoomView>().FromInstance(*_joinRoomView);
}

void LobbyInstaller::Install(platform::engine::World& world, platform::di::Container& container) {
    LobbyInstaller installer;
    installer._lobbyManager = world.FindObjectOfType<LobbyManager>(true);
    installer._joinRoomView = world.FindObjectOfType<JoinRoomView>(true);
    installer.InstallBindings(container);
}

void BuildMenuLobby(platform::engine::World& world, platform::engine::GameObject& root,
                    platform::engine::GameObject& content) {
    auto* manager = root.AddComponent<LobbyManager>();
    auto* app = world.FindObjectOfType<Varnel::Games::TrucoApp>(true);
    // Constructor takes both parts by reference, so a world without the app or either part leaves
    // the manager unconnected.
    if (app && app->Connection && app->MatchMaker) {
        manager->Constructor(*app->Connection, *app->MatchMaker);
        manager->showConnectionErrorMessage = [app] { app->ShowConnectionErrorMessage(); };
    }
    // The command line's match drives the connection itself.
    auto* server = world.FindService<LobbyServer>();
    // True only with an enabled lobby server and no QuickMatch service; an enabled server beside a
    // QuickMatch gives false.
    manager->connectOnWake = server && server->enabled && !world.FindService<QuickMatch>();

    // The home's rooms button opens it through the entry.
    auto lobby = LobbyScreens::BuildLobby(world, content, manager);
    auto* entry = root.AddComponent<MenuLobbyEntry>();
    entry->view = lobby.join;
}
