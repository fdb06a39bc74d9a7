/*
 * Fills the app's container: the room connection and the app root are made without waiting to be
 * asked for, while the matchmaker is built around the resolved connection.
 */
#include "scenes/AppInstaller.h"

#include <memory>

#include "framework/hub/ResourceService.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/di/Container.h"
#include "platform/render/Sprite.h"
#include "scenes/TrucoApp.h"

using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;

void AppInstaller::InstallBindings(platform::di::Container& container) {
    container.Bind<NetConnection>()
        .FromMethod([](platform::di::Container& c) { return std::make_shared<NetConnection>(c.world()); })
        .NonLazy();
    container.Bind<NetMatchMaker>().FromMethod([](platform::di::Container& c) {
        return std::make_shared<NetMatchMaker>(c.Resolve<NetConnection>());
    });
    container.Bind<Varnel::Games::TrucoApp>().FromNewComponentOnNewGameObject().NonLazy();
    BindSpriteLoader(container, "Patents");
}

void AppInstaller::BindSpriteLoader(platform::di::Container& container, const std::string& folder) {
    using Loader = Varnel::Games::ResourceService<platform::render::Sprite>;
    // The folder name doubles as the binding's id, so loaders for several folders can stand side
    // by side. The factory keeps its own copy of the string, since it may run after the argument
    // is gone.
    container.Bind<Varnel::Games::IResourceService<platform::render::Sprite>>()
        .WithId(folder)
        .To<Loader>()
        .FromMethod([folder](platform::di::Container&) { return std::make_shared<Loader>(folder); });
}
