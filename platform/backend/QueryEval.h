#pragma once
#include <string>
#include <vector>

#include "platform/backend/Database.h"

namespace platform::backend {

// What a query selects from a node: the children in range, in query order.
struct QueryResult {
    std::vector<std::string> keys;
    Json children = Json::object();
};

QueryResult EvaluateQuery(const QuerySpec& query, const Json& node);
// The snapshot a reference or query reads from `node`, the value stored at `query.path`.
Snapshot MakeSnapshot(const QuerySpec& query, const Json& node);

}  // namespace platform::backend
