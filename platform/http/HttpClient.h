#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/http/HttpRequest.h"

namespace platform::http {

struct HttpClientSettings {
    // A larger response is a connection error: an answer is never allowed to fill the memory.
    std::size_t maxBodyBytes = 8u << 20;
    // Certificate authorities for https (a PEM file); empty: the system's store.
    std::string caCertFile;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The world's HTTP client (world.Service<HttpClient>()). Each request runs on a worker thread; its
// answer is posted to the world's main-thread queue. The time-out counts on the world's real-time
// clock and is checked once a frame. Redirects are not followed: a 3xx is an HTTP error. https is
// fetched with certificate and host-name checks. When the world ends, running requests are cancelled
// and no callback runs.
class HttpClient {
  public:
    using Callback = HttpRequest::Callback;

    explicit HttpClient(engine::World& world);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetSettings(HttpClientSettings settings);

    // timeoutSeconds <= 0: no time-out.
    HttpRequestPtr Get(std::string url, float timeoutSeconds, Callback onDone = {});
    // An application/x-www-form-urlencoded POST.
    HttpRequestPtr PostForm(std::string url, const FormFields& fields, float timeoutSeconds,
                            Callback onDone = {});

    // A request answered in-process (the on-device probe), delivered like a network answer: on the
    // main thread at the next frame, never inside this call.
    HttpRequestPtr AnswerLocally(std::string url, HttpResponse response, Callback onDone = {});

    // Requests whose worker thread has not finished yet.
    std::size_t RunningWorkers() const;

    struct State;

  private:
    HttpRequestPtr Start(std::string method, std::string url, std::string body, std::string contentType,
                         float timeoutSeconds, Callback onDone);

    engine::World& world_;
    std::shared_ptr<State> state_;
    engine::World::HookId hook_ = 0;
};

}  // namespace platform::http
