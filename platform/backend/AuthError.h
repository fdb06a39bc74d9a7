#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Enum.h"

namespace platform::backend {

// The authentication error codes, -1 to 58.
VN_ENUM(AuthError, std::int32_t, Unimplemented = -1, None = 0, Failure = 1, InvalidCustomToken = 2,
        CustomTokenMismatch = 3, InvalidCredential = 4, UserDisabled = 5,
        AccountExistsWithDifferentCredentials = 6, OperationNotAllowed = 7, EmailAlreadyInUse = 8,
        RequiresRecentLogin = 9, CredentialAlreadyInUse = 10, InvalidEmail = 11, WrongPassword = 12,
        TooManyRequests = 13, UserNotFound = 14, ProviderAlreadyLinked = 15, NoSuchProvider = 16,
        InvalidUserToken = 17, UserTokenExpired = 18, NetworkRequestFailed = 19, InvalidApiKey = 20,
        AppNotAuthorized = 21, UserMismatch = 22, WeakPassword = 23, NoSignedInUser = 24,
        ApiNotAvailable = 25, ExpiredActionCode = 26, InvalidActionCode = 27, InvalidMessagePayload = 28,
        InvalidPhoneNumber = 29, MissingPhoneNumber = 30, InvalidRecipientEmail = 31, InvalidSender = 32,
        InvalidVerificationCode = 33, InvalidVerificationId = 34, MissingVerificationCode = 35,
        MissingVerificationId = 36, MissingEmail = 37, MissingPassword = 38, QuotaExceeded = 39,
        RetryPhoneAuth = 40, SessionExpired = 41, AppNotVerified = 42, AppVerificationFailed = 43,
        CaptchaCheckFailed = 44, InvalidAppCredential = 45, MissingAppCredential = 46, InvalidClientId = 47,
        InvalidContinueUri = 48, MissingContinueUri = 49, KeychainError = 50, MissingAppToken = 51,
        MissingIosBundleId = 52, NotificationNotForwarded = 53, UnauthorizedDomain = 54,
        WebContextAlreadyPresented = 55, WebContextCancelled = 56, DynamicLinkNotActivated = 57,
        Cancelled = 58)

// The text the player sees for a code: its name, a Portuguese sentence for the common ones, and
// "Erro Desconhecido: <code>\nTente novamente." outside the range.
std::string AuthErrorText(std::int32_t code);

}  // namespace platform::backend
