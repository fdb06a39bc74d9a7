/*
 * Gives read access to a JSON tree without copying it for each child. Every snapshot shares
 * ownership of the root, which keeps the raw node pointer valid however long a child outlives its
 * parent. Children and Child hand out further snapshots of the same root, and an absent node
 * points at one static null.
 */
#include "platform/backend/Snapshot.h"

#include <algorithm>

namespace platform::backend {
namespace {
const Json& Null() {
    static const Json null;
    return null;
}
}  // namespace

Snapshot::Snapshot() : root_(std::make_shared<const Json>()), node_(root_.get()) {}

Snapshot::Snapshot(std::string key, Json value, std::vector<std::string> order)
    : root_(std::make_shared<const Json>(std::move(value))), node_(root_.get()), key_(std::move(key)) {
    if (!order.empty()) order_ = std::make_shared<const std::vector<std::string>>(std::move(order));
}

Snapshot::Snapshot(std::shared_ptr<const Json> root, const Json* node, std::string key)
    : root_(std::move(root)), node_(node), key_(std::move(key)) {}

std::vector<Snapshot> Snapshot::Children() const {
    std::vector<Snapshot> out;
    if (!node_->is_object()) return out;
    out.reserve(node_->size());
    if (order_) {
        // Keys with no matching child are skipped, and children the order does not name are left
        // out. The snapshots made here carry no order, so deeper levels fall back to KeyLess.
        for (auto& key : *order_) {
            auto it = node_->find(key);
            if (it != node_->end()) out.push_back(Snapshot(root_, &*it, key));
        }
        return out;
    }
    // Sorts pointers, so no key or subtree is copied while ordering.
    std::vector<std::pair<const std::string*, const Json*>> items;
    items.reserve(node_->size());
    for (auto it = node_->begin(); it != node_->end(); ++it) items.emplace_back(&it.key(), &*it);
    std::stable_sort(items.begin(), items.end(),
                     [](auto& a, auto& b) { return json_tree::KeyLess(*a.first, *b.first); });
    for (auto& [key, node] : items) out.push_back(Snapshot(root_, node, *key));
    return out;
}

Snapshot Snapshot::Child(std::string_view path) const {
    const Json* node = node_;
    std::string key = key_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        auto segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty segments are dropped, so "/a//b" reads as "a/b".
        if (segment.empty()) continue;
        key.assign(segment);
        // The walk goes on from null so that the key still ends as the last segment: "a/b/c" over
        // a scalar "a" gives an absent snapshot with key "c".
        if (!node->is_object()) {
            node = &Null();
            continue;
        }
        auto it = node->find(key);
        node = it == node->end() ? &Null() : &*it;
    }
    return Snapshot(root_, node, key);
}

}  // namespace platform::backend
