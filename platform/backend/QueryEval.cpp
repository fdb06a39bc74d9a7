/*
 * Runs a query over a JSON node in memory. EvaluateQuery sorts the children, drops those below the
 * start bound, keeps the last ones up to the limit, and copies what remains; MakeSnapshot wraps
 * that, or the plain node when there is no query.
 */
#include "platform/backend/QueryEval.h"

#include <algorithm>

namespace platform::backend {
namespace {

const Json& ChildAt(const Json& node, const std::string& path) {
    // Static, so that a reference to it stays valid after the call; a missing child thus sorts as
    // null.
    static const Json null;
    const Json* at = &node;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string key = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!at->is_object()) return null;
        auto it = at->find(key);
        if (it == at->end()) return null;
        at = &*it;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return *at;
}

}  // namespace

QueryResult EvaluateQuery(const QuerySpec& query, const Json& node) {
    QueryResult result;
    if (!node.is_object()) return result;
    // Points into node, so sorting copies no values.
    struct Item {
        const std::string* key;
        const Json* child;
        const Json* order;
    };
    std::vector<Item> items;
    items.reserve(node.size());
    for (auto it = node.begin(); it != node.end(); ++it)
        items.push_back({&it.key(), &*it, query.orderByChild ? &ChildAt(*it, *query.orderByChild) : nullptr});

    auto less = [](const Item& a, const Item& b) {
        if (a.order) {
            int c = json_tree::CompareValues(*a.order, *b.order);
            if (c != 0) return c < 0;
        }
        // Equal order values fall back to the key, which keeps the order definite.
        return json_tree::KeyLess(*a.key, *b.key);
    };
    std::sort(items.begin(), items.end(), less);

    // The bound is inclusive. It is compared with the child's value when ordering by child,
    // otherwise with the key.
    if (query.startAt) {
        const Json& bound = *query.startAt;
        std::string boundKey = json_tree::ScalarText(bound);
        auto below = [&](const Item& item) {
            if (item.order) return json_tree::CompareValues(*item.order, bound) < 0;
            return json_tree::CompareKeys(*item.key, boundKey) < 0;
        };
        items.erase(std::remove_if(items.begin(), items.end(), below), items.end());
    }
    // Must follow the bound: five remaining items with a limit of 2 lose their first three.
    if (query.limitToLast && items.size() > *query.limitToLast)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(*query.limitToLast));

    result.keys.reserve(items.size());
    for (auto& item : items) {
        result.keys.push_back(*item.key);
        result.children[*item.key] = *item.child;
    }
    return result;
}

Snapshot MakeSnapshot(const QuerySpec& query, const Json& node) {
    if (!query.IsQuery()) return Snapshot(query.path.Key(), node);
    auto result = EvaluateQuery(query, node);
    // An empty selection reads as null, not as an empty object.
    Json value = result.children.empty() ? Json() : std::move(result.children);
    return Snapshot(query.path.Key(), std::move(value), std::move(result.keys));
}

}  // namespace platform::backend
