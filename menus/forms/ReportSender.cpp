/*
 * Sends form reports one at a time, choosing the route from the endpoint preference at the moment
 * of sending. An empty preference appends the fields to a local file, a rejected address produces
 * a local refusal, and an accepted one goes out as a form POST. Each route passes through the HTTP
 * client and leaves its handle in running_, which the next send checks first.
 */
#include "menus/forms/ReportSender.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/http/Url.h"

using platform::engine::Log;
namespace http = platform::http;

namespace {

constexpr const char* kOnDeviceUrl = "device:reports";

// 127.0.0.0/8 written as four decimal parts, "localhost" or "::1"; a name that only begins with
// "127." is somebody's domain.
bool Loopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    int parts = 0;
    std::size_t start = 0;
    // The <= gives a trailing dot one more, empty part, so "127.0.0.1." is rejected instead of
    // passing with four.
    while (start <= host.size()) {
        auto end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const auto part = host.substr(start, end - start);
        // Length and digits are checked before std::stoi, which therefore gets one to three digits
        // and cannot throw.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

}  // namespace

bool ReportSender::EndpointAllowed(std::string_view url, std::string* error) {
    std::string why;
    auto parsed = http::Url::Parse(url, &why);
    if (!parsed) {
        if (error) *error = "the report address is not a URL: " + why;
        return false;
    }
    if (parsed->https() || Loopback(parsed->host)) return true;
    if (error) *error = "the report address must be https";
    return false;
}

std::filesystem::path ReportSender::LocalFile() const {
    return world_.persistentDataPath() / kLocalFile;
}

http::HttpResponse ReportSender::AnswerOnDevice(const http::FormFields& fields) const {
    http::HttpResponse response;
    // A failure here is not reported by itself; it shows up as the failed open below.
    std::error_code ignored;
    std::filesystem::create_directories(world_.persistentDataPath(), ignored);
    std::ofstream file(LocalFile(), std::ios::app | std::ios::binary);
    if (file) {
        for (auto& [name, value] : fields) file << name << ": " << value << "\n";
        file << "----\n";
        // Flushing brings a write error into the stream state tested next. Without it, the error
        // could first appear in the destructor, after success was reported.
        file.flush();
    }
    if (!file) {
        response.outcome = http::HttpOutcome::ConnectionError;
        response.error = "could not write " + LocalFile().string();
        return response;
    }
    response.outcome = http::HttpOutcome::Success;
    response.status = 200;
    response.body = "kept on the device";
    return response;
}

bool ReportSender::Send(const http::FormFields& fields, Callback onDone) {
    if (busy()) return false;
    auto& client = world_.Service<http::HttpClient>();
    const std::string url = world_.prefs().GetString(kEndpointKey);
    if (url.empty()) {
        // The file is written during this call and only the answer waits. A failed write also
        // returns true and reaches onDone as a ConnectionError.
        running_ = client.AnswerLocally(kOnDeviceUrl, AnswerOnDevice(fields), std::move(onDone));
        return true;
    }
    std::string error;
    if (!EndpointAllowed(url, &error)) {
        Log::Warning("Report not sent: {}", error);
        http::HttpResponse refused;
        refused.outcome = http::HttpOutcome::ConnectionError;
        refused.error = error;
        running_ = client.AnswerLocally(url, std::move(refused), std::move(onDone));
        // True means that onDone was handed over, not that the report left the device.
        return true;
    }
    running_ = client.PostForm(url, fields, kTimeoutSeconds, std::move(onDone));
    return true;
}
