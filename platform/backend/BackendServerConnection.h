#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "platform/backend/BackendServer.h"

namespace platform::backend {

// What the server knows of one connection; shared by the sources of BackendServer only.
struct BackendServer::Connection {
    ConnectionId id = 0;
    std::string address;
    bool hello = false;
    bool closed = false;
    std::string uid;  // "" for nobody
    std::string sessionHash;
    std::string idToken;
    bool busy = false;  // a password check is under way
    std::deque<Json> queued;
    std::set<ListenerHandle> listeners;
    std::map<std::string, std::int64_t> throttled;  // journal writer -> first sequence turned away
};

}  // namespace platform::backend
