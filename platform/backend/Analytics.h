#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform::backend {

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

// Backend analytics (events with named parameters, user properties, the predefined level events)
// and the engine's custom events (name and a map of texts to 32-bit integers).
class Analytics {
  public:
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kParameterLevel = "level";
    static constexpr const char* kParameterLevelName = "level_name";

    virtual ~Analytics() = default;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters = {}) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void CustomEvent(const std::string& name, const std::map<std::string, std::int32_t>& data) = 0;

    void LogLevelUp(std::int64_t level) { LogEvent(kEventLevelUp, {{kParameterLevel, level}}); }
    void LogLevelStart(std::int64_t level, const std::string& levelName) {
        LogEvent(kEventLevelStart, {{kParameterLevel, level}, {kParameterLevelName, levelName}});
    }
    void LogLevelEnd(std::int64_t level, const std::string& levelName) {
        LogEvent(kEventLevelEnd, {{kParameterLevel, level}, {kParameterLevelName, levelName}});
    }
};

// Appends every event to a log in the data folder, one JSON object a line:
//   {"time":<unix ms>,"sink":"backend","type":"event","name":...,"params":{...}}
//   {"time":...,"sink":"backend","type":"user_property","name":...,"value":...}
//   {"time":...,"sink":"custom","type":"event","name":...,"params":{...}}
// Backend events are written only while collection is on (the default).
class LocalAnalytics : public Analytics {
  public:
    static constexpr const char* kFileName = "analytics.log";
    LocalAnalytics(std::filesystem::path file, std::function<std::int64_t()> nowMillis);

    void SetCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    bool collectionEnabled() const { return enabled_; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void CustomEvent(const std::string& name, const std::map<std::string, std::int32_t>& data) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    void Append(const std::string& line);
    // Before the first line: sets aside what stands in the log's place if it is not a file, and
    // ends a line that a cut left open, so the lines written from now on stay whole.
    void MendLog();
    std::filesystem::path file_;
    std::function<std::int64_t()> now_;
    bool enabled_ = true;
    bool warned_ = false;
    bool mended_ = false;
};

}  // namespace platform::backend
