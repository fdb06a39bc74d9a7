#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Enum.h"
#include "platform/http/HttpHeaders.h"

namespace platform::http {

// How a request ended. Only Success carries a 2xx status with the whole body.
VN_ENUM(HttpOutcome, std::int8_t, Pending = 0, Success = 1, ConnectionError = 2, HttpError = 3, TimedOut = 4,
        Cancelled = 5)

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::Pending;
    int status = 0;  // the HTTP status when a response arrived, else 0
    HttpHeaders headers;
    std::string body;
    std::string error;  // for developers: why it failed

    bool ok() const { return outcome == HttpOutcome::Success; }
};

}  // namespace platform::http
