#include "platform/backend/LocalAuth.h"

#include "platform/engine/AtomicFile.h"

#include <sodium.h>

#include <chrono>
#include <fstream>

#include "platform/backend/JsonTree.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;
using engine::Log;

constexpr size_t kUidLength = 28;
constexpr const char* kSessionFile = "session.json";

bool IsValidEmail(const std::string& e) {
    if (e.size() > 254) return false;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || at > 64 || e.find('@', at + 1) != std::string::npos)
        return false;
    std::string domain = e.substr(at + 1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
        domain.find('.') == std::string::npos || domain.find("..") != std::string::npos)
        return false;
    for (char ch : e) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) return false;
        if (std::string_view("()<>,;:\\\"[]").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::optional<AuthError> CheckEmail(const std::string& normalized) {
    if (normalized.empty()) return AuthError::MissingEmail;
    if (!IsValidEmail(normalized)) return AuthError::InvalidEmail;
    return std::nullopt;
}

std::optional<AuthError> CheckNewPassword(const std::string& password) {
    if (password.empty()) return AuthError::MissingPassword;
    if (!json_tree::IsValidUtf8(password) || CodePoints(password) < 6) return AuthError::WeakPassword;
    return std::nullopt;
}

template <class T>
void FailWith(TaskSource<T>& source, AuthError code) {
    source.Fail(Auth::Failure(code));
}

// Runs `body` on the main thread at the next drain. The task is cancelled when the service is
// gone by then, and fails (logged) when the body throws.
template <class T, class Body>
Task<T> RunLater(const DispatcherPtr& dispatcher, std::weak_ptr<Auth> weak, const char* what, Body body) {
    TaskSource<T> source(dispatcher);
    dispatcher->Post([weak = std::move(weak), source, what, body = std::move(body)]() mutable {
        auto self = std::static_pointer_cast<LocalAuth>(weak.lock());
        if (!self) return source.Cancel();
        try {
            body(self, source);
        } catch (const std::exception& e) {
            Log::Error("backend: {} failed: {}", what, e.what());
            FailWith(source, AuthError::Failure);
        }
    });
    return source.task();
}
}  // namespace

std::shared_ptr<LocalAuth> LocalAuth::Create(DispatcherPtr dispatcher, Options options) {
    std::shared_ptr<LocalAuth> auth(new LocalAuth(std::move(dispatcher), std::move(options)));
    auth->Start();
    return auth;
}

LocalAuth::LocalAuth(DispatcherPtr dispatcher, Options options)
    : dispatcher_(std::move(dispatcher)), options_(std::move(options)) {
    if (!options_.hasher) options_.hasher = std::make_shared<PasswordHasher>();
    backendDir_ = options_.dataDir / "backend";
    outboxDir_ = options_.dataDir / "outbox";
    worker_ = std::make_unique<BackgroundWorker>();
}

LocalAuth::~LocalAuth() {
    worker_.reset();
}

void LocalAuth::Start() {
    try {
        engine::Paths::EnsureDirectory(backendDir_);
        store_ = std::make_unique<AccountStore>(backendDir_ / "accounts.sqlite");
    } catch (const std::exception& e) {
        storeError_ = std::string("account store unavailable: ") + e.what();
        Log::Error("backend: {}", storeError_);
        return;
    }
    RestoreSession();
}

bool LocalAuth::available(std::string* error) const {
    if (!store_ && error) *error = storeError_;
    return store_ != nullptr;
}

const std::string& LocalAuth::AppName() const {
    static const std::string name = kAppName;
    return name;
}

