/*
 * Polls Redis for the rooms and online counts of the other servers and turns the differences into
 * lobby updates. A poll lists the servers, reads a short head of each, then fetches bodies just
 * for those whose epoch or write count moved. Each body becomes a new Remote, which is compared
 * with the one kept in remotes_, and the differences go to merged_. A server that has gone is
 * merged as an empty Remote, so its removal takes the same path as a change.
 */
#include "platform/lobby/RedisLobbyDirectory.h"

// The other servers' entries: polled, checked and merged into this server's lobby.

#include <hiredis/hiredis.h>

#include <chrono>
#include <cmath>
#include <random>

#include "platform/engine/Log.h"
#include "platform/lobby/RedisWire.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerAddress.h"

namespace platform::lobby {

using engine::Log;
using rooms::PeerText;
using rooms::RoomInfo;

using namespace redis_wire;

// Makes up to three round trips on one Pipeline, which can be refilled because a successful Run
// empties it. A failed Run returns false. Removals already merged by then stay merged, while
// servers whose bodies were not read keep their old write count and are fetched again next time.
bool RedisLobbyDirectory::Poll() {
    Pipeline p;
    p.Add({"SMEMBERS", Name("servers", "")});
    auto members = p.Run(ctx_);
    if (!members) return false;
    auto* set = (*members)[0].get();
    std::vector<std::string> ids;
    if (set->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < set->elements; ++i)
            if (auto id = Str(set->element[i]); !id.empty() && id != id_) ids.push_back(std::move(id));
    for (auto& id : ids) p.Add({"HMGET", Name("server:", id), "address", "epoch", "writes"});
    auto heads = p.Run(ctx_);
    if (!heads) return false;
    struct Fetch {
        std::string id;
        Remote next;
        bool full;
    };
    std::vector<Fetch> fetches;
    std::set<std::string> alive;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* r = (*heads)[i].get();
        // HMGET answers an array even for a missing key, with nil values that Str turns into empty
        // strings. An absent record therefore shows as an empty epoch.
        bool whole = r->type == REDIS_REPLY_ARRAY && r->elements == 3;
        auto address = whole ? Str(r->element[0]) : "";
        auto epoch = whole ? Str(r->element[1]) : "";
        long long writes = 0;
        try {
            writes = whole ? std::stoll(Str(r->element[2])) : 0;
        } catch (const std::exception&) {
            // A missing or non-numeric write count makes the whole record unusable, so it is
            // handled like an expired one.
            epoch.clear();
        }
        if (epoch.empty()) {
            // Its record expired (or is not one): that server is gone.
            p.Add({"SREM", Name("servers", ""), ids[i]});
            continue;
        }
        alive.insert(ids[i]);
        auto it = remotes_.find(ids[i]);
        // The write count can be compared only within one epoch. With epoch "a" and 7 writes kept,
        // a head of "a" and 7 is skipped, "a" and 9 asks for the changes after 7, and "b" with any
        // count reads everything.
        bool known = it != remotes_.end() && it->second.epoch == epoch;
        if (known && it->second.writes == writes) continue;
        Fetch f{ids[i], known ? it->second : Remote{}, !known};
        f.next.address = rooms::ParseServerAddress(address) ? address : "";
        f.next.epoch = epoch;
        // This count was read before the bodies, so a write that lands in between is fetched again
        // at the next poll instead of being missed.
        f.next.writes = writes;
        if (f.full)
            p.Add({"HGETALL", Name("rooms:", ids[i])});
        else
            p.Add({"EVAL", kChangesScript, "3", Name("changes:", ids[i]), Name("rooms:", ids[i]),
                   Name("server:", ids[i]), std::to_string(it->second.writes)});
        p.Add({"HGETALL", Name("online:", ids[i])});
        fetches.push_back(std::move(f));
    }
    // The ids are collected first because DropRemote erases from remotes_, which must not happen
    // while looping over it.
    std::vector<std::string> gone;
    for (auto& [id, r] : remotes_)
        if (!alive.count(id)) gone.push_back(id);
    for (auto& id : gone) DropRemote(id);
    if (p.empty()) return true;
    auto bodies = p.Run(ctx_);
    if (!bodies) return false;
    std::size_t at = bodies->size() - 2 * fetches.size();
    for (auto& f : fetches) {
        auto* rooms = (*bodies)[at++].get();
        auto* online = (*bodies)[at++].get();
        auto& next = f.next;
        // HGETALL answers a flat list of field, value, field, value, hence the steps of two.
        if (f.full) {
            next.entries.clear();
            if (rooms->type == REDIS_REPLY_ARRAY)
                for (std::size_t i = 0; i + 1 < rooms->elements; i += 2)
                    next.entries.emplace(Str(rooms->element[i]), Str(rooms->element[i + 1]));
        } else if (rooms->type == REDIS_REPLY_ARRAY && rooms->elements == 2 &&
                   rooms->element[0]->type == REDIS_REPLY_ARRAY) {
            // The two arrays run in parallel: fields "a", "b" with values "x", nil set a to "x"
            // and erase b. The other entries stay as copied from the last merge.
            auto* fields = rooms->element[0];
            auto* values = rooms->element[1];
            for (std::size_t i = 0; i < fields->elements; ++i) {
                auto field = Str(fields->element[i]);
                auto* value =
                    values->type == REDIS_REPLY_ARRAY && i < values->elements ? values->element[i] : nullptr;
                if (value && value->type == REDIS_REPLY_STRING)
                    next.entries[field] = Str(value);
                else
                    next.entries.erase(field);
            }
        } else {
            // Behind past what it keeps: everything again at the next poll.
            next = remotes_[f.id];
            // A head with an empty epoch is never fetched, so an empty one kept here cannot match
            // and the next poll takes the full path.
            next.epoch.clear();
        }
        // Counts are read whole each time, unlike rooms. One that does not parse is left out and
        // then counts as 0 in MergeRemote.
        next.online.clear();
        if (online->type == REDIS_REPLY_ARRAY)
            for (std::size_t i = 0; i + 1 < online->elements; i += 2) {
                auto key = SplitOnlineField(Str(online->element[i]));
                if (!key) continue;
                try {
                    next.online[*key] = std::stoi(Str(online->element[i + 1]));
                } catch (const std::exception&) {
                }
            }
        MergeRemote(f.id, std::move(next));
    }
    return true;
}

