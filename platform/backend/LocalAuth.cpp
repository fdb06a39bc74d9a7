#include "platform/backend/LocalAuth.h"

#include <sodium.h>

#include "platform/backend/JsonTree.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;
using engine::Log;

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
    : AuthBase(std::move(dispatcher)), options_(std::move(options)) {
    backendDir_ = options_.dataDir / "backend";
    outboxDir_ = options_.dataDir / "outbox";
    AuthCoreOptions core;
    core.accountsFile = backendDir_ / "accounts.sqlite";
    core.outboxDir = outboxDir_;
    core.nowSeconds = options_.nowSeconds;
    core.hasher = options_.hasher;
    core.recentLoginSeconds = options_.recentLoginSeconds;
    core.maxFailedAttempts = options_.maxFailedAttempts;
    core.failureWindowSeconds = options_.failureWindowSeconds;
    core.idTokenLifetimeSeconds = options_.idTokenLifetimeSeconds;
    core_ = std::make_shared<AuthCore>(std::move(core));
    worker_ = std::make_unique<BackgroundWorker>();
}

LocalAuth::~LocalAuth() {
    worker_.reset();
}

void LocalAuth::Start() {
    if (core_->available()) RestoreSession();
}

bool LocalAuth::available(std::string* error) const {
    return core_->available(error);
}

bool LocalAuth::Open(std::string* error, StoreFault* fault) {
    if (core_->available()) {
        if (fault) *fault = StoreFault::None;
        return true;
    }
    if (!core_->Open(error, fault)) return false;
    RestoreSession();
    NotifyState();
    NotifyToken();
    return true;
}

std::string LocalAuth::NormalizeEmail(const std::string& email) {
    return AuthCore::NormalizeEmail(email);
}

// --- sessions ------------------------------------------------------------------------------------

void LocalAuth::IssueIdToken() {
    core_->RevokeIdToken(idToken_);
    idToken_ = core_->IssueIdToken(current_->Uid());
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
    Json session = Json::parse(engine::ReadWholeFile(file).value_or(""), nullptr, false);
    if (session.is_discarded() || !session.is_object() || !session.contains("uid") ||
        !session.contains("token") || !session["uid"].is_string() || !session["token"].is_string()) {
        // Set aside, so the next sign-in can save its session in its place.
        auto aside = engine::Paths::MoveAside(file);
        Log::Warning("backend: unreadable session file set aside as {}",
                     aside ? aside->filename().string() : "nothing: it could not be moved");
        return;
    }
    std::string uid = session["uid"];
    std::string token = session["token"];
    std::string hash;
    auto record = core_->ResumeSession(token, &uid, &hash);
    sodium_memzero(token.data(), token.size());
    if (!record) {
        Log::Warning("backend: the saved session is no longer valid");
        return;
    }
    sessionTokenHash_ = hash;
    current_ = std::make_shared<AuthUser>(weak_from_this(), AuthCore::InfoOf(*record));
    IssueIdToken();
}

void LocalAuth::BeginSession(const AccountRecord& record) {
    auto session = core_->StartSession(record.uid, sessionTokenHash_);
    WriteSessionFile(record.uid, session.token);
    sodium_memzero(session.token.data(), session.token.size());
    sessionTokenHash_ = session.tokenHash;
    if (!current_ || current_->Uid() != record.uid) {
        current_ = std::make_shared<AuthUser>(weak_from_this(), AuthCore::InfoOf(record));
        NotifyState();
    } else {
        SetInfo(*current_, AuthCore::InfoOf(record));
    }
    IssueIdToken();
    NotifyToken();
}

void LocalAuth::EndSession() {
    core_->EndSession(sessionTokenHash_);
    std::error_code ec;
    fs::remove(backendDir_ / kSessionFile, ec);
    sessionTokenHash_.clear();
    core_->RevokeIdToken(idToken_);
    idToken_.clear();
    bool changed = current_ != nullptr;
    current_.reset();
    if (changed) {
        NotifyState();
        NotifyToken();
    }
}

