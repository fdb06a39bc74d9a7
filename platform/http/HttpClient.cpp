/*
 * Runs each HTTP request on a worker thread and settles it on the main thread. Start lists the
 * request as pending and launches the worker, whose blocking Perform produces a response; the
 * world's queue carries that to Deliver, which finishes the request. Meanwhile a frame hook times
 * out overdue requests and joins finished workers. Answer, time-out and cancellation race, and the
 * first to reach Finish wins; later ones find the request done and change nothing.
 */
#include "platform/http/HttpClient.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/http/Url.h"

namespace platform::http {

namespace detail {

// What the main thread and one worker share: a way to abort the transfer at any point. The worker's
// socket is duplicated as soon as it exists, so shutting it down from the main thread can never hit a
// descriptor number that the library has closed and the system has handed out again.
struct Job {
    std::mutex mutex;
    std::atomic<bool> stopped{false};
    std::atomic<bool> finished{false};
    int socket = -1;

    void OnSocket(int fd) {
        std::lock_guard lock(mutex);
        // A stop that came before the socket existed had nothing to shut down, so the flag is
        // checked again here, under the lock that Stop takes as well.
        if (stopped) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
        // One transfer can open several sockets, for instance when a host has more than one
        // address; only the latest is kept.
        if (socket >= 0) ::close(socket);
        socket = ::dup(fd);
    }
    void Release() {
        std::lock_guard lock(mutex);
        if (socket >= 0) ::close(socket);
        socket = -1;
    }
    void Stop() {
        std::lock_guard lock(mutex);
        stopped = true;
        // Shutdown acts on the connection, not on one descriptor, so a worker blocked in a read on
        // the library's own descriptor wakes up too.
        if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
    }
};

}  // namespace detail

using detail::Job;

void HttpRequest::Cancel() {
    if (isDone()) return;
    HttpResponse r;
    r.outcome = HttpOutcome::Cancelled;
    r.error = "cancelled";
    // The false drops the callback: whoever cancels gets no call back.
    Finish(std::move(r), false);
}

void HttpRequest::Finish(HttpResponse response, bool notify) {
    if (isDone()) return;
    response_ = std::move(response);
    // Ends a transfer that is still running. After a normal answer the worker has already released
    // the socket, so this only sets the flag.
    if (job_) job_->Stop();
    // Moved out even when it is not to be called, so its captures are freed on return; a callback
    // that holds its own request would otherwise keep that request alive for good.
    auto callback = std::move(onDone_);
    onDone_ = nullptr;
    if (notify && callback) callback(response_);
}

// The client owns this through a shared pointer, while the frame hook and the queued answers hold
// weak ones, so an answer that comes up after the client is gone finds nothing to act on.
struct HttpClient::State {
    struct Worker {
        std::shared_ptr<Job> job;
        std::thread thread;
    };
    engine::World* world;
    HttpClientSettings settings;
    std::vector<HttpRequestPtr> pending;  // the ones with a time-out to watch
    std::vector<Worker> workers;

    // The main-thread end of every answer.
    void Deliver(const HttpRequestPtr& request, HttpResponse response) {
        std::erase(pending, request);
        if (world->shuttingDown()) {
            request->Cancel();
            return;
        }
        request->Finish(std::move(response), true);
    }

    void CheckDeadlines() {
        double now = world->clock().realtimeSinceStartupAsDouble();
        // Works on a copy, because Deliver erases from the list and a callback may start a new
        // request, which appends to it.
        auto due = pending;
        for (auto& r : due) {
            if (r->isDone()) {
                // Cancel does not touch the list, so a request cancelled since the last frame is
                // dropped here.
                std::erase(pending, r);
            } else if (r->deadline_ >= 0 && now >= r->deadline_) {
                HttpResponse res;
                res.outcome = HttpOutcome::TimedOut;
                res.error = "timed out";
                Deliver(r, std::move(res));
            }
        }
    }

    // Joins only workers that have raised their finished flag, so the main thread does not wait
    // for a transfer.
    void Reap() {
        std::erase_if(workers, [](Worker& w) {
            if (!w.job->finished) return false;
            w.thread.join();
            return true;
        });
    }

