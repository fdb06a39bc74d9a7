/*
 * Keeps at most one record for each account, found by a scan over the list, and makes the
 * component reachable through VNTools from Awake until it is destroyed.
 */
#include "playerdata/signin/VNUsers.h"

#include "framework/hub/VNTools.h"

void VNUsers::Awake() {
    VNTools::Register<VNUsers>(this);
}

void VNUsers::OnDestroy() {
    VNTools::Unregister<VNUsers>(this);
}

void VNUsers::AddUser(const User& user) {
    for (auto& held : _users)
        if (held.AccountUid == user.AccountUid) {
            held = user;
            return;
        }
    _users.push_back(user);
}

// The pointer leads into the deque: later appends keep it valid, but Start clears the list and
// ends it.
const User* VNUsers::GetUser(const std::string& accountUid) const {
    for (const auto& held : _users)
        if (held.AccountUid == accountUid) return &held;
    return nullptr;
}
