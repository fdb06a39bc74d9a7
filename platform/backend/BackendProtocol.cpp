/*
 * Turns the JSON bodies of frames into the backend's query, snapshot, failure and account values,
 * and back again. Received bytes go through ParseBody, which lets only a JSON object through, and
 * the Decode functions then test the types of the fields they read. In the other direction an
 * Encode function builds the object and MakeFrame writes it out as a frame. Nothing is kept
 * between calls. Bad input comes back as nullopt, as an error text inside the result or as a
 * default value, depending on the function.
 */
#include "platform/backend/BackendProtocol.h"

#include <set>
#include <string_view>

namespace platform::backend::wire {
namespace {

// The parser recurses once per level, so a hostile body nested a million deep is refused before
// it is parsed.
bool NestingWithin(std::span<const std::uint8_t> text, int limit) {
    // Brackets inside a string do not nest, so the scan follows quotes and backslashes: in "a\"["
    // the escaped quote does not end the string and the bracket is not counted.
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The level is counted before the comparison, so with a limit of 64 the 64th open
            // bracket passes and the 65th is refused.
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            // Stray closers can take the depth below zero; such text is not JSON and is left to
            // the parser to refuse.
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> ParseBody(std::span<const std::uint8_t> body) {
    if (!NestingWithin(body, kMaxNesting)) return std::nullopt;
    // With exceptions turned off, bad text gives a discarded value instead of a throw, which the
    // next line turns into nullopt.
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

rooms::SharedFrame MakeFrame(Opcode opcode, const Json& body) {
    // The replace handler puts a substitute character where a string holds bad UTF-8; the default
    // handler would throw here.
    std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The span looks into a local string that dies on return, so the frame must hold its own
    // bytes.
    return rooms::MakeSharedFrame(opcode,
                                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Without a text path this returns at once. The later checks write over the same pathError, so a
// query with both a bad child and a bad limit reports "invalid query limit".
QuerySpec DecodeQuery(const Json& query) {
    QuerySpec spec;
    if (!query.is_object() || !query.contains("path") || !query["path"].is_string()) {
        spec.pathError = "invalid query";
        return spec;
    }
    if (auto path = DbPath::Parse(query["path"].get<std::string>(), &spec.pathError)) spec.path = *path;
    if (auto it = query.find("orderByChild"); it != query.end()) {
        std::string error;
        // The child is parsed only to check it; the parsed path and its error text are dropped,
        // and an empty name is refused by a test of its own.
        if (!it->is_string() || !DbPath::Parse(it->get<std::string>(), &error) ||
            it->get<std::string>().empty())
            spec.pathError = "invalid query child";
        else
            spec.orderByChild = it->get<std::string>();
    }
    if (auto it = query.find("startAt"); it != query.end()) {
        // Null, booleans, numbers and strings are accepted as a starting value.
        if (it->is_object() || it->is_array())
            spec.pathError = "invalid query start";
        else
            spec.startAt = *it;
    }
    if (auto it = query.find("limitToLast"); it != query.end()) {
        // Values such as -1, 2.5 or "3" are refused rather than converted.
        if (!it->is_number_unsigned())
            spec.pathError = "invalid query limit";
        else
            spec.limitToLast = it->get<std::uint64_t>();
    }
    return spec;
}

// Unset options are left out, which DecodeQuery reads as unset again. An error in pathError is not
// carried over.
Json EncodeQuery(const QuerySpec& query) {
    Json out = {{"path", query.path.ToString()}};
    if (query.orderByChild) out["orderByChild"] = *query.orderByChild;
    if (query.startAt) out["startAt"] = *query.startAt;
    if (query.limitToLast) out["limitToLast"] = static_cast<std::uint64_t>(*query.limitToLast);
    return out;
}

std::optional<Snapshot> DecodeSnapshot(const Json& encoded) {
    if (!encoded.is_object()) return std::nullopt;
    auto key = encoded.find("key");
    auto value = encoded.find("value");
    if (key == encoded.end() || !key->is_string() || value == encoded.end()) return std::nullopt;
    // A missing order and an empty one both leave this list empty and skip the check below.
    std::vector<std::string> order;
    if (auto it = encoded.find("order"); it != encoded.end()) {
        if (!it->is_array()) return std::nullopt;
        for (auto& k : *it) {
            if (!k.is_string()) return std::nullopt;
            order.push_back(k.get<std::string>());
        }
    }
    // The order is the query's: each child of the value once. Any other list would leave children
    // out of the snapshot's own list or name ones it does not hold.
    if (!order.empty()) {
        // Equal sizes, with names that are held and not repeated, make the list a reordering of
        // the children. For children a and b, [b] fails on size, [b, c] on the lookup and [a, a]
        // on the second insert.
        if (!value->is_object() || order.size() != value->size()) return std::nullopt;
        // The set holds views into the strings of order, so it has to be gone before order is
        // moved from.
        std::set<std::string_view> named;
        for (auto& k : order)
            if (!value->contains(k) || !named.insert(k).second) return std::nullopt;
    }
    return Snapshot(key->get<std::string>(), *value, std::move(order));
}

Json EncodeSnapshot(const Snapshot& snapshot) {
    Json out = {{"key", snapshot.Key()}, {"value", snapshot.Value()}};
    // A value without children gets no order, since DecodeSnapshot refuses a filled order beside a
    // scalar.
    if (snapshot.HasChildren()) {
        Json order = Json::array();
        for (auto& child : snapshot.Children()) order.push_back(child.Key());
        out["order"] = std::move(order);
    }
    return out;
}

Json EncodeFailure(const TaskFailure& failure) {
    Json errors = Json::array();
    for (auto& e : failure.errors) errors.push_back({{"code", e.code}, {"message", e.message}});
    return {{"message", failure.message}, {"errors", std::move(errors)}};
}

// This has no failure result of its own: unusable parts are skipped and the caller still gets a
// message to show.
TaskFailure DecodeFailure(const Json& fail) {
    TaskFailure failure;
    if (auto it = fail.find("message"); it != fail.end() && it->is_string()) failure.message = *it;
    // An entry without an integer code is dropped; one whose message is not text is kept with an
    // empty message.
    if (auto it = fail.find("errors"); it != fail.end() && it->is_array())
        for (auto& e : *it)
            if (e.is_object() && e.contains("code") && e["code"].is_number_integer())
                failure.errors.push_back(
                    {e["code"].get<std::int32_t>(),
                     e.value("message", Json("")).is_string() ? e.value("message", "") : ""});
    if (failure.message.empty()) failure.message = "request failed";
    return failure;
}

std::optional<UserInfo> DecodeUserInfo(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    auto text = [&](const char* name) -> std::optional<std::string> {
        auto it = json.find(name);
        if (it == json.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto uid = text("uid");
    // The account id is the only field that must be there; the others fall back to an empty text
    // or the UserInfo default.
    if (!uid || uid->empty()) return std::nullopt;
    UserInfo info;
    info.uid = *uid;
    info.email = text("email").value_or("");
    if (auto it = json.find("anonymous"); it != json.end() && it->is_boolean()) info.anonymous = *it;
    if (auto it = json.find("emailVerified"); it != json.end() && it->is_boolean()) info.emailVerified = *it;
    if (auto it = json.find("providerIds"); it != json.end() && it->is_array())
        for (auto& p : *it)
            if (p.is_string()) info.providerIds.push_back(p.get<std::string>());
    return info;
}

Json EncodeUserInfo(const UserInfo& info) {
    return {{"uid", info.uid},
            {"email", info.email},
            {"anonymous", info.anonymous},
            {"emailVerified", info.emailVerified},
            {"providerIds", info.providerIds}};
}

}  // namespace platform::backend::wire