// Replaces what is kept for one server and announces just the differences. The old state has to
// stay in place until the end, since rooms and online counts are both compared with it.
void RedisLobbyDirectory::MergeRemote(const std::string& id, Remote next) {
    auto& old = remotes_[id];
    std::map<Key, std::vector<RoomInfo>> changes;
    std::set<std::string> own;
    {
        // Guards own_ and hosts_ while the changes are gathered; they are published after the lock
        // is released.
        std::lock_guard lock(mutex_);
        for (auto& [field, value] : old.entries) {
            if (next.entries.count(field)) continue;
            hosts_.erase(field);
            // An empty value was never listed, and a name in own_ is listed by this server, so
            // neither needs a removal.
            if (value.empty() || own_.count(field)) continue;
            auto split = SplitField(field);
            if (!split) continue;
            RoomInfo gone;
            gone.name = split->second;
            gone.removedFromList = true;
            changes[split->first].push_back(std::move(gone));
        }
        for (auto it = next.entries.begin(); it != next.entries.end();) {
            auto& [field, value] = *it;
            auto split = SplitField(field);
            // A name this server hosts too (claimed while Redis was away) stays this server's here.
            if (!split || own_.count(field)) {
                it = next.entries.erase(it);
                continue;
            }
            // Set before the check for equal values, so that a changed address also reaches rooms
            // whose entries did not change.
            hosts_[field] = next.address;
            auto before = old.entries.find(field);
            if (before != old.entries.end() && before->second == value) {
                ++it;
                continue;
            }
            // An empty value keeps the name and its host known without listing the room. A removal
            // is sent only if the room was listed before.
            if (value.empty()) {
                if (before != old.entries.end() && !before->second.empty()) {
                    RoomInfo hidden;
                    hidden.name = split->second;
                    hidden.removedFromList = true;
                    changes[split->first].push_back(std::move(hidden));
                }
                ++it;
                continue;
            }
            auto info = Decode(value);
            if (!info || info->name != split->second || info->removedFromList) {
                Log::Warning("Lobby directory: dropped a malformed entry of room server {}", PeerText(id));
                it = next.entries.erase(it);
                continue;
            }
            changes[split->first].push_back(std::move(*info));
            ++it;
        }
    }
    for (auto& [key, entries] : changes) merged_.Publish(key, entries);
    // Keys from both sides are needed: one only in the old map falls to 0, one only in the new map
    // rises from 0. Going from 5 to 3 adds -2.
    std::set<Key> keys;
    for (auto& [key, n] : old.online) keys.insert(key);
    for (auto& [key, n] : next.online) keys.insert(key);
    for (auto& key : keys) {
        auto before = old.online.count(key) ? old.online.at(key) : 0;
        auto after = next.online.count(key) ? next.online.at(key) : 0;
        if (after != before) merged_.AddOnline(key, after - before);
    }
    old = std::move(next);
}

void RedisLobbyDirectory::DropRemote(const std::string& id) {
    // Merging an empty Remote removes the listed rooms and takes the online counts back to 0. It
    // must come before the erase, which discards the state it is compared with.
    MergeRemote(id, Remote{});
    remotes_.erase(id);
}

}  // namespace platform::lobby
