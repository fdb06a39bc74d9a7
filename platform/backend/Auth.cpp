/*
 * Forwards each account operation of a user object to the Auth behind it, passing the user itself
 * so that the Auth can tell which account is meant. A user holds its Auth only weakly, so each
 * operation first takes a strong reference, which also keeps the Auth alive during the call. Once
 * the Auth is gone, the caller gets a default-constructed task instead of a failure made by
 * Auth::Failure.
 */
#include "platform/backend/Auth.h"

namespace platform::backend {

TaskFailure Auth::Failure(AuthError code) {
    auto value = static_cast<std::int32_t>(code);
    std::string text = AuthErrorText(value);
    return TaskFailure{text, {TaskError{value, text}}};
}

Task<AuthUserPtr> AuthUser::LinkWithEmailCredential(const std::string& email,
                                                    const std::string& password) const {
    // The Auth holds its current user strongly, so a strong reference back would form a cycle and
    // neither would be freed.
    auto auth = auth_.lock();
    return auth ? auth->LinkWithCredential(*this, {email, password}) : Task<AuthUserPtr>();
}
Task<void> AuthUser::Reauthenticate(const EmailCredential& credential) const {
    auto auth = auth_.lock();
    return auth ? auth->Reauthenticate(*this, credential) : Task<void>();
}
Task<void> AuthUser::UpdatePassword(const std::string& password) const {
    auto auth = auth_.lock();
    return auth ? auth->UpdatePassword(*this, password) : Task<void>();
}
Task<void> AuthUser::UpdateEmail(const std::string& email) const {
    auto auth = auth_.lock();
    return auth ? auth->UpdateEmail(*this, email) : Task<void>();
}
Task<void> AuthUser::SendEmailVerification() const {
    auto auth = auth_.lock();
    return auth ? auth->SendEmailVerification(*this) : Task<void>();
}
Task<void> AuthUser::Delete() const {
    auto auth = auth_.lock();
    return auth ? auth->DeleteUser(*this) : Task<void>();
}
Task<void> AuthUser::Reload() const {
    auto auth = auth_.lock();
    return auth ? auth->Reload(*this) : Task<void>();
}
Task<std::string> AuthUser::GetIdToken(bool forceRefresh) const {
    auto auth = auth_.lock();
    return auth ? auth->GetIdToken(*this, forceRefresh) : Task<std::string>();
}

}  // namespace platform::backend
