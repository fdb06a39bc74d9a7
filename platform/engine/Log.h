#pragma once
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

// The engine's log: info, warning and error lines for developers, through spdlog.
class Log {
  public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view message);

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Listeners see every line on the thread that wrote it; tests use them to assert on warnings.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    // Lines below this level are not printed (listeners still see them). Tests keep the console quiet.
    static void SetConsoleLevel(LogLevel level);
};

// Captures the lines written while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    const std::vector<std::pair<LogLevel, std::string>>& Lines() const { return lines_; }

  private:
    int id_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
    mutable std::mutex* mutex_;
};

}  // namespace platform::engine
