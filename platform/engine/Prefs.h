#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform::engine {

// Typed local key-value preferences, kept in one file of the persistent data folder.
// A key read with another type than it was written with reads as missing.
class Prefs {
  public:
    explicit Prefs(std::filesystem::path file);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void DeleteAllExcept(const std::vector<std::string>& kept);

    // Writes the file atomically (temporary file, then rename) with user-only permissions.
    bool Save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace platform::engine
