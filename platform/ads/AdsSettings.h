#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ads {

// How the stand-in behaves. Tests and developers set these to make ads slow, scarce or broken.
struct AdsSettings {
    bool initializationCompletes = true;
    float initializationDelaySeconds = 0.5f;
    std::map<std::string, bool> adapters = {{"StandIn", true}};  // name -> ready

    float fillRate = 1.0f;  // share of loads that get an ad
    float loadDelaySeconds = 1.0f;
    bool loadFails = false;  // every load fails with a network error
    bool showFails = false;  // every show of a full-screen ad fails

    float fullScreenSeconds = 5.0f;  // countdown of interstitials and rewarded videos
    float landingSeconds = 3.0f;     // the page a banner click opens
    float density = 1.5f;            // pixels per dp
    std::int64_t impressionValueMicros = 1000;
    std::string currencyCode = "USD";

    // Reads the keys present in `json`; a key with a wrong type or out of range keeps its default
    // and is named in `problems`.
    static AdsSettings FromJson(const nlohmann::json& json, std::vector<std::string>* problems = nullptr);
};

}  // namespace platform::ads
