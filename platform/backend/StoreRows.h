#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/JsonTree.h"

// What both stores share about their rows: a leaf's path ("seg/seg"), its value as JSON text, and
// how a subtree's rows are found as a range of paths.
namespace platform::backend::store_rows {

// Every path under `p` starts with p + "/" and sorts below p + "0" ('0' follows '/') in byte order.
inline std::string RangeLow(const std::string& p) {
    return p + "/";
}
inline std::string RangeHigh(const std::string& p) {
    return p + "0";
}

// Puts `value` at the relative path `rest` ("a/b") inside `tree`.
void Place(Json& tree, std::string_view rest, Json value);

// A stored value, or nullopt (with a warning) when it is not a scalar a leaf may hold.
std::optional<Json> ParseLeaf(const std::string& path, const std::string& text);

// Calls `leaf(path, value)` for every scalar under `value`, whose own path is `prefix`.
template <typename Leaf>
void ForEachLeaf(const std::string& prefix, const Json& value, Leaf&& leaf) {
    if (value.is_object()) {
        for (auto& [key, child] : value.items())
            ForEachLeaf(prefix.empty() ? key : prefix + "/" + key, child, leaf);
        return;
    }
    if (!value.is_null()) leaf(prefix, value);
}

}  // namespace platform::backend::store_rows
