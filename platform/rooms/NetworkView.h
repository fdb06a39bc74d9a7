#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/RpcBinding.h"

namespace platform::rooms {

class Client;
class Player;
using RpcTarget = proto::RpcTarget;

// The network identity of a scene object: the same id on every client, an owner, and the remote
// calls its components accept by method name. It registers with its world's client when it wakes;
// the id must be set before (scene data), or later with setViewId.
class NetworkView : public engine::Component {
  public:
    std::int32_t viewId() const { return viewId_; }
    void setViewId(std::int32_t id);

    // The stored owner's actor number (0: none).
    std::int32_t ownerActor() const;
    // The owner when it is a present player of the room; null otherwise.
    Player* owner() const;
    // Owned by the local player, or by nobody present while the local client is the master.
    bool isMine() const;
    // Master only on a strict server; a number that is no present player means "no owner".
    bool TransferOwnership(std::int32_t actor);
    bool RequestOwnership();

    // Handlers by method name; registering a name again replaces it.
    void RegisterRpc(const std::string& method, RpcHandler handler);
    template <class... A>
    void RegisterRpc(const std::string& method, std::function<void(A...)> fn) {
        RegisterRpc(method, MakeRpcHandler(std::move(fn)));
    }
    template <class C, class... A>
    void RegisterRpc(const std::string& method, C* object, void (C::*fn)(A...)) {
        RegisterRpc(method, MakeRpcHandler(std::function<void(A...)>(
                                [object, fn](A... args) { (object->*fn)(std::forward<A>(args)...); })));
    }
    void UnregisterRpc(const std::string& method);
    bool HasRpc(const std::string& method) const { return handlers_.count(method) > 0; }

    // Remote calls. To all: this client's handler runs inside the call, after the message is on its
    // way; to the master: here when this client is the master; to one player: here when it is the
    // local player. Outside a room nothing runs (warning); an absent player gets nothing.
    bool Rpc(const std::string& method, RpcTarget target, Array args = {});
    bool Rpc(const std::string& method, const Player& player, Array args = {});
    template <class... A>
    bool Call(const std::string& method, RpcTarget target, const A&... args) {
        auto a = MakeRpcArgs(args...);
        return a && Rpc(method, target, std::move(*a));
    }
    template <class... A>
    bool CallPlayer(const std::string& method, const Player& player, const A&... args) {
        auto a = MakeRpcArgs(args...);
        return a && Rpc(method, player, std::move(*a));
    }

    // Runs a handler (used by the client); false when the method is unknown or the arguments do not fit.
    enum class InvokeResult { Ran, UnknownMethod, BadArguments };
    InvokeResult Invoke(const std::string& method, const Array& args, const MessageInfo& info);

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class Client;
    Client* client() const;
    std::int32_t viewId_ = 0;
    bool registered_ = false;
    std::map<std::string, RpcHandler, std::less<>> handlers_;
};

}  // namespace platform::rooms
