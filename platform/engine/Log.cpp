/*
 * Hands log lines first to registered listeners, then to spdlog if they reach the console level.
 * The listeners, the next id and that level sit in one registry behind a mutex. Writing copies
 * what it needs under the lock and calls listeners after releasing it, so a listener may itself
 * log or unregister without deadlock. LogCapture is such a listener, storing lines under a mutex
 * of its own.
 */
#include "platform/engine/Log.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace platform::engine {
namespace {
struct Listeners {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Listener>> items;
    int next = 1;
    LogLevel consoleLevel = LogLevel::Info;
};
Listeners& Registry() {
    static Listeners registry;
    return registry;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& reg = Registry();
    std::vector<Listener> snapshot;
    LogLevel consoleLevel;
    {
        std::lock_guard lock(reg.mutex);
        for (auto& [id, fn] : reg.items) snapshot.push_back(fn);
        consoleLevel = reg.consoleLevel;
    }
    std::string text(message);
    for (auto& fn : snapshot) fn(level, text);
    // Tested after the listeners ran, so a hidden line still reaches them. With the level at
    // Warning (1), Info (0) stops here and Error (2) prints.
    if (static_cast<int>(level) < static_cast<int>(consoleLevel)) return;
    switch (level) {
        case LogLevel::Info:
            // The text is an argument, not the format string, so braces inside a message print as
            // they are.
            spdlog::info("{}", text);
            break;
        case LogLevel::Warning:
            spdlog::warn("{}", text);
            break;
        case LogLevel::Error:
            spdlog::error("{}", text);
            break;
    }
}

int Log::AddListener(Listener listener) {
    auto& reg = Registry();
    std::lock_guard lock(reg.mutex);
    int id = reg.next++;
    reg.items.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& reg = Registry();
    std::lock_guard lock(reg.mutex);
    // An unknown or already removed id matches nothing and changes nothing.
    std::erase_if(reg.items, [id](auto& item) { return item.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& reg = Registry();
    std::lock_guard lock(reg.mutex);
    reg.consoleLevel = level;
}

// The mutex must exist before registration, because another thread may log into the new listener
// at once.
LogCapture::LogCapture() : mutex_(new std::mutex) {
    id_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(*mutex_);
        lines_.emplace_back(level, text);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
    delete mutex_;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(*mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [level](auto& l) { return l.first == level; }));
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(*mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](auto& l) { return l.second.find(text) != std::string::npos; });
}

}  // namespace platform::engine
