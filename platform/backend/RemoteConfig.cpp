/*
 * Serves settings from a JSON file as text, passing them through two stages. Fetch reads and
 * checks the whole file into a staging map, and Activate copies that map over the active one, so
 * values in use change only at Activate. GetString looks in the active map first and then in the
 * defaults. Fetch and Activate do their work before they return; the task carries just the
 * outcome. A failed fetch leaves the staged and active values as they were.
 */
#include "platform/backend/RemoteConfig.h"

#include <fstream>

#include "platform/engine/Log.h"

namespace platform::backend {
namespace {
std::optional<std::string> ScalarToText(const Json& v) {
    if (v.is_string() || v.is_boolean() || v.is_number_integer() || v.is_number_unsigned())
        return json_tree::ScalarText(v);
    // A float keeps its JSON spelling, so 0.5 becomes "0.5". Null, arrays and objects fall through
    // to nullopt.
    if (v.is_number_float()) return v.dump();
    return std::nullopt;
}
}  // namespace

LocalRemoteConfig::LocalRemoteConfig(DispatcherPtr dispatcher, std::filesystem::path file,
                                     std::function<std::int64_t()> nowSeconds)
    : dispatcher_(std::move(dispatcher)), file_(std::move(file)), now_(std::move(nowSeconds)) {}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, Json>& defaults) {
    // The new set replaces the old one whole: a key missing from this call loses its earlier
    // default.
    defaults_.clear();
    for (auto& [key, value] : defaults) {
        if (auto text = ScalarToText(value))
            defaults_[key] = *text;
        else
            engine::Log::Warning("remote config: default '{}' is not a scalar and was ignored", key);
    }
}

std::optional<std::map<std::string, std::string>> LocalRemoteConfig::ReadFile(
    const std::filesystem::path& file, std::string* error, bool* damaged) {
    auto fail = [&](const char* why, bool isDamaged) -> std::optional<std::map<std::string, std::string>> {
        *error = why;
        *damaged = isDamaged;
        return std::nullopt;
    };
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return fail("no remote configuration file", false);
    if (!std::filesystem::is_regular_file(status))
        return fail("the remote configuration is not a file", true);
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("remote configuration file unreadable", false);
    // Checked before the file is opened, so an oversized one is not loaded into memory. Exactly
    // 1,048,576 bytes still passes.
    if (size > kMaxFileBytes) return fail("remote configuration file too large", true);
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("remote configuration file unreadable", false);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return fail("remote configuration file unreadable", false);
    // With exceptions turned off, bad syntax or an empty file yields a discarded value, which the
    // next check reports as damage.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return fail("remote configuration file is not a JSON object", true);
    std::map<std::string, std::string> values;
    for (auto& [key, value] : root.items()) {
        // One bad value rejects the whole file: {"a": 1, "b": null} yields nothing, not even "a".
        auto t = ScalarToText(value);
        if (!t) {
            *error = "remote configuration value '" + key + "' is not a scalar";
            *damaged = true;
            return std::nullopt;
        }
        values[key] = *t;
    }
    return values;
}

bool LocalRemoteConfig::IsDamaged(const std::filesystem::path& file) {
    std::string error;
    bool damaged = false;
    return !ReadFile(file, &error, &damaged) && damaged;
}

Task<void> LocalRemoteConfig::Fetch(std::int64_t cacheExpirationSeconds) {
    std::int64_t now = now_();
    // With an expiration of 3600 and a success at 1000, a call at 4599 skips the file and one at
    // 4600 reads it.
    if (cacheExpirationSeconds > 0 && lastSuccessAt_ && now - *lastSuccessAt_ < cacheExpirationSeconds) {
        status_ = FetchStatus::Success;
        return Task<void>::FromResult(dispatcher_);
    }
    status_ = FetchStatus::Pending;
    std::string error;
    bool damaged = false;
    auto values = ReadFile(file_, &error, &damaged);
    if (!values) {
        engine::Log::Warning("remote config: fetch failed: {}", error);
        status_ = FetchStatus::Failure;
        return Task<void>::FromFailure(dispatcher_, {error, {}});
    }
    // Replaces the staged map instead of merging, so a key dropped from the file disappears at the
    // next Activate.
    fetched_ = std::move(*values);
    fetchedPending_ = true;
    lastSuccessAt_ = now;
    status_ = FetchStatus::Success;
    return Task<void>::FromResult(dispatcher_);
}

Task<bool> LocalRemoteConfig::Activate() {
    // Compares contents, so activating a refetched but identical file gives false.
    bool changed = fetchedPending_ && fetched_ != active_;
    if (fetchedPending_) active_ = fetched_;
    fetchedPending_ = false;
    return Task<bool>::FromResult(dispatcher_, changed);
}

std::optional<std::string> LocalRemoteConfig::GetString(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

}  // namespace platform::backend
