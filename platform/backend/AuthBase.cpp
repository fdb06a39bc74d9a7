#include "platform/backend/AuthBase.h"

namespace platform::backend {

const std::string& AuthBase::AppName() const {
    static const std::string name = kAppName;
    return name;
}

ListenerHandle AuthBase::AddStateListener(Listener listener) {
    ListenerHandle h = nextHandle_++;
    stateListeners_[h].fn = std::move(listener);
    PostStateReport(h);
    return h;
}

ListenerHandle AuthBase::AddIdTokenListener(Listener listener) {
    ListenerHandle h = nextHandle_++;
    tokenListeners_[h] = std::move(listener);
    PostTokenReport(h);
    return h;
}

void AuthBase::RemoveListener(ListenerHandle handle) {
    stateListeners_.erase(handle);
    tokenListeners_.erase(handle);
}

// A report reads the state when it is delivered, so two changes that meet before a drain end in
// the same account: it is reported once. The listener is called through a copy, since it may
// remove itself.
void AuthBase::PostStateReport(ListenerHandle h) {
    std::weak_ptr<Auth> weak = weak_from_this();
    dispatcher_->Post([weak, h] {
        auto self = std::static_pointer_cast<AuthBase>(weak.lock());
        if (!self) return;
        auto it = self->stateListeners_.find(h);
        if (it == self->stateListeners_.end()) return;
        std::string uid = self->CurrentUid();
        if (it->second.reported && it->second.uid == uid) return;
        it->second.reported = true;
        it->second.uid = uid;
        auto fn = it->second.fn;
        fn(*self);
    });
}

void AuthBase::PostTokenReport(ListenerHandle h) {
    std::weak_ptr<Auth> weak = weak_from_this();
    dispatcher_->Post([weak, h] {
        auto self = std::static_pointer_cast<AuthBase>(weak.lock());
        if (!self) return;
        auto it = self->tokenListeners_.find(h);
        if (it == self->tokenListeners_.end()) return;
        auto fn = it->second;
        fn(*self);
    });
}

void AuthBase::NotifyState() {
    for (auto& [h, listener] : stateListeners_) PostStateReport(h);
}

void AuthBase::NotifyToken() {
    for (auto& [h, fn] : tokenListeners_) PostTokenReport(h);
}

}  // namespace platform::backend
