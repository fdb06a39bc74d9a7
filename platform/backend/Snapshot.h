#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/JsonTree.h"

namespace platform::backend {

// An immutable copy of one node as it was read. Children come in the tree's child order, or in
// the query's order for the snapshot of a query; they are always key/value pairs, never a list.
class Snapshot {
  public:
    Snapshot();
    // `order` fixes the order of the top-level children (a query result); empty: child order.
    Snapshot(std::string key, Json value, std::vector<std::string> order = {});

    bool Exists() const { return !node_->is_null(); }
    const std::string& Key() const { return key_; }
    size_t ChildrenCount() const { return node_->is_object() ? node_->size() : 0; }
    bool HasChildren() const { return ChildrenCount() > 0; }
    std::vector<Snapshot> Children() const;
    // A relative path ("a" or "a/b"); an absent snapshot when there is nothing there.
    Snapshot Child(std::string_view path) const;
    bool HasChild(std::string_view path) const { return Child(path).Exists(); }
    // The node as JSON; null when absent.
    const Json& Value() const { return *node_; }
    // The node as JSON text ("null" when absent); integers print in full.
    std::string JsonText() const { return node_->dump(); }
    // A scalar as text (integers in decimal); "" for an object or an absent node.
    std::string AsString() const { return json_tree::ScalarText(*node_); }

  private:
    Snapshot(std::shared_ptr<const Json> root, const Json* node, std::string key);
    std::shared_ptr<const Json> root_;
    const Json* node_;
    std::string key_;
    std::shared_ptr<const std::vector<std::string>> order_;
};

}  // namespace platform::backend
