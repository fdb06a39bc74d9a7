#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/World.h"
#include "platform/http/HttpClient.h"

// The report endpoint both forms send to (world.Service<ReportSender>()): a URL-encoded form POST
// with a 10 s time-out, one report at a time. The address is the preference "ReportEndpointUrl";
// it must be https, or http on a loopback address. Unset, the device answers itself: the report is
// appended to reports.txt in the data folder and counts as sent. No report body is logged.
class ReportSender {
  public:
    static constexpr const char* kEndpointKey = "ReportEndpointUrl";
    static constexpr float kTimeoutSeconds = 10;
    static constexpr const char* kLocalFile = "reports.txt";

    using Callback = platform::http::HttpClient::Callback;

    explicit ReportSender(platform::engine::World& world) : world_(world) {}

    // Starts a report; its answer comes on the main thread at a later frame, never inside this call.
    // False, with nothing sent and no callback, while another report runs.
    bool Send(const platform::http::FormFields& fields, Callback onDone);
    bool busy() const { return running_ && !running_->isDone(); }

    // Whether reports may go to this address; the reason in `error` when not.
    static bool EndpointAllowed(std::string_view url, std::string* error = nullptr);
    std::filesystem::path LocalFile() const;

  private:
    platform::http::HttpResponse AnswerOnDevice(const platform::http::FormFields& fields) const;

    platform::engine::World& world_;
    platform::http::HttpRequestPtr running_;
};