std::int64_t LocalAuth::Now() const {
    if (options_.nowSeconds) return options_.nowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string LocalAuth::NormalizeEmail(const std::string& email) {
    size_t b = email.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = email.find_last_not_of(" \t\r\n");
    std::string out = email.substr(b, e - b + 1);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

UserInfo LocalAuth::InfoOf(const AccountRecord& r) const {
    UserInfo info;
    info.uid = r.uid;
    info.email = r.email;
    info.anonymous = r.anonymous;
    info.emailVerified = r.verified;
    if (!r.passwordHash.empty()) info.providerIds.push_back(kEmailProviderId);
    return info;
}

// --- listeners -----------------------------------------------------------------------------------

ListenerHandle LocalAuth::AddStateListener(Listener listener) {
    ListenerHandle h = nextHandle_++;
    stateListeners_[h].fn = std::move(listener);
    PostStateReport(h);
    return h;
}

ListenerHandle LocalAuth::AddIdTokenListener(Listener listener) {
    ListenerHandle h = nextHandle_++;
    tokenListeners_[h] = std::move(listener);
    PostTokenReport(h);
    return h;
}

void LocalAuth::RemoveListener(ListenerHandle handle) {
    stateListeners_.erase(handle);
    tokenListeners_.erase(handle);
}

// A report reads the state when it is delivered, so two changes that meet before a drain end in
// the same account: it is reported once. The listener is called through a copy, since it may
// remove itself.
void LocalAuth::PostStateReport(ListenerHandle h) {
    std::weak_ptr<Auth> weak = weak_from_this();
    dispatcher_->Post([weak, h] {
        auto self = std::static_pointer_cast<LocalAuth>(weak.lock());
        if (!self) return;
        auto it = self->stateListeners_.find(h);
        if (it == self->stateListeners_.end()) return;
        std::string uid = self->current_ ? self->current_->Uid() : "";
        if (it->second.reported && it->second.uid == uid) return;
        it->second.reported = true;
        it->second.uid = uid;
        auto fn = it->second.fn;
        fn(*self);
    });
}

void LocalAuth::PostTokenReport(ListenerHandle h) {
    std::weak_ptr<Auth> weak = weak_from_this();
    dispatcher_->Post([weak, h] {
        auto self = std::static_pointer_cast<LocalAuth>(weak.lock());
        if (!self) return;
        auto it = self->tokenListeners_.find(h);
        if (it == self->tokenListeners_.end()) return;
        auto fn = it->second;
        fn(*self);
    });
}

void LocalAuth::NotifyState() {
    for (auto& [h, listener] : stateListeners_) PostStateReport(h);
}

void LocalAuth::NotifyToken() {
    for (auto& [h, fn] : tokenListeners_) PostTokenReport(h);
}

// --- sessions ------------------------------------------------------------------------------------

void LocalAuth::IssueIdToken() {
    idToken_ = secrets::RandomHex(32);
    idTokenIssuedAt_ = Now();
}

void LocalAuth::WriteSessionFile(const std::string& uid, const std::string& token) {
    Json session = {{"uid", uid}, {"token", token}};
    if (!platform::engine::WritePrivateFileAtomically(backendDir_ / kSessionFile, session.dump()))
        Log::Warning("backend: the session could not be saved; the next start will ask for a sign-in");
}

void LocalAuth::RestoreSession() {
    fs::path file = backendDir_ / kSessionFile;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json session = Json::parse(text, nullptr, false);
    if (session.is_discarded() || !session.is_object() || !session.contains("uid") ||
        !session.contains("token") || !session["uid"].is_string() || !session["token"].is_string()) {
        Log::Warning("backend: unreadable session file ignored");
        return;
    }
    std::string uid = session["uid"];
    std::string tokenHash = secrets::TokenHash(session["token"].get<std::string>());
    try {
        auto owner = store_->SessionUid(tokenHash);
        if (!owner || !secrets::Equal(*owner, uid)) {
            Log::Warning("backend: the saved session is no longer valid");
            return;
        }
        auto record = store_->FindByUid(uid);
        if (!record || record->disabled) return;
        sessionTokenHash_ = tokenHash;
        current_ = std::make_shared<AuthUser>(weak_from_this(), InfoOf(*record));
        IssueIdToken();
    } catch (const std::exception& e) {
        Log::Error("backend: session restore failed: {}", e.what());
    }
}

void LocalAuth::BeginSession(const AccountRecord& record) {
    std::string token = secrets::RandomHex(32);
    std::string hash = secrets::TokenHash(token);
    if (!sessionTokenHash_.empty()) store_->DeleteSession(sessionTokenHash_);
    store_->AddSession(hash, record.uid, Now());
    WriteSessionFile(record.uid, token);
    sodium_memzero(token.data(), token.size());
    sessionTokenHash_ = hash;
    IssueIdToken();
    if (!current_ || current_->Uid() != record.uid) {
        current_ = std::make_shared<AuthUser>(weak_from_this(), InfoOf(record));
        NotifyState();
    } else {
        SetInfo(*current_, InfoOf(record));
    }
    NotifyToken();
}

void LocalAuth::EndSession() {
    try {
        if (store_ && !sessionTokenHash_.empty()) store_->DeleteSession(sessionTokenHash_);
    } catch (const std::exception& e) {
        Log::Error("backend: session removal failed: {}", e.what());
    }
    std::error_code ec;
    fs::remove(backendDir_ / kSessionFile, ec);
    sessionTokenHash_.clear();
    idToken_.clear();
    bool changed = current_ != nullptr;
    current_.reset();
    if (changed) {
        NotifyState();
        NotifyToken();
    }
}

// --- wrong-password limit ------------------------------------------------------------------------

bool LocalAuth::IsRateLimited(const std::string& email, const std::optional<AccountRecord>& record) {
    Failures f;
    if (record) {
        f = {record->failedCount, record->failedSince};
    } else if (auto it = unknownAddressFailures_.find(email); it != unknownAddressFailures_.end()) {
        f = it->second;
    }
    std::int32_t count = Now() - f.since < options_.failureWindowSeconds ? f.count : 0;
    // Checks still under way may all be wrong guesses.
    if (auto it = pendingChecks_.find(email); it != pendingChecks_.end()) count += it->second;
    return count >= options_.maxFailedAttempts;
}

void LocalAuth::RecordFailure(const std::string& email, std::optional<AccountRecord>& record) {
    std::int64_t now = Now();
    auto bump = [&](std::int32_t& count, std::int64_t& since) {
        if (count == 0 || now - since >= options_.failureWindowSeconds) {
            count = 1;
            since = now;
        } else {
            ++count;
        }
    };
    if (record) {
        bump(record->failedCount, record->failedSince);
        store_->Save(*record);
    } else {
        auto& f = unknownAddressFailures_[email];
        bump(f.count, f.since);
    }
}

void LocalAuth::ClearFailures(const std::string& email, AccountRecord& record) {
    record.failedCount = 0;
    record.failedSince = 0;
    unknownAddressFailures_.erase(email);
}

// --- worker --------------------------------------------------------------------------------------

void LocalAuth::VerifyAsync(const std::string& email, std::string hash, std::string password,
                            std::function<void(LocalAuth&, bool)> then) {
    ++pendingChecks_[email];
    then = [email, then = std::move(then)](LocalAuth& self, bool ok) {
        if (auto it = self.pendingChecks_.find(email); it != self.pendingChecks_.end() && --it->second <= 0)
            self.pendingChecks_.erase(it);
        then(self, ok);
    };
    std::weak_ptr<Auth> weak = weak_from_this();
    auto hasher = options_.hasher;
    auto dispatcher = dispatcher_;
    auto dummy = dummyHash_;
    worker_->Run([weak, hasher, dispatcher, dummy, hash = std::move(hash), password = std::move(password),
                  then = std::move(then)]() mutable {
        // An address without an account costs one verification too.
        if (dummy->empty()) *dummy = hasher->Hash(secrets::RandomHex(16));
        bool known = !hash.empty();
        bool ok = hasher->Verify(known ? hash : *dummy, password) && known;
        sodium_memzero(password.data(), password.size());
        dispatcher->Post([weak, ok, then = std::move(then)] {
            if (auto self = std::static_pointer_cast<LocalAuth>(weak.lock())) then(*self, ok);
        });
    });
}

void LocalAuth::HashAsync(std::string password, std::function<void(LocalAuth&, const std::string&)> then) {
    std::weak_ptr<Auth> weak = weak_from_this();
    auto hasher = options_.hasher;
    auto dispatcher = dispatcher_;
    worker_->Run(
        [weak, hasher, dispatcher, password = std::move(password), then = std::move(then)]() mutable {
            std::string hash = hasher->Hash(password);
            sodium_memzero(password.data(), password.size());
            dispatcher->Post([weak, hash = std::move(hash), then = std::move(then)] {
                if (auto self = std::static_pointer_cast<LocalAuth>(weak.lock())) then(*self, hash);
            });
        });
}

// --- mail ----------------------------------------------------------------------------------------

bool LocalAuth::WriteMail(const std::string& to, const std::string& kind, const std::string& subject,
                          const std::string& body) {
    std::error_code ec;
    engine::Paths::EnsureDirectory(outboxDir_);
    std::string name = std::to_string(Now()) + "-" + std::to_string(++mailCounter_) + "-" + kind + ".json";
    Json mail = {{"to", to}, {"kind", kind}, {"subject", subject}, {"body", body}, {"createdAt", Now()}};
    bool ok = platform::engine::WritePrivateFileAtomically(outboxDir_ / name, mail.dump(2));
    if (ok)
        Log::Info("backend: {} mail written to the outbox", kind);
    else
        Log::Warning("backend: the {} mail could not be written to the outbox", kind);
    return ok;
}

// --- operations ----------------------------------------------------------------------------------

Task<AuthUserPtr> LocalAuth::SignInAnonymously() {
    if (!store_) return Fail<AuthUserPtr>(AuthError::Failure);
    auto body = [](const std::shared_ptr<LocalAuth>& self, TaskSource<AuthUserPtr>& source) {
        if (self->current_ && self->current_->IsAnonymous()) return source.Complete(self->current_);
        AccountRecord record;
        record.createdAt = record.lastAuthAt = self->Now();
        bool inserted = false;
        for (int attempt = 0; attempt < 8 && !inserted; ++attempt) {
            record.uid = secrets::RandomAlphanumeric(kUidLength);
            inserted = self->store_->Insert(record);
        }
        if (!inserted) return FailWith(source, AuthError::Failure);
        self->BeginSession(record);
        source.Complete(self->current_);
    };
    return RunLater<AuthUserPtr>(dispatcher_, weak_from_this(), "anonymous sign-in", std::move(body));
}

Task<AuthUserPtr> LocalAuth::SignInWithEmailAndPassword(const std::string& emailIn,
                                                        const std::string& password) {
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return Fail<AuthUserPtr>(*e);
    if (password.empty()) return Fail<AuthUserPtr>(AuthError::MissingPassword);
    if (!store_) return Fail<AuthUserPtr>(AuthError::Failure);
    std::optional<AccountRecord> record;
    try {
        record = store_->FindByEmail(email);
    } catch (const std::exception& e) {
        Log::Error("backend: sign-in lookup failed: {}", e.what());
        return Fail<AuthUserPtr>(AuthError::Failure);
    }
    if (IsRateLimited(email, record)) return Fail<AuthUserPtr>(AuthError::TooManyRequests);
    TaskSource<AuthUserPtr> source(dispatcher_);
    std::string hash = record ? record->passwordHash : "";
    VerifyAsync(email, hash, password, [source, email, hash](LocalAuth& self, bool ok) mutable {
        try {
            auto record = self.store_->FindByEmail(email);
            if (!record) {
                self.RecordFailure(email, record);
                return FailWith(source, AuthError::UserNotFound);
            }
            if (!ok || record->passwordHash != hash) {
                self.RecordFailure(email, record);
                return FailWith(source, AuthError::WrongPassword);
            }
            if (record->disabled) return FailWith(source, AuthError::UserDisabled);
            self.ClearFailures(email, *record);
            record->lastAuthAt = self.Now();
            self.store_->Save(*record);
            self.BeginSession(*record);
            source.Complete(self.current_);
        } catch (const std::exception& e) {
            Log::Error("backend: sign-in failed: {}", e.what());
            FailWith(source, AuthError::Failure);
        }
    });
    return source.task();
}

Task<void> LocalAuth::SendPasswordResetEmail(const std::string& emailIn) {
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return Fail<void>(*e);
    if (!store_) return Fail<void>(AuthError::Failure);
    auto body = [email](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        if (self->store_->FindByEmail(email))
            self->WriteMail(email, "password_reset", "Redefinição de senha",
                            "Recebemos um pedido para redefinir a senha da sua conta. Se não foi você, "
                            "ignore esta mensagem.");
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "password reset", std::move(body));
}

void LocalAuth::SignOut() {
    EndSession();
}

Task<AuthUserPtr> LocalAuth::LinkWithCredential(const AuthUser& user, const EmailCredential& credential) {
    if (!IsCurrent(user)) return Fail<AuthUserPtr>(AuthError::NoSignedInUser);
    std::string email = NormalizeEmail(credential.email);
    if (auto e = CheckEmail(email)) return Fail<AuthUserPtr>(*e);
    if (auto e = CheckNewPassword(credential.password)) return Fail<AuthUserPtr>(*e);
    std::string uid = user.Uid();
    try {
        auto record = store_->FindByUid(uid);
        if (!record) return Fail<AuthUserPtr>(AuthError::UserNotFound);
        if (!record->passwordHash.empty()) return Fail<AuthUserPtr>(AuthError::ProviderAlreadyLinked);
        if (store_->FindByEmail(email)) return Fail<AuthUserPtr>(AuthError::EmailAlreadyInUse);
    } catch (const std::exception& e) {
        Log::Error("backend: link failed: {}", e.what());
        return Fail<AuthUserPtr>(AuthError::Failure);
    }
    TaskSource<AuthUserPtr> source(dispatcher_);
    HashAsync(credential.password, [source, uid, email](LocalAuth& self, const std::string& hash) mutable {
        try {
            if (hash.empty()) return FailWith(source, AuthError::Failure);
            if (!self.current_ || self.current_->Uid() != uid)
                return FailWith(source, AuthError::NoSignedInUser);
            auto record = self.store_->FindByUid(uid);
            if (!record) return FailWith(source, AuthError::UserNotFound);
            if (!record->passwordHash.empty()) return FailWith(source, AuthError::ProviderAlreadyLinked);
            record->email = email;
            record->passwordHash = hash;
            record->anonymous = false;
            record->verified = false;
            record->lastAuthAt = self.Now();
            if (!self.store_->Save(*record)) return FailWith(source, AuthError::EmailAlreadyInUse);
            SetInfo(*self.current_, self.InfoOf(*record));
            source.Complete(self.current_);
        } catch (const std::exception& e) {
            Log::Error("backend: link failed: {}", e.what());
            FailWith(source, AuthError::Failure);
        }
    });
    return source.task();
}

Task<void> LocalAuth::Reauthenticate(const AuthUser& user, const EmailCredential& credential) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string email = NormalizeEmail(credential.email);
    if (auto e = CheckEmail(email)) return Fail<void>(*e);
    if (credential.password.empty()) return Fail<void>(AuthError::MissingPassword);
    std::optional<AccountRecord> record;
    try {
        record = store_->FindByEmail(email);
    } catch (const std::exception& e) {
        Log::Error("backend: re-authentication lookup failed: {}", e.what());
        return Fail<void>(AuthError::Failure);
    }
    if (IsRateLimited(email, record)) return Fail<void>(AuthError::TooManyRequests);
    TaskSource<void> source(dispatcher_);
    std::string uid = user.Uid();
    std::string hash = record ? record->passwordHash : "";
    auto check = [source, email, uid, hash](LocalAuth& self, bool ok) mutable {
        try {
            auto record = self.store_->FindByEmail(email);
            if (!record) {
                self.RecordFailure(email, record);
                return FailWith(source, AuthError::UserNotFound);
            }
            if (!ok || record->passwordHash != hash) {
                self.RecordFailure(email, record);
                return FailWith(source, AuthError::WrongPassword);
            }
            if (record->uid != uid) return FailWith(source, AuthError::UserMismatch);
            if (!self.current_ || self.current_->Uid() != uid)
                return FailWith(source, AuthError::NoSignedInUser);
            if (record->disabled) return FailWith(source, AuthError::UserDisabled);
            self.ClearFailures(email, *record);
            record->lastAuthAt = self.Now();
            self.store_->Save(*record);
            source.Complete();
        } catch (const std::exception& e) {
            Log::Error("backend: re-authentication failed: {}", e.what());
            FailWith(source, AuthError::Failure);
        }
    };
    VerifyAsync(email, hash, credential.password, std::move(check));
    return source.task();
}

Task<void> LocalAuth::UpdatePassword(const AuthUser& user, const std::string& password) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    if (auto e = CheckNewPassword(password)) return Fail<void>(*e);
    std::string uid = user.Uid();
    try {
        auto record = store_->FindByUid(uid);
        if (!record) return Fail<void>(AuthError::UserNotFound);
        if (record->passwordHash.empty()) return Fail<void>(AuthError::NoSuchProvider);
        if (Now() - record->lastAuthAt > options_.recentLoginSeconds)
            return Fail<void>(AuthError::RequiresRecentLogin);
    } catch (const std::exception& e) {
        Log::Error("backend: password change failed: {}", e.what());
        return Fail<void>(AuthError::Failure);
    }
    TaskSource<void> source(dispatcher_);
    HashAsync(password, [source, uid](LocalAuth& self, const std::string& hash) mutable {
        try {
            if (hash.empty()) return FailWith(source, AuthError::Failure);
            if (!self.current_ || self.current_->Uid() != uid)
                return FailWith(source, AuthError::NoSignedInUser);
            auto record = self.store_->FindByUid(uid);
            if (!record) return FailWith(source, AuthError::UserNotFound);
            record->passwordHash = hash;
            record->failedCount = 0;
            self.store_->Save(*record);
            // Other devices signed in with the old password lose their sessions.
            self.store_->DeleteOtherSessions(uid, self.sessionTokenHash_);
            source.Complete();
        } catch (const std::exception& e) {
            Log::Error("backend: password change failed: {}", e.what());
            FailWith(source, AuthError::Failure);
        }
    });
    return source.task();
}

