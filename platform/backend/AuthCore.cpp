/*
 * Applies the account rules for sign-in, linking, password and e-mail changes, mails and deletion
 * on top of a PostgreSQL or SQLite store. Work that needs a password hash runs in steps: a Begin
 * or Check method reads the store, VerifyPassword or HashPassword does the hashing without
 * touching it, and a Finish method reads the account again before writing, since it may have
 * changed meanwhile. A PasswordCheck, uid or hash carries the state from one step to the next.
 * Wrong guesses are counted twice, in memory for a client and address and in the record for the
 * account.
 */
#include "platform/backend/AuthCore.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>

#include "platform/backend/JsonTree.h"
#include "platform/backend/PgAccountStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
using engine::Log;

constexpr size_t kUidLength = 28;

bool IsValidEmail(const std::string& e) {
    if (e.size() > 254) return false;
    auto at = e.find('@');
    // The index of the '@' equals the length of the part before it, so 0 means that part is empty
    // and 65 means it is too long.
    if (at == std::string::npos || at == 0 || at > 64 || e.find('@', at + 1) != std::string::npos)
        return false;
    std::string domain = e.substr(at + 1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
        domain.find('.') == std::string::npos || domain.find("..") != std::string::npos)
        return false;
    for (char ch : e) {
        // Plain char may be signed, which would make bytes from 0x80 up negative; the cast gives
        // the range test the same meaning on every platform.
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) return false;
        if (std::string_view("()<>,;:\\\"[]").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). "ação" has 6 bytes,
// two of them continuations, so it counts as 4. The count means something only for valid UTF-8.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Expects the output of NormalizeEmail, where blank input has become "" and so reads as missing
// rather than invalid. No value means the address is accepted.
std::optional<AuthError> CheckEmail(const std::string& normalized) {
    if (normalized.empty()) return AuthError::MissingEmail;
    if (!IsValidEmail(normalized)) return AuthError::InvalidEmail;
    return std::nullopt;
}

std::optional<AuthError> CheckNewPassword(const std::string& password) {
    if (password.empty()) return AuthError::MissingPassword;
    // The validity test comes first because CodePoints relies on it. The minimum is six
    // characters, not six bytes, so the 6-byte "ação" is still too weak.
    if (!json_tree::IsValidUtf8(password) || CodePoints(password) < 6) return AuthError::WeakPassword;
    return std::nullopt;
}

// Runs a step on the store; a storage failure is logged and becomes AuthError::Failure.
template <class Body>
auto Guarded(const char* what, AuthError& error, Body body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        Log::Error("backend: {} failed: {}", what, e.what());
        error = AuthError::Failure;
        // The value returned here is only a filler of the body's type, so a caller must look at
        // its error variable before it uses the result.
        return decltype(body())();
    }
}
}  // namespace

// The parameter is moved from first, so the later initialisers read options_, which must be
// initialised before them. The limit's first value is attempts divided by window seconds and its
// second the attempts alone: 10 attempts in 300 seconds give about 0.033 and 10. Raising both
// options to at least 1 avoids a division by zero. A failed Open does not throw; it leaves the
// store null for a later call to retry.
AuthCore::AuthCore(AuthCoreOptions options)
    : options_(std::move(options)),
      failures_(RateLimit{static_cast<double>(std::max(1, options_.maxFailedAttempts)) /
                              static_cast<double>(std::max<std::int64_t>(1, options_.failureWindowSeconds)),
                          static_cast<double>(std::max(1, options_.maxFailedAttempts))}),
      idTokens_(std::make_shared<IdTokenRegistry>(options_.nowSeconds)) {
    if (!options_.hasher) options_.hasher = std::make_shared<PasswordHasher>();
    Open();
}

AuthCore::~AuthCore() = default;

// Writes the error only when there is no store; otherwise the caller's string stays as it was.
bool AuthCore::available(std::string* error) const {
    if (!store_ && error) *error = storeError_;
    return store_ != nullptr;
}

// Does nothing to a store that is already open, so it can be called again to retry after a
// failure. A non-empty accountsUrl selects PostgreSQL, together with the feed tied to the ID token
// registry; otherwise the SQLite file is used and its folder is created first.
bool AuthCore::Open(std::string* error, StoreFault* fault) {
    if (!store_) {
        try {
            if (!options_.accountsUrl.empty()) {
                store_ = std::make_unique<PgAccountStore>(options_.accountsUrl);
                if (!idTokenFeed_)
                    idTokenFeed_ = std::make_unique<PgIdTokenFeed>(options_.accountsUrl, idTokens_);
            } else {
                engine::Paths::EnsureDirectory(options_.accountsFile.parent_path());
                store_ = std::make_unique<SqliteAccountStore>(options_.accountsFile);
            }
            // A successful retry must drop the message and fault left by an earlier attempt.
            storeError_.clear();
            storeFault_ = StoreFault::None;
        } catch (const StoreOpenError& e) {
            // This handler stands before the general one so that the specific fault is kept; other
            // exceptions are reported as Unavailable.
            storeError_ = std::string("account store unavailable: ") + e.what();
            storeFault_ = e.fault();
        } catch (const std::exception& e) {
            storeError_ = std::string("account store unavailable: ") + e.what();
            storeFault_ = StoreFault::Unavailable;
        }
        if (!store_) Log::Error("backend: {}", storeError_);
    }
    if (fault) *fault = storeFault_;
    return available(error);
}

