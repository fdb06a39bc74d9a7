/*
 * Ties a scene object's id to its world's Client and passes remote calls between them. Awake or
 * setViewId registers the view, OnDestroy or a change of id removes it, and registered_ keeps the
 * result of the last registration. Outgoing calls and ownership changes need both a client and a
 * registered view, while incoming calls arrive at Invoke, which finds the handler by name.
 * Ownership is not stored here but looked up in the client's current room each time.
 */
#include "platform/rooms/NetworkView.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace platform::rooms {

Client* NetworkView::client() const {
    return world().FindService<Client>();
}

void NetworkView::Awake() {
    if (viewId_ == 0) return;  // registered once an id is given
    registered_ = world().Service<Client>().RegisterView(this);
}

void NetworkView::OnDestroy() {
    if (!registered_) return;
    if (auto* c = client()) c->UnregisterView(this);
    registered_ = false;
}

void NetworkView::setViewId(std::int32_t id) {
    if (id == viewId_) return;
    if (registered_) {
        // Must happen while viewId_ still holds the old id, so the client is handed the view as it
        // was registered.
        if (auto* c = client()) c->UnregisterView(this);
        registered_ = false;
    }
    viewId_ = id;
    // Before Awake only the id is stored, and Awake registers with it. Changing 5 to 0 on an awake
    // view just unregisters it.
    if (awoken() && id != 0) registered_ = world().Service<Client>().RegisterView(this);
}

std::int32_t NetworkView::ownerActor() const {
    auto* c = client();
    auto* room = c ? c->currentRoom() : nullptr;
    return room ? room->ViewOwner(viewId_) : 0;
}

Player* NetworkView::owner() const {
    auto actor = ownerActor();
    if (actor == 0) return nullptr;
    // No null checks are needed: a nonzero actor means ownerActor found both the client and its
    // room.
    return client()->currentRoom()->player(actor);
}

bool NetworkView::isMine() const {
    auto* c = client();
    if (!c || !c->currentRoom()) return false;
    auto* o = owner();
    // A stored owner who is no longer present also gives null here, so the master client then
    // counts as the owner even though ownerActor() is not 0.
    return o ? o->isLocal() : c->isMasterClient();
}

bool NetworkView::TransferOwnership(std::int32_t actor) {
    auto* c = client();
    return c && registered_ && c->SendTransfer(*this, actor);
}

bool NetworkView::RequestOwnership() {
    auto* c = client();
    return c && registered_ && c->SendOwnershipRequest(*this);
}

void NetworkView::RegisterRpc(const std::string& method, RpcHandler handler) {
    handlers_.insert_or_assign(method, std::move(handler));
}

void NetworkView::UnregisterRpc(const std::string& method) {
    handlers_.erase(method);
}

bool NetworkView::Rpc(const std::string& method, RpcTarget target, Array args) {
    auto* c = client();
    if (!c || !registered_) {
        engine::Log::Warning("Call {} on an unregistered view {}", method, viewId_);
        return false;
    }
    if (target == RpcTarget::Actor) return false;  // needs a player
    // The 0 names no actor; the overload that takes a Player sends a real actor number.
    return c->SendRpc(*this, method, target, 0, std::move(args));
}

bool NetworkView::Rpc(const std::string& method, const Player& player, Array args) {
    auto* c = client();
    if (!c || !registered_) {
        engine::Log::Warning("Call {} on an unregistered view {}", method, viewId_);
        return false;
    }
    return c->SendRpc(*this, method, RpcTarget::Actor, player.actorNumber(), std::move(args));
}

NetworkView::InvokeResult NetworkView::Invoke(const std::string& method, const Array& args,
                                              const MessageInfo& info) {
    auto it = handlers_.find(method);
    if (it == handlers_.end()) return InvokeResult::UnknownMethod;
    // Copied: the handler may replace or remove itself while it runs.
    auto handler = it->second;
    // A false result from the handler is reported as arguments that did not fit.
    return handler(args, info) ? InvokeResult::Ran : InvokeResult::BadArguments;
}

}  // namespace platform::rooms