Task<void> LocalAuth::UpdateEmail(const AuthUser& user, const std::string& emailIn) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string email = NormalizeEmail(emailIn);
    if (auto e = CheckEmail(email)) return Fail<void>(*e);
    std::string uid = user.Uid();
    try {
        auto record = store_->FindByUid(uid);
        if (!record) return Fail<void>(AuthError::UserNotFound);
        if (record->passwordHash.empty()) return Fail<void>(AuthError::NoSuchProvider);
        if (Now() - record->lastAuthAt > options_.recentLoginSeconds)
            return Fail<void>(AuthError::RequiresRecentLogin);
        auto other = store_->FindByEmail(email);
        if (other && other->uid != uid) return Fail<void>(AuthError::EmailAlreadyInUse);
    } catch (const std::exception& e) {
        Log::Error("backend: e-mail change failed: {}", e.what());
        return Fail<void>(AuthError::Failure);
    }
    auto body = [uid, email](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        if (!self->current_ || self->current_->Uid() != uid)
            return FailWith(source, AuthError::NoSignedInUser);
        auto record = self->store_->FindByUid(uid);
        if (!record) return FailWith(source, AuthError::UserNotFound);
        if (record->email != email) {
            record->email = email;
            record->verified = false;
        }
        if (!self->store_->Save(*record)) return FailWith(source, AuthError::EmailAlreadyInUse);
        SetInfo(*self->current_, self->InfoOf(*record));
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "e-mail change", std::move(body));
}

