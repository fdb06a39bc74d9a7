#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/http/HttpResponse.h"

namespace platform::http {

namespace detail {
struct Job;
}

// One request as the main thread sees it. Poll isDone() once a frame, co_await it from a routine
// (it has keepWaiting()), or pass a callback to the client. Main thread only.
class HttpRequest {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpRequest(std::string url, Callback onDone) : url_(std::move(url)), onDone_(std::move(onDone)) {}

    bool isDone() const { return response_.outcome != HttpOutcome::Pending; }
    bool keepWaiting() const { return !isDone(); }
    const HttpResponse& response() const { return response_; }
    const std::string& url() const { return url_; }

    // Ends the request as Cancelled; its callback never runs and a late answer is dropped.
    void Cancel();

  private:
    friend class HttpClient;
    void Finish(HttpResponse response, bool notify);

    std::string url_;
    Callback onDone_;
    HttpResponse response_;
    std::shared_ptr<detail::Job> job_;
    double deadline_ = -1;  // real time since start-up; < 0: none
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace platform::http