// --- worker --------------------------------------------------------------------------------------

void LocalAuth::VerifyAsync(AuthCore::PasswordCheck check, std::string password,
                            std::function<void(LocalAuth&, bool)> then) {
    std::weak_ptr<Auth> weak = weak_from_this();
    auto dispatcher = dispatcher_;
    worker_->Run([weak, core = core_, dispatcher, check = std::move(check), password = std::move(password),
                  then = std::move(then)]() mutable {
        bool ok = core->VerifyPassword(check, std::move(password));
        dispatcher->Post([weak, ok, then = std::move(then)] {
            if (auto self = std::static_pointer_cast<LocalAuth>(weak.lock())) then(*self, ok);
        });
    });
}

void LocalAuth::HashAsync(std::string password, std::function<void(LocalAuth&, const std::string&)> then) {
    std::weak_ptr<Auth> weak = weak_from_this();
    auto dispatcher = dispatcher_;
    worker_->Run(
        [weak, core = core_, dispatcher, password = std::move(password), then = std::move(then)]() mutable {
            std::string hash = core->HashPassword(std::move(password));
            dispatcher->Post([weak, hash = std::move(hash), then = std::move(then)] {
                if (auto self = std::static_pointer_cast<LocalAuth>(weak.lock())) then(*self, hash);
            });
        });
}

// --- operations ----------------------------------------------------------------------------------

Task<AuthUserPtr> LocalAuth::SignInAnonymously() {
    if (!core_->available()) return Fail<AuthUserPtr>(AuthError::Failure);
    auto body = [](const std::shared_ptr<LocalAuth>& self, TaskSource<AuthUserPtr>& source) {
        if (self->current_ && self->current_->IsAnonymous()) return source.Complete(self->current_);
        auto created = self->core_->CreateAnonymous();
        if (!created.ok()) return FailWith(source, created.error);
        self->BeginSession(*created.record);
        source.Complete(self->current_);
    };
    return RunLater<AuthUserPtr>(dispatcher_, weak_from_this(), "anonymous sign-in", std::move(body));
}

Task<AuthUserPtr> LocalAuth::SignInWithEmailAndPassword(const std::string& email,
                                                        const std::string& password) {
    AuthCore::PasswordCheck check;
    if (auto e = core_->BeginPasswordCheck(email, password, check); e != AuthError::None)
        return Fail<AuthUserPtr>(e);
    TaskSource<AuthUserPtr> source(dispatcher_);
    auto finish = [source, check](LocalAuth& self, bool ok) mutable {
        try {
            auto outcome = self.core_->FinishSignIn(check, ok);
            if (!outcome.ok()) return FailWith(source, outcome.error);
            self.BeginSession(*outcome.record);
            source.Complete(self.current_);
        } catch (const std::exception& e) {
            Log::Error("backend: sign-in failed: {}", e.what());
            FailWith(source, AuthError::Failure);
        }
    };
    VerifyAsync(check, password, std::move(finish));
    return source.task();
}

Task<void> LocalAuth::SendPasswordResetEmail(const std::string& email) {
    if (auto e = core_->CheckPasswordReset(email); e != AuthError::None) return Fail<void>(e);
    auto body = [email](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        self->core_->SendPasswordReset(email);
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "password reset", std::move(body));
}

void LocalAuth::SignOut() {
    EndSession();
}

