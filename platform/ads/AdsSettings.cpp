/*
 * Turns a JSON object into ads settings, starting from the defaults and overwriting a field when
 * its key is present and its value passes a check. A small reader holds the JSON and the caller's
 * optional problem list, and its typed methods each look up, check and store one key. A rejected
 * value leaves its field alone and adds one message that starts with the key. Reading carries on
 * after a problem, so a single pass reports all the bad keys together.
 */
#include "platform/ads/AdsSettings.h"

namespace platform::ads {

namespace {

// Keeps a reference to the JSON and a plain pointer to the problem list, so both must outlive the
// reader.
class Reader {
  public:
    Reader(const nlohmann::json& json, std::vector<std::string>* problems)
        : json_(json), problems_(problems) {}

    void Bool(const char* key, bool& out) {
        if (!json_.contains(key)) return;
        auto& v = json_[key];
        if (v.is_boolean())
            out = v.get<bool>();
        else
            Problem(key, "must be true or false");
    }
    // Whole JSON numbers count too, so 2 is accepted for a float field. For `fillRate`, 0 and 1
    // pass while 1.5 is reported.
    void Number(const char* key, float& out, float min, float max) {
        if (!json_.contains(key)) return;
        auto& v = json_[key];
        if (v.is_number() && v.get<double>() >= min && v.get<double>() <= max)
            out = v.get<float>();
        else
            Problem(key, fmt(min, max));
    }
    // A number written with a fraction, such as 1.5, is refused rather than rounded.
    void Integer(const char* key, std::int64_t& out, std::int64_t min) {
        if (!json_.contains(key)) return;
        auto& v = json_[key];
        if (v.is_number_integer() && v.get<std::int64_t>() >= min)
            out = v.get<std::int64_t>();
        else
            Problem(key, "must be a whole number of at least " + std::to_string(min));
    }
    void Text(const char* key, std::string& out) {
        if (!json_.contains(key)) return;
        auto& v = json_[key];
        if (v.is_string() && !v.get<std::string>().empty())
            out = v.get<std::string>();
        else
            Problem(key, "must be a non-empty text");
    }
    void Adapters(const char* key, std::map<std::string, bool>& out) {
        if (!json_.contains(key)) return;
        auto& v = json_[key];
        // Entries gather here first, so a bad one cannot leave `out` half filled: with {"A": true,
        // "B": 3}, A is read, B stops the loop and the old map stays. An accepted object replaces
        // the old map instead of merging with it.
        std::map<std::string, bool> read;
        bool ok = v.is_object();
        if (ok)
            for (auto& [name, ready] : v.items()) {
                if (!ready.is_boolean() || name.empty()) {
                    ok = false;
                    break;
                }
                read[name] = ready.get<bool>();
            }
        if (ok)
            out = std::move(read);
        else
            Problem(key, "must map adapter names to true or false");
    }

  private:
    static std::string fmt(float min, float max) {
        return "must be a number from " + std::to_string(min) + " to " + std::to_string(max);
    }
    void Problem(const char* key, const std::string& what) {
        // With no list, a bad value is skipped silently.
        if (problems_) problems_->push_back(std::string(key) + " " + what);
    }
    const nlohmann::json& json_;
    std::vector<std::string>* problems_;
};

}  // namespace

AdsSettings AdsSettings::FromJson(const nlohmann::json& json, std::vector<std::string>* problems) {
    AdsSettings s;
    // On an array or a plain value `contains` returns false for any key, so without this check the
    // wrong type would pass as an empty set of settings.
    if (!json.is_object()) {
        if (problems) problems->push_back("the ads settings must be an object");
        return s;
    }
    Reader r(json, problems);
    constexpr float kHour = 3600;
    r.Bool("initializationCompletes", s.initializationCompletes);
    r.Number("initializationDelaySeconds", s.initializationDelaySeconds, 0, kHour);
    r.Adapters("adapters", s.adapters);
    r.Number("fillRate", s.fillRate, 0, 1);
    r.Number("loadDelaySeconds", s.loadDelaySeconds, 0, kHour);
    r.Bool("loadFails", s.loadFails);
    r.Bool("showFails", s.showFails);
    r.Number("fullScreenSeconds", s.fullScreenSeconds, 0.1f, kHour);
    r.Number("landingSeconds", s.landingSeconds, 0.1f, kHour);
    // The lower bound keeps the density above zero, which matters because the banner code divides
    // the screen width by it.
    r.Number("density", s.density, 0.5f, 8);
    r.Integer("impressionValueMicros", s.impressionValueMicros, 0);
    r.Text("currencyCode", s.currencyCode);
    return s;
}

}  // namespace platform::ads
