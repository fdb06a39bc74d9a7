#include "platform/backend/Analytics.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/backend/JsonTree.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
using Line = nlohmann::ordered_json;

// Texts from callers may be anything; invalid UTF-8 would make the line unwritable.
std::string SafeText(const std::string& text) {
    if (json_tree::IsValidUtf8(text)) return text;
    std::string out;
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
}

Line ToJson(const AnalyticsValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? Line(*d) : Line();
    return SafeText(std::get<std::string>(value));
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path file, std::function<std::int64_t()> nowMillis)
    : file_(std::move(file)), now_(std::move(nowMillis)) {}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!enabled_ || name.empty()) return;
    Line params = Line::object();
    for (auto& p : parameters)
        if (!p.name.empty()) params[SafeText(p.name)] = ToJson(p.value);
    Line line = {{"time", now_()},
                 {"sink", "backend"},
                 {"type", "event"},
                 {"name", SafeText(name)},
                 {"params", params}};
    Append(line.dump());
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!enabled_ || name.empty()) return;
    Line line = {{"time", now_()},
                 {"sink", "backend"},
                 {"type", "user_property"},
                 {"name", SafeText(name)},
                 {"value", SafeText(value)}};
    Append(line.dump());
}

void LocalAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::int32_t>& data) {
    if (name.empty()) return;
    Line params = Line::object();
    for (auto& [key, value] : data) params[SafeText(key)] = value;
    Line line = {{"time", now_()},
                 {"sink", "custom"},
                 {"type", "event"},
                 {"name", SafeText(name)},
                 {"params", params}};
    Append(line.dump());
}

void LocalAnalytics::MendLog() {
    mended_ = true;
    std::error_code ec;
    auto status = std::filesystem::status(file_, ec);
    if (!std::filesystem::exists(status)) return;
    if (!std::filesystem::is_regular_file(status)) {
        auto aside = engine::Paths::MoveAside(file_);
        engine::Log::Warning("analytics: {} is not a file; set aside as {}", file_.filename().string(),
                             aside ? aside->filename().string() : "nothing: it could not be moved");
        return;
    }
    std::ifstream in(file_, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return;
    in.seekg(-1, std::ios::end);
    char last = 0;
    if (in.get(last) && last != '\n') std::ofstream(file_, std::ios::binary | std::ios::app) << '\n';
}

void LocalAnalytics::Append(const std::string& line) {
    engine::Paths::EnsureDirectory(file_.parent_path());
    if (!mended_) MendLog();
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (out) out << line << '\n';
    if ((!out || !out.flush()) && !warned_) {
        warned_ = true;
        engine::Log::Warning("analytics: the event log cannot be written");
    }
}

}  // namespace platform::backend
