/*
 * Obtains a response with a date either over the network or from the device's clock, both through
 * HttpClient, so callers handle one kind of request.
 */
#include "platform/http/Probe.h"

#include "platform/http/HttpDate.h"

namespace platform::http {

HttpRequestPtr UrlProbe::Fetch(float timeoutSeconds, HttpClient::Callback onDone) {
    return client_.Get(url_, timeoutSeconds, std::move(onDone));
}

DeviceClockProbe::DeviceClockProbe(HttpClient& client, Now now) : client_(client), now_(std::move(now)) {
    // An empty function, the default, means the system clock.
    if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
}

HttpRequestPtr DeviceClockProbe::Fetch(float, HttpClient::Callback onDone) {
    HttpResponse response;
    response.outcome = HttpOutcome::Success;
    response.status = 200;
    // HTTP dates have whole seconds, so the fraction is cut: 09.7 becomes 09.
    response.headers.Add("Date", FormatHttpDate(std::chrono::floor<std::chrono::seconds>(now_())));
    return client_.AnswerLocally(std::string(kDeviceClockProbeUrl), std::move(response), std::move(onDone));
}

std::unique_ptr<Probe> MakeProbe(HttpClient& client, std::string_view url) {
    if (url.empty() || url == kDeviceClockProbeUrl) return std::make_unique<DeviceClockProbe>(client);
    return std::make_unique<UrlProbe>(client, std::string(url));
}

}  // namespace platform::http
