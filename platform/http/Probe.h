#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

namespace platform::http {

// The connectivity probe of the start-up chain: a GET whose answer carries a Date header.
class Probe {
  public:
    virtual ~Probe() = default;
    virtual HttpRequestPtr Fetch(float timeoutSeconds, HttpClient::Callback onDone = {}) = 0;
};

// A real page fetched over the network (a server's time page).
class UrlProbe : public Probe {
  public:
    UrlProbe(HttpClient& client, std::string url) : client_(client), url_(std::move(url)) {}
    HttpRequestPtr Fetch(float timeoutSeconds, HttpClient::Callback onDone = {}) override;
    const std::string& url() const { return url_; }

  private:
    HttpClient& client_;
    std::string url_;
};

// The on-device default: answered in-process with status 200 and the device's clock as the Date
// header, delivered like a network answer.
class DeviceClockProbe : public Probe {
  public:
    using Now = std::function<std::chrono::system_clock::time_point()>;
    explicit DeviceClockProbe(HttpClient& client, Now now = {});
    HttpRequestPtr Fetch(float timeoutSeconds, HttpClient::Callback onDone = {}) override;

  private:
    HttpClient& client_;
    Now now_;
};

// The probe setting's value that selects the device clock; an empty setting selects it too.
inline constexpr std::string_view kDeviceClockProbeUrl = "device:clock";

// The probe for the setting's value.
std::unique_ptr<Probe> MakeProbe(HttpClient& client, std::string_view url);

}  // namespace platform::http
