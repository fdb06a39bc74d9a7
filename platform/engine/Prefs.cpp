/*
 * Keeps typed preferences in a map, loaded from a JSON file on construction and written back only
 * by Save. Each entry is stored as an object with a type tag "t" and a value "v", so a number
 * returns with the type it was set with. Changes touch memory alone and raise the dirty flag,
 * which a successful Save lowers. A file that fails to load is moved aside with a warning, and the
 * map starts empty.
 */
#include "platform/engine/Prefs.h"

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::engine {

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void Prefs::Load() {
    std::error_code ec;
    // A missing file is a normal first start: no warning, no values, not dirty.
    if (!std::filesystem::exists(file_, ec)) return;
    try {
        // A folder in the file's place reads as nothing, which is damage like any other.
        auto doc = nlohmann::json::parse(ReadWholeFile(file_).value_or(""));
        if (!doc.is_object()) throw std::runtime_error("not an object");
        // Filled separately and moved in at the end, so a bad entry halfway cannot leave a partial
        // set of values.
        std::map<std::string, Value> loaded;
        for (auto& [key, entry] : doc.items()) {
            if (!entry.is_object() || !entry.contains("t") || !entry.contains("v"))
                throw std::runtime_error("bad entry " + key);
            // Throws when the tag is not a string, which leads to the same handling as other
            // damage.
            const auto& type = entry.at("t").get_ref<const std::string&>();
            const auto& v = entry.at("v");
            // Tag and value must agree: "i" with the value "text" matches no branch and rejects
            // the whole file.
            if (type == "i" && v.is_number_integer())
                loaded[key] = v.get<int>();
            else if (type == "f" && v.is_number())
                loaded[key] = v.get<float>();
            else if (type == "s" && v.is_string())
                loaded[key] = v.get<std::string>();
            else
                throw std::runtime_error("bad entry " + key);
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        // Keep the damaged file for inspection and start empty.
        auto aside = Paths::MoveAside(file_);
        Log::Warning("preferences file {} is damaged ({}); set aside as {}", file_.string(), e.what(),
                     aside ? aside->filename().string() : "nothing: it could not be moved");
        values_.clear();
    }
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Yields null when the stored type differs, so an int is not converted for a float read.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}
void Prefs::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}
bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}
void Prefs::DeleteKey(const std::string& key) {
    // Deleting an absent key does not mark the preferences dirty, and an earlier unsaved change
    // stays marked.
    dirty_ |= values_.erase(key) > 0;
}
void Prefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}
void Prefs::DeleteAllExcept(const std::vector<std::string>& kept) {
    std::map<std::string, Value> next;
    // Kept keys that were not stored are skipped, and a key listed twice is inserted once.
    for (auto& key : kept)
        if (auto it = values_.find(key); it != values_.end()) next.insert(*it);
    values_ = std::move(next);
    dirty_ = true;
}

bool Prefs::Save() {
    // Must start as an object: a default JSON value is null, which Load would reject as damage if
    // the map were empty.
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value))
            doc[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&value))
            doc[key] = {{"t", "f"}, {"v", *f}};
        else
            doc[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
    }
    if (!WritePrivateFileAtomically(file_, doc.dump())) {
        // The dirty flag stays set on failure, so a caller can tell that the changes are still
        // unsaved.
        Log::Error("cannot save preferences to {}", file_.string());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace platform::engine