// Seconds from the injected clock if there is one, else from the system clock. Stored times are
// compared with this value after a restart too, which a steady clock would not allow.
std::int64_t AuthCore::Now() const {
    if (options_.nowSeconds) return options_.nowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string AuthCore::NormalizeEmail(const std::string& email) {
    size_t b = email.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = email.find_last_not_of(" \t\r\n");
    std::string out = email.substr(b, e - b + 1);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

UserInfo AuthCore::InfoOf(const AccountRecord& r) {
    UserInfo info;
    info.uid = r.uid;
    info.email = r.email;
    info.anonymous = r.anonymous;
    info.emailVerified = r.verified;
    // A stored password hash, not the address, is what makes the e-mail provider count as linked.
    if (!r.passwordHash.empty()) info.providerIds.push_back(kEmailProviderId);
    return info;
}

// --- accounts ------------------------------------------------------------------------------------

AuthCore::Outcome AuthCore::CreateAnonymous() {
    Outcome out;
    if (!store_) return {AuthError::Failure, {}};
    AccountRecord record;
    record.createdAt = record.lastAuthAt = Now();
    bool inserted = Guarded("anonymous sign-in", out.error, [&] {
        // When Insert returns false, a fresh uid is drawn, up to eight times. An exception ends
        // the loop at once through Guarded.
        for (int attempt = 0; attempt < 8; ++attempt) {
            record.uid = secrets::RandomAlphanumeric(kUidLength);
            if (store_->Insert(record)) return true;
        }
        return false;
    });
    if (!out.ok()) return out;
    if (!inserted) return {AuthError::Failure, {}};
    out.record = record;
    return out;
}

// --- wrong-password limit ------------------------------------------------------------------------

std::string AuthCore::FailureKey(const PasswordCheck& check) {
    // The address has passed CheckEmail and so holds no newline, which means the last newline
    // always separates the two parts and different pairs cannot share a key.
    return check.client + '\n' + check.email;
}

// Counts a wrong password in a window that starts with its first failure. With a window of 300
// seconds and a first failure at 1000, one at 1299 makes the count 2, while one at 1300 starts
// again at 1. The result turns true only past the threshold: with accountBackoffFailures at 5, on
// the sixth failure.
bool AuthCore::RecordFailure(std::optional<AccountRecord>& record) {
    if (!record) return false;
    std::int64_t now = Now();
    if (record->failedCount == 0 || now - record->failedSince >= options_.failureWindowSeconds) {
        record->failedCount = 1;
        record->failedSince = now;
    } else {
        ++record->failedCount;
    }
    store_->Save(*record);
    return record->failedCount > options_.accountBackoffFailures;
}

// Clears both failure counts and renews lastAuthAt, the time from which the recent-login checks
// measure. Callers come here only after the password matched and their other checks passed.
void AuthCore::AcceptPassword(const PasswordCheck& check, AccountRecord& record) {
    record.failedCount = 0;
    record.failedSince = 0;
    failures_.Reset(FailureKey(check));
    record.lastAuthAt = Now();
    store_->Save(record);
}

// --- password checks -----------------------------------------------------------------------------

AuthError AuthCore::BeginPasswordCheck(const std::string& emailIn, const std::string& password,
                                       PasswordCheck& out, const std::string& client) {
    // An unknown address is not an error here: it yields a check with an empty hash, and
    // MatchedAccount reports it later. The output is written only on success.
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return *e;
    if (password.empty()) return AuthError::MissingPassword;
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    auto record = Guarded("sign-in lookup", error, [&] { return store_->FindByEmail(email); });
    if (error != AuthError::None) return error;
    PasswordCheck check{email, record ? record->passwordHash : "", client};
    // Taken now, so that checks still under way count as the wrong guesses they may be.
    if (!failures_.Take(FailureKey(check), static_cast<double>(Now()))) return AuthError::TooManyRequests;
    out = std::move(check);
    return AuthError::None;
}

bool AuthCore::VerifyPassword(const PasswordCheck& check, std::string password) const {
    // Made once, even when several threads verify at the same time, from a random password that is
    // not kept.
    std::call_once(dummyOnce_, [this] { dummyHash_ = options_.hasher->Hash(secrets::RandomHex(16)); });
    bool known = !check.hash.empty();
    // Verify comes before the test of known, so an address without a hash costs a verification as
    // well and does not stand out by a quick answer. The result is still false for it.
    bool ok = options_.hasher->Verify(known ? check.hash : dummyHash_, password) && known;
    // Wipes this function's own copy, taken by value; the caller's string is not touched.
    sodium_memzero(password.data(), password.size());
    return ok;
}

std::string AuthCore::HashPassword(std::string password) const {
    std::string hash = options_.hasher->Hash(password);
    sodium_memzero(password.data(), password.size());
    return hash;
}

// Reads the account again and compares its hash with the one that was verified. If the password
// was changed in between, the old one counts as wrong even though it verified. Must run inside
// Guarded, as it uses the store directly.
AuthError AuthCore::MatchedAccount(const PasswordCheck& check, bool verified,
                                   std::optional<AccountRecord>& record, bool& underAttack) {
    record = store_->FindByEmail(check.email);
    if (!record) return AuthError::UserNotFound;
    if (!verified || record->passwordHash != check.hash) {
        underAttack = RecordFailure(record);
        return AuthError::WrongPassword;
    }
    return AuthError::None;
}

AuthCore::Outcome AuthCore::FinishSignIn(const PasswordCheck& check, bool verified) {
    Outcome out;
    out.error = AuthError::None;
    Guarded("sign-in", out.error, [&] {
        std::optional<AccountRecord> record;
        out.error = MatchedAccount(check, verified, record, out.accountUnderAttack);
        if (!out.ok()) return 0;
        // Tested after the password, so only someone who knows it learns that the account is
        // disabled. The failure counts are then left as they are.
        if (record->disabled) {
            out.error = AuthError::UserDisabled;
            return 0;
        }
        AcceptPassword(check, *record);
        out.record = std::move(record);
        return 0;
    });
    if (!out.ok()) out.record.reset();
    return out;
}

// The password must match first, then belong to the account uid names, and the caller must confirm
// that the user is still signed in. A correct password for another account gives UserMismatch and
// renews nothing.
AuthError AuthCore::FinishReauthenticate(const PasswordCheck& check, bool verified, const std::string& uid,
                                         bool stillSignedIn) {
    AuthError error = AuthError::None;
    AuthError result = Guarded("re-authentication", error, [&] {
        std::optional<AccountRecord> record;
        bool underAttack = false;
        if (auto e = MatchedAccount(check, verified, record, underAttack); e != AuthError::None) return e;
        if (record->uid != uid) return AuthError::UserMismatch;
        if (!stillSignedIn) return AuthError::NoSignedInUser;
        if (record->disabled) return AuthError::UserDisabled;
        AcceptPassword(check, *record);
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

// --- account changes -----------------------------------------------------------------------------

AuthError AuthCore::CheckLink(const std::string& uid, const EmailCredential& credential) {
    std::string email = NormalizeEmail(credential.email);
    if (auto e = CheckEmail(email)) return *e;
    if (auto e = CheckNewPassword(credential.password)) return *e;
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("link", error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) return AuthError::UserNotFound;
        if (!record->passwordHash.empty()) return AuthError::ProviderAlreadyLinked;
        if (store_->FindByEmail(email)) return AuthError::EmailAlreadyInUse;
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

AuthCore::Outcome AuthCore::FinishLink(const std::string& uid, const std::string& emailIn,
                                       const std::string& hash) {
    // An empty hash marks an account without a password everywhere here, so storing one would
    // leave the account linked but with no provider.
    if (hash.empty()) return {AuthError::Failure, {}};
    std::string email = NormalizeEmail(emailIn);
    Outcome out;
    Guarded("link", out.error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) {
            out.error = AuthError::UserNotFound;
            return 0;
        }
        if (!record->passwordHash.empty()) {
            out.error = AuthError::ProviderAlreadyLinked;
            return 0;
        }
        record->email = email;
        record->passwordHash = hash;
        record->anonymous = false;
        record->verified = false;
        // Linking counts as a fresh sign-in, so the recent-login check passes right afterwards.
        record->lastAuthAt = Now();
        // A refused Save is taken to mean that another account holds the address, which covers one
        // claimed after CheckLink.
        if (!store_->Save(*record)) {
            out.error = AuthError::EmailAlreadyInUse;
            return 0;
        }
        out.record = std::move(record);
        return 0;
    });
    if (!out.ok()) out.record.reset();
    return out;
}

// Needs an open store and a surrounding Guarded. The limit itself still passes: with
// recentLoginSeconds at 300 and a sign-in at 1000, a change at 1300 is allowed and one at 1301 is
// not.
AuthError AuthCore::CheckRecentPasswordAccount(const std::string& uid) {
    auto record = store_->FindByUid(uid);
    if (!record) return AuthError::UserNotFound;
    if (record->passwordHash.empty()) return AuthError::NoSuchProvider;
    if (Now() - record->lastAuthAt > options_.recentLoginSeconds) return AuthError::RequiresRecentLogin;
    return AuthError::None;
}

AuthError AuthCore::CheckPasswordUpdate(const std::string& uid, const std::string& password) {
    if (auto e = CheckNewPassword(password)) return *e;
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("password change", error, [&] { return CheckRecentPasswordAccount(uid); });
    return error != AuthError::None ? error : result;
}

AuthError AuthCore::FinishPasswordUpdate(const std::string& uid, const std::string& hash,
                                         const std::string& keepSessionHash) {
    if (hash.empty()) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("password change", error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) return AuthError::UserNotFound;
        record->passwordHash = hash;
        // Clearing the count is enough, because RecordFailure starts a new window whenever it
        // finds zero.
        record->failedCount = 0;
        store_->Save(*record);
        // Other devices signed in with the old password lose their sessions.
        store_->DeleteOtherSessions(uid, keepSessionHash);
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

AuthError AuthCore::CheckEmailUpdate(const std::string& uid, const std::string& emailIn) {
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return *e;
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("e-mail change", error, [&] {
        if (auto e = CheckRecentPasswordAccount(uid); e != AuthError::None) return e;
        auto other = store_->FindByEmail(email);
        // The account's own address is no conflict, so asking for the current address again is
        // accepted.
        if (other && other->uid != uid) return AuthError::EmailAlreadyInUse;
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

AuthCore::Outcome AuthCore::UpdateEmail(const std::string& uid, const std::string& emailIn) {
    std::string email = NormalizeEmail(emailIn);
    Outcome out;
    Guarded("e-mail change", out.error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) {
            out.error = AuthError::UserNotFound;
            return 0;
        }
        // Only a different address loses its verified flag; saving the same one keeps it.
        if (record->email != email) {
            record->email = email;
            record->verified = false;
        }
        if (!store_->Save(*record)) {
            out.error = AuthError::EmailAlreadyInUse;
            return 0;
        }
        out.record = std::move(record);
        return 0;
    });
    if (!out.ok()) out.record.reset();
    return out;
}

AuthError AuthCore::SendVerification(const std::string& uid) {
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("verification mail", error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) return AuthError::UserNotFound;
        // An account without an address, such as an anonymous one, has nowhere to send the mail.
        if (record->email.empty()) return AuthError::MissingEmail;
        if (!WriteMail(record->email, "verification", "Confirme o seu e-mail",
                       "Confirme o endereço de e-mail da sua conta para mantê-la protegida."))
            return AuthError::Failure;
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

// Judges only the form of the address and whether the store is open. It does not look the account
// up, so its answer cannot reveal whether one exists.
AuthError AuthCore::CheckPasswordReset(const std::string& emailIn) {
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return *e;
    if (!store_) return AuthError::Failure;
    return AuthError::None;
}

// Sends nothing for an unknown address and does not tell the caller. CheckPasswordReset must have
// succeeded first, since the store is used here without a test.
void AuthCore::SendPasswordReset(const std::string& emailIn) {
    std::string email = NormalizeEmail(emailIn);
    if (store_->FindByEmail(email))
        WriteMail(email, "password_reset", "Redefinição de senha",
                  "Recebemos um pedido para redefinir a senha da sua conta. Se não foi você, "
                  "ignore esta mensagem.");
}

AuthError AuthCore::CheckDelete(const std::string& uid) {
    if (!store_) return AuthError::Failure;
    AuthError error = AuthError::None;
    AuthError result = Guarded("account deletion", error, [&] {
        auto record = store_->FindByUid(uid);
        if (!record) return AuthError::UserNotFound;
        // An anonymous account has no credential to sign in again with, so it may always go.
        if (!record->anonymous && Now() - record->lastAuthAt > options_.recentLoginSeconds)
            return AuthError::RequiresRecentLogin;
        return AuthError::None;
    });
    return error != AuthError::None ? error : result;
}

// The tokens are revoked after the record is deleted, so an exception from the store skips the
// revocation. CheckDelete holds the rules on who may delete and must come first.
void AuthCore::Delete(const std::string& uid) {
    store_->Delete(uid);
    RevokeAccountTokens(uid);
}

// Tells a missing store, a deleted account and a disabled one apart, and hands out a record only
// when the account is usable.
AuthCore::Outcome AuthCore::Reload(const std::string& uid) {
    if (!store_) return {AuthError::Failure, {}};
    auto record = store_->FindByUid(uid);
    if (!record) return {AuthError::UserNotFound, {}};
    if (record->disabled) return {AuthError::UserDisabled, {}};
    return {AuthError::None, std::move(record)};
}

}  // namespace platform::backend
