/*
 * Ties a game object to its network view: it finds or adds the view, tracks who owns it, and
 * passes remote calls in and out. Start subscribes to the client's callbacks and starts a routine
 * that waits for the room, records ownership and only then announces the network start. From then
 * on a transfer callback refreshes the recorded ownership. Handlers and sends both go through the
 * one cached view pointer.
 */
#include "match/net/NetworkedBehaviour.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace Varnel::BaseNetworking {
namespace {
platform::rooms::Client& ClientOf(const platform::engine::Component& c) {
    return c.world().Service<platform::rooms::Client>();
}
}  // namespace

// Forwards the room service's ownership callback to its behaviour.
class NetworkedBehaviour::Callbacks : public platform::rooms::ClientCallbacks {
public:
    explicit Callbacks(NetworkedBehaviour& owner) : owner_(owner) {}
    void OnOwnershipTransferred(platform::rooms::NetworkView& view, platform::rooms::Player* previous) override {
        // A missing previous owner is passed on as actor 0.
        owner_.HandleOwnershipTransferred(view, previous ? previous->actorNumber() : 0);
    }

private:
    NetworkedBehaviour& owner_;
};

platform::rooms::NetworkView* NetworkedBehaviour::NetView() const {
    // The flag is separate from the pointer so that a failed lookup is remembered too. A view
    // added later is therefore noticed only through SetViewId or AddHandler, which overwrite the
    // cache.
    if (!cachedView_) {
        view_ = GetComponent<platform::rooms::NetworkView>();
        cachedView_ = true;
    }
    return view_;
}

std::int32_t NetworkedBehaviour::ViewId() const {
    auto* view = NetView();
    return view ? view->viewId() : 0;
}

void NetworkedBehaviour::SetViewId(std::int32_t id) {
    auto* view = gameObject().GetOrAddComponent<platform::rooms::NetworkView>();
    view->setViewId(id);
    view_ = view;
    cachedView_ = true;
}

std::int32_t NetworkedBehaviour::OwnerActor() const {
    auto* view = NetView();
    auto* owner = view ? view->owner() : nullptr;
    return owner ? owner->actorNumber() : 0;
}

bool NetworkedBehaviour::TestOwnership() const {
    auto* view = NetView();
    return view && view->isMine();
}

bool NetworkedBehaviour::IsOwner() const {
    // Until the network start there is no recorded value and the answer is live, even with
    // CacheOwnership set.
    if (CacheOwnership && ownershipCached_) return isOwner_;
    return TestOwnership();
}

void NetworkedBehaviour::TransferOwnership(std::int32_t actor) {
    if (auto* view = NetView()) view->TransferOwnership(actor);
}

void NetworkedBehaviour::RequestOwnership() {
    auto* view = NetView();
    // One request at a time: the flag stays set until HandleOwnershipTransferred clears it.
    if (!view || transferInProgress_ || IsOwner()) return;
    if (view->RequestOwnership()) transferInProgress_ = true;
}

void NetworkedBehaviour::Start() {
    if (!callbacks_) {
        callbacks_ = std::make_unique<Callbacks>(*this);
        ClientOf(*this).AddCallbacks(callbacks_.get());
    }
    StartRoutine(WaitForConnection());
}

void NetworkedBehaviour::OnDestroy() {
    if (callbacks_) {
        // FindService can return null where Service returns a reference, so an object destroyed
        // after its client skips the removal. The client holds a raw pointer, so removal must come
        // before the reset.
        if (auto* client = world().FindService<platform::rooms::Client>()) client->RemoveCallbacks(callbacks_.get());
        callbacks_.reset();
    }
}

platform::engine::Routine NetworkedBehaviour::WaitForConnection() {
    while (!ClientOf(*this).inRoom()) co_await platform::engine::NextFrame{};
    // Ownership is recorded before the two notifications, so NetworkStart overrides and OnNetStart
    // listeners already get the recorded answer from IsOwner.
    isOwner_ = TestOwnership();
    ownershipCached_ = true;
    NetworkStart();
    OnNetStart();
}

void NetworkedBehaviour::HandleOwnershipTransferred(platform::rooms::NetworkView& view, std::int32_t previousOwner) {
    // Transfers of other objects' views are ignored.
    if (&view != NetView()) return;
    // Refreshed before the hook so that overrides see the new owner; the in-progress flag is still
    // set while the hook runs.
    isOwner_ = TestOwnership();
    OnTransferOwnership(previousOwner, view.ownerActor());
    transferInProgress_ = false;
}

void NetworkedBehaviour::AddHandler(std::string name, Handler handler) {
    auto* view = NetView();
    if (!view) view = gameObject().AddComponent<platform::rooms::NetworkView>();
    view_ = view;
    cachedView_ = true;
    view->RegisterRpc(name, [handler = std::move(handler)](const platform::rooms::Array& args,
                                                          const platform::rooms::MessageInfo& info) {
        NetMessageInfo mine;
        mine.SenderActor = info.senderActor;
        mine.SenderIsLocal = info.sender && info.sender->isLocal();
        mine.ViewId = info.viewId;
        // The result tells the view whether the arguments fitted: the wrappers built by
        // RegisterRpc return false on a wrong count or type, without calling the method.
        return handler(args, mine);
    });
}

void NetworkedBehaviour::SendRpc(std::string_view method, SendKind kind, std::int32_t actor,
                                 std::vector<platform::rooms::Value> args) {
    auto* view = NetView();
    if (!view) {
        platform::engine::Log::Warning("remote call {} from {} without a network view", method, name());
        return;
    }
    std::string m(method);
    switch (kind) {
        case kToAll: view->Rpc(m, platform::rooms::RpcTarget::All, std::move(args)); break;
        case kToMaster: view->Rpc(m, platform::rooms::RpcTarget::MasterClient, std::move(args)); break;
        case kToActor: {
            auto* room = ClientOf(*this).currentRoom();
            auto* player = room ? room->player(actor) : nullptr;
            if (!player) {
                // The player is gone (or we are outside a room): nothing is sent.
                platform::engine::Log::Warning("remote call {} to absent player {} not sent", method, actor);
                return;
            }
            view->Rpc(m, *player, std::move(args));
            break;
        }
    }
}

}  // namespace Varnel::BaseNetworking
