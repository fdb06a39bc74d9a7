#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Enum.h"

namespace platform::ads {

// The service's position codes; only these two are used.
VN_ENUM(AdPosition, std::int32_t, Bottom = 1, Center = 6)

// Error codes of the service.
VN_ENUM(AdErrorCode, std::int32_t, InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3,
        NotReady = 4, AlreadyUsed = 5, AnotherAdShowing = 6, NotInitialized = 7)

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
    std::string domain = "platform.ads";
};
using LoadAdError = AdError;

// What an impression earned, in micros of the currency.
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    Precision precision = Precision::Estimated;
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Options of one ad load; the stand-in reads none of them.
struct AdRequest {
    std::map<std::string, std::string> extras;
};

VN_ENUM(AdapterState, std::int8_t, NotReady = 0, Ready = 1)

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};

// The answer of the initialisation, per mediation adapter.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// A banner's size in density-independent units. Anchored adaptive banners take the screen's full
// width and a height that suits it; the height is fixed when the banner is created.
struct AdSize {
    enum class Kind { AnchoredAdaptive, Fixed };
    Kind kind = Kind::Fixed;
    int width = 0;  // dp; 0 for adaptive: the full width
    int height = 0;

    static AdSize MediumRectangle() { return {Kind::Fixed, 300, 250}; }
    static AdSize AnchoredAdaptiveFullWidth() { return {Kind::AnchoredAdaptive, 0, 0}; }
};

}  // namespace platform::ads
