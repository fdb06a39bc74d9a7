#pragma once
#include <deque>
#include <string>

#include "platform/engine/Component.h"
#include "playerdata/records/User.h"

// A cache of other players' records. Nothing fills it yet, so a lookup finds nothing and the
// profile view reads the other player from the database.
class VNUsers : public platform::engine::Component {
  public:
    void Awake() override;
    void Start() override { _users.clear(); }
    void OnDestroy() override;

    // Replaces the entry of the same account, else appends.
    void AddUser(const User& user);
    void RemoveUser(const User&) {}
    const User* GetUser(const std::string& accountUid) const;
    bool UserExist(const std::string& accountUid) const { return GetUser(accountUid) != nullptr; }

  private:
    std::deque<User> _users;
};
