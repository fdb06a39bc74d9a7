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

// Beside the world map's button, left of the developer panel's screen-switch title.
const UiRow kLobbyButtonRows[] = {
    {"OpenLobby", K::Button, "", A::TopLeft, 245, 320, 150, 70, "button.blue", LobbyTexts::kRooms},
};

// The lobby entry of the menu while it lives.
class MenuLobbyEntry : public platform::engine::Component, public ILobbyEntry {
  public:
    platform::engine::Ref<JoinRoomView> view;
    platform::engine::Ref<platform::ui::Button> button;

    void OpenLobby() override {
        if (auto* v = view.Get(); v && !v->shown()) v->Show();
    }
    // At the menu's first frame: the builder sets the fields after adding the component.
    void Start() override {
        VNTools::Register<ILobbyEntry>(this);
        if (auto* b = button.Get()) click_ = b->onClick.Add([this] { OpenLobby(); });
    }
    void OnDestroy() override {
        VNTools::Unregister<ILobbyEntry>(this);
        if (auto* b = button.Get()) b->onClick.Remove(click_);
    }

  private:
    platform::engine::Event<>::Token click_ = 0;
};

}  // namespace

void LobbyInstaller::InstallBindings(platform::di::Container& container) const {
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
    if (app && app->Connection && app->MatchMaker) {
        manager->Constructor(*app->Connection, *app->MatchMaker);
        manager->showConnectionErrorMessage = [app] { app->ShowConnectionErrorMessage(); };
    }
    // The command line's match drives the connection itself.
    auto* server = world.FindService<LobbyServer>();
    manager->connectOnWake = server && server->enabled && !world.FindService<QuickMatch>();

    auto button = UiLayout::Build(world, content, kLobbyButtonRows, ScreenTheme());
    // A menu item: under every panel and popup the menu opens.
    button.At("OpenLobby").SetSiblingIndex(0);
    auto lobby = LobbyScreens::BuildLobby(world, content, manager);
    auto* entry = root.AddComponent<MenuLobbyEntry>();
    entry->view = lobby.join;
    entry->button = button.Get<platform::ui::Button>("OpenLobby");
}