Task<AuthUserPtr> LocalAuth::LinkWithCredential(const AuthUser& user, const EmailCredential& credential) {
    if (!IsCurrent(user)) return Fail<AuthUserPtr>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    if (auto e = core_->CheckLink(uid, credential); e != AuthError::None) return Fail<AuthUserPtr>(e);
    TaskSource<AuthUserPtr> source(dispatcher_);
    std::string email = credential.email;
    HashAsync(credential.password, [source, uid, email](LocalAuth& self, const std::string& hash) mutable {
        try {
            if (hash.empty()) return FailWith(source, AuthError::Failure);
            if (!self.IsCurrent(uid)) return FailWith(source, AuthError::NoSignedInUser);
            auto outcome = self.core_->FinishLink(uid, email, hash);
            if (!outcome.ok()) return FailWith(source, outcome.error);
            SetInfo(*self.current_, AuthCore::InfoOf(*outcome.record));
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
    AuthCore::PasswordCheck check;
    if (auto e = core_->BeginPasswordCheck(credential.email, credential.password, check);
        e != AuthError::None)
        return Fail<void>(e);
    TaskSource<void> source(dispatcher_);
    std::string uid = user.Uid();
    auto finish = [source, check, uid](LocalAuth& self, bool ok) mutable {
        auto error = self.core_->FinishReauthenticate(check, ok, uid, self.IsCurrent(uid));
        if (error != AuthError::None) return FailWith(source, error);
        source.Complete();
    };
    VerifyAsync(check, credential.password, std::move(finish));
    return source.task();
}

Task<void> LocalAuth::UpdatePassword(const AuthUser& user, const std::string& password) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    if (auto e = core_->CheckPasswordUpdate(uid, password); e != AuthError::None) return Fail<void>(e);
    TaskSource<void> source(dispatcher_);
    HashAsync(password, [source, uid](LocalAuth& self, const std::string& hash) mutable {
        if (hash.empty()) return FailWith(source, AuthError::Failure);
        if (!self.IsCurrent(uid)) return FailWith(source, AuthError::NoSignedInUser);
        auto error = self.core_->FinishPasswordUpdate(uid, hash, self.sessionTokenHash_);
        if (error != AuthError::None) return FailWith(source, error);
        source.Complete();
    });
    return source.task();
}

Task<void> LocalAuth::UpdateEmail(const AuthUser& user, const std::string& email) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    if (auto e = core_->CheckEmailUpdate(uid, email); e != AuthError::None) return Fail<void>(e);
    auto body = [uid, email](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        if (!self->IsCurrent(uid)) return FailWith(source, AuthError::NoSignedInUser);
        auto outcome = self->core_->UpdateEmail(uid, email);
        if (!outcome.ok()) return FailWith(source, outcome.error);
        SetInfo(*self->current_, AuthCore::InfoOf(*outcome.record));
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "e-mail change", std::move(body));
}

Task<void> LocalAuth::SendEmailVerification(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    auto body = [uid](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        auto error = self->core_->SendVerification(uid);
        if (error != AuthError::None) return FailWith(source, error);
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "verification mail", std::move(body));
}

Task<void> LocalAuth::DeleteUser(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    if (auto e = core_->CheckDelete(uid); e != AuthError::None) return Fail<void>(e);
    auto body = [uid](const std::shared_ptr<LocalAuth>& self, TaskSource<void>& source) {
        self->core_->Delete(uid);
        if (self->IsCurrent(uid)) {
            // The store dropped the account's sessions with it.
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
        if (!self->IsCurrent(uid)) return FailWith(source, AuthError::NoSignedInUser);
        auto outcome = self->core_->Reload(uid);
        if (!outcome.ok()) {
            self->EndSession();
            return FailWith(source, outcome.error);
        }
        SetInfo(*self->current_, AuthCore::InfoOf(*outcome.record));
        source.Complete();
    };
    return RunLater<void>(dispatcher_, weak_from_this(), "reload", std::move(body));
}

Task<std::string> LocalAuth::GetIdToken(const AuthUser& user, bool forceRefresh) {
    if (!IsCurrent(user)) return Fail<std::string>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    auto body = [uid, forceRefresh](const std::shared_ptr<LocalAuth>& self, TaskSource<std::string>& source) {
        if (!self->IsCurrent(uid)) return FailWith(source, AuthError::NoSignedInUser);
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
    return core_->MarkEmailVerified(email);
}

bool LocalAuth::SetDisabled(const std::string& email, bool disabled) {
    return core_->SetDisabled(email, disabled);
}

}  // namespace platform::backend
