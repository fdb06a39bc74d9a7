/*
 * Builds a JSON tree from stored rows, one path and value at a time, and turns away stored text
 * that is no valid leaf.
 */
#include "platform/backend/StoreRows.h"

#include "platform/engine/Log.h"

namespace platform::backend::store_rows {

void Place(Json& tree, std::string_view rest, Json value) {
    Json* node = &tree;
    while (true) {
        size_t slash = rest.find('/');
        std::string key(rest.substr(0, slash));
        // A null or scalar in the way is replaced: "a/b" with 3 put into null gives {"a":{"b":3}}.
        if (!node->is_object()) *node = Json::object();
        if (slash == std::string_view::npos) {
            (*node)[key] = std::move(value);
            return;
        }
        node = &(*node)[key];
        rest.remove_prefix(slash + 1);
    }
}

std::optional<Json> ParseLeaf(const std::string& path, const std::string& text) {
    // With false, bad JSON comes back discarded instead of throwing. 42 passes; 1.5 is skipped as
    // a float.
    Json v = Json::parse(text, nullptr, false);
    if (v.is_discarded() || v.is_object() || v.is_array() || v.is_null() || v.is_number_float()) {
        engine::Log::Warning("backend store: unreadable value at {} skipped", path);
        return std::nullopt;
    }
    return v;
}

}  // namespace platform::backend::store_rows