    void StopAll() {
        for (auto& r : pending) r->Cancel();
        pending.clear();
        // Each worker is told to stop before the first join, so they wind down side by side. The
        // joins must come before the client goes: workers use the world's queue by reference, and
        // destroying a thread that is still joinable ends the program.
        for (auto& w : workers) w.job->Stop();
        for (auto& w : workers) w.thread.join();
        workers.clear();
    }
};

namespace {

// The worker's own copy of its input, settings included: the thread reads no client state, and
// SetSettings affects only requests started later.
struct Transfer {
    std::string method;
    Url url;
    std::string body;
    std::string contentType;
    float timeoutSeconds;
    HttpClientSettings settings;
};

std::unique_ptr<httplib::ClientImpl> MakeClient(const Transfer& t) {
    if (t.url.https()) {
        auto ssl = std::make_unique<httplib::SSLClient>(t.url.host, t.url.port);
        ssl->enable_server_certificate_verification(true);
        if (!t.settings.caCertFile.empty()) ssl->set_ca_cert_path(t.settings.caCertFile.c_str());
        return ssl;
    }
    return std::make_unique<httplib::ClientImpl>(t.url.host, t.url.port);
}

HttpResponse Perform(const Transfer& t, Job& job) {
    HttpResponse out;
    auto client = MakeClient(t);
    // These limits hold for each connect, read or write separately, so a slow trickle could
    // outlast them; CheckDeadlines bounds the request as a whole. A time-out of 2.5 becomes 2
    // seconds and 500000 microseconds.
    if (t.timeoutSeconds > 0) {
        auto whole = static_cast<time_t>(t.timeoutSeconds);
        auto micros = static_cast<time_t>((t.timeoutSeconds - static_cast<float>(whole)) * 1e6f);
        client->set_connection_timeout(whole, micros);
        client->set_read_timeout(whole, micros);
        client->set_write_timeout(whole, micros);
    }
    client->set_follow_location(false);
    client->set_socket_options([&job](int fd) { job.OnSocket(fd); });

    httplib::Request req;
    req.method = t.method;
    req.path = t.url.target;
    req.body = t.body;
    if (!t.contentType.empty()) req.set_header("Content-Type", t.contentType);
    bool tooLarge = false;
    req.response_handler = [&](const httplib::Response& r) {
        out.status = r.status;
        for (auto& [name, value] : r.headers) out.headers.Add(name, value);
        return true;
    };
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        // Checked before appending, so the body never grows past the limit: with 1000 bytes held
        // and a limit of 1024, a piece of 24 fits and one of 25 ends the transfer. The flag tells
        // this failure from a broken connection.
        if (out.body.size() + length > t.settings.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        out.body.append(data, length);
        return true;
    };

    auto started = std::chrono::steady_clock::now();
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    bool sent = client->send(req, res, error);
    job.Release();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Asked first, since a shut-down socket looks like an ordinary read or write error to the
    // library.
    if (job.stopped) {
        out.outcome = HttpOutcome::Cancelled;
    } else if (sent) {
        out.status = res.status;
        out.outcome = (res.status >= 200 && res.status < 300) ? HttpOutcome::Success : HttpOutcome::HttpError;
        if (out.outcome == HttpOutcome::HttpError) out.error = "HTTP status " + std::to_string(res.status);
    } else if (tooLarge) {
        out.outcome = HttpOutcome::ConnectionError;
        out.error = "the response is larger than " + std::to_string(t.settings.maxBodyBytes) + " bytes";
    } else if (error == httplib::Error::ConnectionTimeout ||
               (t.timeoutSeconds > 0 && elapsed >= t.timeoutSeconds * 0.99 &&
                (error == httplib::Error::Read || error == httplib::Error::Write ||
                 error == httplib::Error::Connection))) {
        // An expired read or write is reported as a plain error, so such an error counts as a
        // time-out once 99% of the limit has passed, 19.8 seconds of 20.
        out.outcome = HttpOutcome::TimedOut;
        out.error = "timed out";
    } else {
        out.outcome = HttpOutcome::ConnectionError;
        out.error = httplib::to_string(error);
        if (error == httplib::Error::SSLServerVerification)
            out.error = "the server's certificate was not accepted";
    }
    // Status, headers and part of a body may have arrived before the failure; they are cleared so
    // that half an answer is not taken for a whole one.
    if (out.outcome != HttpOutcome::Success && out.outcome != HttpOutcome::HttpError) {
        out.status = 0;
        out.headers = {};
        out.body.clear();
    }
    return out;
}

}  // namespace

HttpClient::HttpClient(engine::World& world) : world_(world), state_(std::make_shared<State>()) {
    state_->world = &world;
    std::weak_ptr<State> weak = state_;
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [weak] {
        if (auto s = weak.lock()) {
            s->CheckDeadlines();
            s->Reap();
        }
    });
}

