#include "platform/backend/RoomTokenKeeper.h"

#include "platform/backend/Backend.h"
#include "platform/backend/LocalAuth.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace platform::backend {

struct RoomTokenKeeper::State : std::enable_shared_from_this<State>, rooms::ClientCallbacks {
    explicit State(engine::World& w) : world(w) {}
    ~State() {
        if (auto a = auth.lock()) a->RemoveListener(listener);
    }

    double Now() const { return world.clock().realtimeSinceStartupAsDouble(); }

    void Follow(const std::shared_ptr<Auth>& next) {
        if (auto previous = auth.lock()) {
            if (previous == next) return;
            previous->RemoveListener(listener);
        }
        auth = next;
        Clear();
        if (!next) return;
        std::weak_ptr<State> weak = weak_from_this();
        listener = next->AddIdTokenListener([weak](Auth&) {
            if (auto self = weak.lock()) self->Fetch(false);
        });
    }

    void Clear() {
        token.clear();
        uid.clear();
        ++generation;  // what a fetch under way brings back is for the old account
        fetching = false;
    }

    void Fetch(bool force) {
        auto a = auth.lock();
        auto user = a ? a->CurrentUser() : nullptr;
        if (!user) return Clear();
        if (user->Uid() != uid) {
            Clear();
            uid = user->Uid();
        }
        if (fetching) return;
        fetching = true;
        std::weak_ptr<State> weak = weak_from_this();
        auto asked = generation;
        user->GetIdToken(force).ContinueWith([weak, asked](const Task<std::string>& t) {
            auto self = weak.lock();
            if (!self || self->generation != asked) return;
            self->fetching = false;
            // A failed fetch (no connection) keeps the token there was; the next Hello tries again.
            if (!t.IsCompleted() || t.Result().empty()) return;
            self->token = t.Result();
            self->fetchedAt = self->Now();
        });
    }

    // The on-device auth's tokens mean nothing to a server, so only another one is followed.
    void FollowWorldBackend() {
        if (explicitly || !auth.expired()) return;
        auto* backend = world.FindService<Backend>();
        if (!backend) return;
        Auth& a = backend->auth();
        if (dynamic_cast<LocalAuth*>(&a)) return;
        Follow(a.shared_from_this());
    }

    // A refused token (revoked with its backend connection, say) is replaced at once, so the
    // client's next attempt carries a fresh one.
    void OnDisconnected(rooms::DisconnectCause cause) override {
        if (cause == rooms::DisconnectCause::InvalidAuthentication && !auth.expired()) Fetch(true);
    }

    std::string Current() {
        FollowWorldBackend();
        if (auth.expired()) return "";
        if (token.empty() || Now() - fetchedAt >= kRenewAfter) Fetch(!token.empty());
        return token;
    }

    engine::World& world;
    std::weak_ptr<Auth> auth;
    ListenerHandle listener = 0;
    bool explicitly = false;
    bool fetching = false;
    std::uint64_t generation = 0;
    std::string uid, token;
    double fetchedAt = 0;
};

RoomTokenKeeper::RoomTokenKeeper(engine::World& world) : state_(std::make_shared<State>(world)) {
    auto& client = world.Service<rooms::Client>();
    auto settings = client.settings();
    std::weak_ptr<State> weak = state_;
    settings.idToken = [weak] {
        auto self = weak.lock();
        return self ? self->Current() : std::string();
    };
    client.Configure(std::move(settings));
    client.AddCallbacks(state_.get());
    // The backend is looked for every frame until followed, so the token is there before the
    // first room connection.
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [weak] {
        if (auto self = weak.lock()) self->FollowWorldBackend();
    });
}

RoomTokenKeeper::~RoomTokenKeeper() {
    state_->world.RemoveFrameHook(hook_);
    if (auto* client = state_->world.FindService<rooms::Client>()) client->RemoveCallbacks(state_.get());
}

void RoomTokenKeeper::Follow(std::shared_ptr<Auth> auth) {
    state_->explicitly = true;
    state_->Follow(auth);
}

std::string RoomTokenKeeper::Current() {
    return state_->Current();
}

}  // namespace platform::backend