Task<void> LocalAuth::SendEmailVerification(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    auto body = [uid](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        auto record = self->store_->FindByUid(uid);
        if (!record) return FailWith(source, AuthError::UserNotFound);
        if (record->email.empty()) return FailWith(source, AuthError::MissingEmail);
        if (!self->WriteMail(record->email, "verification", "Confirme o seu e-mail",
                             "Confirme o endereço de e-mail da sua conta para mantê-la protegida."))
            return FailWith(source, AuthError::Failure);
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "verification mail", std::move(body));
}

Task<void> LocalAuth::DeleteUser(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    try {
        auto record = store_->FindByUid(uid);
        if (!record) return Fail<void>(AuthError::UserNotFound);
        // An anonymous account has no credential to sign in again with, so it may always go.
        if (!record->anonymous && Now() - record->lastAuthAt > options_.recentLoginSeconds)
            return Fail<void>(AuthError::RequiresRecentLogin);
    } catch (const std::exception& e) {
        Log::Error("backend: account deletion failed: {}", e.what());
        return Fail<void>(AuthError::Failure);
    }
    auto body = [uid](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        self->store_->Delete(uid);
        if (self->current_ && self->current_->Uid() == uid) {
            self->sessionTokenHash_.clear();
            self->EndSession();
        }
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "account deletion", std::move(body));
}

