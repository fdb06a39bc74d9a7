#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/backend/JsonTree.h"
#include "platform/backend/Task.h"
#include "platform/engine/Enum.h"

namespace platform::backend {

VN_ENUM(FetchStatus, std::int32_t, Success = 0, Failure = 1, Pending = 2)

// Remote values with in-app defaults: fetch, then activate, then read as text.
class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    // Scalars (booleans, integers, texts) by key; they answer when nothing was fetched for the key.
    virtual void SetDefaults(const std::map<std::string, Json>& defaults) = 0;
    // Fetches unless a successful fetch is younger than `cacheExpirationSeconds` (0: always).
    virtual Task<void> Fetch(std::int64_t cacheExpirationSeconds) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    // Makes the last fetched values the active ones; true when they were new.
    virtual Task<bool> Activate() = 0;
    // The active value, else the default, as text; nullopt (a failed read) for an unknown key.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
};

// The on-device remote configuration: values come from a JSON object file in the data folder,
// {"key": true | 12 | "text", ...}. A missing, unreadable or malformed file is a failed fetch.
class LocalRemoteConfig : public RemoteConfig {
  public:
    static constexpr const char* kFileName = "remote_config.json";
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // The file is there but can never be read as remote values: not a file, too large, or not a
    // JSON object of scalars. One that cannot be read for the moment is not damaged.
    static bool IsDamaged(const std::filesystem::path& file);

    LocalRemoteConfig(DispatcherPtr dispatcher, std::filesystem::path file,
                      std::function<std::int64_t()> nowSeconds);

    void SetDefaults(const std::map<std::string, Json>& defaults) override;
    Task<void> Fetch(std::int64_t cacheExpirationSeconds) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    Task<bool> Activate() override;
    std::optional<std::string> GetString(const std::string& key) const override;

  private:
    // The values of the file; nullopt with the reason, and whether the file is damaged, otherwise.
    static std::optional<std::map<std::string, std::string>> ReadFile(const std::filesystem::path& file,
                                                                      std::string* error, bool* damaged);

    DispatcherPtr dispatcher_;
    std::filesystem::path file_;
    std::function<std::int64_t()> now_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool fetchedPending_ = false;
    std::optional<std::int64_t> lastSuccessAt_;
    FetchStatus status_ = FetchStatus::Pending;
};

}  // namespace platform::backend
