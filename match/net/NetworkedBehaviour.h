#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "match/net/NetRoom.h"
#include "match/net/RpcArgs.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/rooms/ClientCallbacks.h"
#include "platform/rooms/NetworkView.h"

namespace Varnel::BaseNetworking {

enum class RpcTarget { All, MasterClient };

// Base of every match object that talks over the room service. The object's network view (a
// NetworkView component of the same object) has an id that is the same on every client for the
// same scene object. Handlers are registered by method name (usually in Awake); several components
// of one object share the object's view, so their method names must be unique on that object.
class NetworkedBehaviour : public platform::engine::Component {
public:
    // When set, IsOwner answers from the value taken at network start.
    bool CacheOwnership = true;
    platform::engine::Event<> OnNetStart;

    // The object's view, looked up once; none when the object has no view.
    platform::rooms::NetworkView* NetView() const;
    std::int32_t ViewId() const;
    // Gives the object a view with this id (scene data does this when it builds the object).
    void SetViewId(std::int32_t id);

    // Owner actor of the view, 0 when it has none or its owner is not in the room.
    std::int32_t OwnerActor() const;
    // Live answer: the owner is the local player, or this client is master and the view has no
    // present owner.
    bool TestOwnership() const;
    bool IsOwner() const;
    bool OwnershipTransferInProgress() const { return transferInProgress_; }
    bool NetworkStarted() const { return ownershipCached_; }

    // The master hands the view to `actor` (0: nobody).
    void TransferOwnership(std::int32_t actor);
    void RequestOwnership();

protected:
    void Start() override;
    void OnDestroy() override;
    virtual void NetworkStart() {}
    virtual void OnTransferOwnership(std::int32_t /*oldOwner*/, std::int32_t /*newOwner*/) {}

    // Registers `method` as the handler of remote calls named `name` on this object's view. A handler
    // may take NetMessageInfo as its last parameter. A call whose arguments do not match the
    // parameters in number and type is dropped with a warning.
    template <class T, class... P>
    void RegisterRpc(std::string name, void (T::*method)(P...));

    template <class... A>
    void RPC(std::string_view method, RpcTarget target, const A&... args) {
        SendRpc(method, target == RpcTarget::All ? kToAll : kToMaster, 0, ToRpcArgs(args...));
    }
    template <class... A>
    void RPC(std::string_view method, std::int32_t actor, const A&... args) {
        SendRpc(method, kToActor, actor, ToRpcArgs(args...));
    }
    // To the view's owner, or the master when the view has no present owner.
    template <class... A>
    void RPCToOwner(std::string_view method, const A&... args) {
        auto owner = OwnerActor();
        if (owner != 0)
            RPC(method, owner, args...);
        else
            RPC(method, RpcTarget::MasterClient, args...);
    }

private:
    using Handler = std::function<bool(const std::vector<platform::rooms::Value>&, const NetMessageInfo&)>;
    class Callbacks;
    enum SendKind { kToAll, kToMaster, kToActor };

    void AddHandler(std::string name, Handler handler);
    void SendRpc(std::string_view method, SendKind kind, std::int32_t actor, std::vector<platform::rooms::Value> args);
    platform::engine::Routine WaitForConnection();
    void HandleOwnershipTransferred(platform::rooms::NetworkView& view, std::int32_t previousOwner);

    template <class Tuple, size_t... I>
    static bool Convert(const std::vector<platform::rooms::Value>& values, Tuple& out, std::index_sequence<I...>) {
        return (ConvertOne<I>(values, out) && ...);
    }
    template <size_t I, class Tuple>
    static bool ConvertOne(const std::vector<platform::rooms::Value>& values, Tuple& out) {
        using Elem = std::tuple_element_t<I, Tuple>;
        auto v = RpcArg<Elem>::From(values[I]);
        if (!v) return false;
        std::get<I>(out) = std::move(*v);
        return true;
    }

    mutable platform::rooms::NetworkView* view_ = nullptr;
    mutable bool cachedView_ = false;
    std::unique_ptr<platform::rooms::ClientCallbacks> callbacks_;
    bool isOwner_ = false;
    bool ownershipCached_ = false;
    bool transferInProgress_ = false;
};

namespace detail {
template <class... P>
struct LastIsInfo : std::false_type {};
template <class P>
struct LastIsInfo<P> : std::is_same<std::decay_t<P>, NetMessageInfo> {};
template <class P, class Q, class... R>
struct LastIsInfo<P, Q, R...> : LastIsInfo<Q, R...> {};
template <class... P>
struct DropLast;
template <class P>
struct DropLast<P> {
    using type = std::tuple<>;
};
template <class P, class Q, class... R>
struct DropLast<P, Q, R...> {
    using type = decltype(std::tuple_cat(std::declval<std::tuple<P>>(),
                                         std::declval<typename DropLast<Q, R...>::type>()));
};
}  // namespace detail

template <class T, class... P>
void NetworkedBehaviour::RegisterRpc(std::string name, void (T::*method)(P...)) {
    T* self = static_cast<T*>(this);
    if constexpr (sizeof...(P) > 0 && detail::LastIsInfo<P...>::value) {
        using Args = typename detail::DropLast<std::decay_t<P>...>::type;
        AddHandler(std::move(name), [self, method](const std::vector<platform::rooms::Value>& values,
                                                         const NetMessageInfo& info) {
            constexpr size_t n = std::tuple_size_v<Args>;
            Args args{};
            if (values.size() != n || !Convert(values, args, std::make_index_sequence<n>{})) return false;
            std::apply([&](auto&... a) { (self->*method)(a..., info); }, args);
            return true;
        });
    } else {
        using Args = std::tuple<std::decay_t<P>...>;
        AddHandler(std::move(name), [self, method](const std::vector<platform::rooms::Value>& values,
                                                         const NetMessageInfo&) {
            constexpr size_t n = std::tuple_size_v<Args>;
            Args args{};
            if (values.size() != n || !Convert(values, args, std::make_index_sequence<n>{})) return false;
            std::apply([&](auto&... a) { (self->*method)(a...); }, args);
            return true;
        });
    }
}

}  // namespace Varnel::BaseNetworking