Task<void> LocalAuth::Reload(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    auto body = [uid](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        if (!self->current_ || self->current_->Uid() != uid)
            return FailWith(source, AuthError::NoSignedInUser);
        auto record = self->store_->FindByUid(uid);
        if (!record || record->disabled) {
            self->EndSession();
            return FailWith(source, record ? AuthError::UserDisabled : AuthError::UserNotFound);
        }
        SetInfo(*self->current_, self->InfoOf(*record));
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "reload", std::move(body));
}

Task<std::string> LocalAuth::GetIdToken(const AuthUser& user, bool forceRefresh) {
    if (!IsCurrent(user)) return Fail<std::string>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    auto body = [uid, forceRefresh](const std::shared_ptr<LocalAuth>& self, TaskSource<std::string>& source) {
        if (!self->current_ || self->current_->Uid() != uid)
            return FailWith(source, AuthError::NoSignedInUser);
        if (forceRefresh || self->idToken_.empty() ||
            self->Now() - self->idTokenIssuedAt_ >= self->options_.idTokenLifetimeSeconds) {
            self->IssueIdToken();
            self->NotifyToken();
        }
        source.Complete(self->idToken_);
    };
    return RunLater<std::string>(dispatcher_, weak_from_this(), "id token", std::move(body));
}

bool LocalAuth::MarkEmailVerified(const std::string& email) {
    if (!store_) return false;
    try {
        auto record = store_->FindByEmail(NormalizeEmail(email));
        if (!record) return false;
        record->verified = true;
        return store_->Save(*record);
    } catch (const std::exception& e) {
        Log::Error("backend: verification switch failed: {}", e.what());
        return false;
    }
}

bool LocalAuth::SetDisabled(const std::string& email, bool disabled) {
    if (!store_) return false;
    try {
        auto record = store_->FindByEmail(NormalizeEmail(email));
        if (!record) return false;
        record->disabled = disabled;
        return store_->Save(*record);
    } catch (const std::exception& e) {
        Log::Error("backend: account switch failed: {}", e.what());
        return false;
    }
}

}  // namespace platform::backend