HttpClient::~HttpClient() {
    world_.RemoveFrameHook(hook_);
    state_->StopAll();
}

void HttpClient::SetSettings(HttpClientSettings settings) {
    state_->settings = std::move(settings);
}

std::size_t HttpClient::RunningWorkers() const {
    std::size_t n = 0;
    for (auto& w : state_->workers)
        if (!w.job->finished) ++n;
    return n;
}

HttpRequestPtr HttpClient::Get(std::string url, float timeoutSeconds, Callback onDone) {
    return Start("GET", std::move(url), "", "", timeoutSeconds, std::move(onDone));
}

HttpRequestPtr HttpClient::PostForm(std::string url, const FormFields& fields, float timeoutSeconds,
                                    Callback onDone) {
    std::string body;
    for (auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += FormEncode(name) + '=' + FormEncode(value);
    }
    return Start("POST", std::move(url), std::move(body), "application/x-www-form-urlencoded", timeoutSeconds,
                 std::move(onDone));
}

HttpRequestPtr HttpClient::AnswerLocally(std::string url, HttpResponse response, Callback onDone) {
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(onDone));
    std::weak_ptr<State> weak = state_;
    // The request has no worker and is not in the pending list, so no deadline applies to it.
    world_.queue().Post([weak, request, response = std::move(response)]() mutable {
        if (auto s = weak.lock()) s->Deliver(request, std::move(response));
    });
    return request;
}

HttpRequestPtr HttpClient::Start(std::string method, std::string url, std::string body,
                                 std::string contentType, float timeoutSeconds, Callback onDone) {
    std::string why;
    auto parsed = Url::Parse(url, &why);
    // A refused URL takes the same road as a network answer: the caller still gets a request, and
    // the callback does not run inside this call.
    if (!parsed) {
        engine::Log::Warning("HTTP {} refused: {}", method, why);
        HttpResponse r;
        r.outcome = HttpOutcome::ConnectionError;
        r.error = why;
        return AnswerLocally(std::move(url), std::move(r), std::move(onDone));
    }
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(onDone));
    auto job = std::make_shared<Job>();
    request->job_ = job;
    if (timeoutSeconds > 0)
        request->deadline_ =
            world_.clock().realtimeSinceStartupAsDouble() + static_cast<double>(timeoutSeconds);
    // Requests without a time-out are listed too, because StopAll cancels what it finds here.
    state_->pending.push_back(request);

    Transfer transfer{std::move(method),      std::move(*parsed), std::move(body),
                      std::move(contentType), timeoutSeconds,     state_->settings};
    std::weak_ptr<State> weak = state_;
    auto& queue = world_.queue();
    std::thread thread([job, transfer = std::move(transfer), request, weak, &queue]() mutable {
        HttpResponse response = Perform(transfer, *job);
        // The request is handed back only through the queue, so its state is touched on the main thread
        // alone.
        queue.Post([weak, request = std::move(request), response = std::move(response)]() mutable {
            if (auto s = weak.lock()) s->Deliver(request, std::move(response));
        });
        // Set after the post, so whoever sees no running workers knows that their answers are
        // already in the queue.
        job->finished = true;
    });
    state_->workers.push_back({job, std::move(thread)});
    return request;
}

}  // namespace platform::http
