#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

// The reports the feedback and support forms send: pure builders of their text and form fields.
// Every typed or player value (message, nick, address) is escaped for HTML, so it cannot change
// the markup of the report the maker reads.
namespace Reports {

std::string EscapeHtml(std::string_view text);

struct FeedbackInfo {
    std::string nick;
    std::string message;
    // The signed-in account's address and id; nothing when no account could be read.
    std::optional<std::string> email;
    std::optional<std::string> accountId;
    std::string sceneName;
    std::string deviceModel;
};

// The address as the "email" field and the report's line carry it.
std::string FeedbackEmail(const FeedbackInfo& info);
std::string FeedbackReport(const FeedbackInfo& info);
platform::http::FormFields FeedbackFields(const FeedbackInfo& info);

struct SupportInfo {
    std::string message;
    std::string email;  // as typed
    std::optional<std::string> accountId;
    // The authentication service's object name.
    std::string name;
    std::string deviceModel;
};

std::string SupportUserId(const std::optional<std::string>& accountId);
std::string SupportReport(const SupportInfo& info);
platform::http::FormFields SupportFields(const SupportInfo& info);

// The device's model: the firmware's product name, else the kernel's name.
std::string DeviceModel();

}  // namespace Reports
