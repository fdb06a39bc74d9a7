/*
 * Answers a connection's account requests, from signing in and resuming to linking, changing
 * credentials, signing out and deleting. HandleAuth dispatches on the operation's name, and a
 * change of account goes through SetIdentity, which keeps uid, ID token and listeners in step.
 * Operations that hash a password have three steps: cheap checks on the store thread, the hash on
 * the worker through OffThread, and a Finish call back on the store thread. Meanwhile the
 * connection is marked busy, but its identity can still change, so the continuations look at it
 * again.
 */
#include "platform/backend/BackendServer.h"
#include "platform/backend/BackendServerConnection.h"

#include "platform/engine/Log.h"

namespace platform::backend {
using engine::Log;

// --- accounts ------------------------------------------------------------------------------------

Json BackendServer::UserReply(const Connection& c, const AccountRecord& record,
                              const std::string& sessionToken) {
    Json reply = {{"user", wire::EncodeUserInfo(AuthCore::InfoOf(record))}, {"idToken", c.idToken}};
    if (!sessionToken.empty()) reply["session"] = sessionToken;
    return reply;
}

// The uid is switched before Recheck, so that the listeners are judged by the new identity. An
// unchanged uid returns early and keeps its ID token, so a caller that wants a new one for the
// same account has to rotate it itself, as SignedIn does. An empty uid leaves the connection
// without an ID token.
void BackendServer::SetIdentity(const ConnPtr& c, const std::string& uid) {
    if (c->uid == uid) return;
    c->uid = uid;
    auth_->RevokeIdToken(c->idToken);
    c->idToken = uid.empty() ? "" : auth_->IssueIdToken(uid);
    // Listeners of the old identity that the new one may not read end here.
    database_->Recheck(c->id);
}

void BackendServer::SignedIn(const ConnPtr& c, std::uint64_t id, const AccountRecord& record) {
    auto session = auth_->StartSession(record.uid, c->sessionHash);
    c->sessionHash = session.tokenHash;
    std::string previous = c->uid;
    SetIdentity(c, record.uid);
    // SetIdentity did nothing for an account already signed in here, so the ID token is renewed by
    // hand; the reply then carries a new session and a new ID token in both cases.
    if (previous == record.uid) {
        auth_->RevokeIdToken(c->idToken);
        c->idToken = auth_->IssueIdToken(record.uid);
    }
    SendOk(*c, id, UserReply(*c, record, session.token));
}

// The job runs on a worker thread and must not touch the connection; its result travels through
// `post` to the store thread, where `then` may. Only weak references are carried along, so a
// pending hash keeps neither the server's alive marker nor the connection from going away.
void BackendServer::OffThread(const ConnPtr& c, std::function<Json()> job,
                              std::function<void(const ConnPtr&, Json)> then) {
    c->busy = true;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<Connection> weak = c;
    auto post = outlet_.post;
    worker_->Run([this, alive, weak, post, job = std::move(job), then = std::move(then)]() mutable {
        Json result = job();
        post([this, alive, weak, then = std::move(then), result = std::move(result)] {
            if (alive.expired()) return;
            auto conn = weak.lock();
            // A finished check always reaches the core, so that it stops counting it as under way.
            if (!conn) {
                // The blank connection is marked closed, so a continuation that tests `closed`
                // stops before it starts a session or changes an account nobody is waiting for.
                conn = std::make_shared<Connection>();
                conn->closed = true;
            }
            try {
                then(conn, result);
            } catch (const std::exception& e) {
                Log::Error("backend server: account operation failed: {}", e.what());
            }
            conn->busy = false;
            Drain(conn);
        });
    });
}

void BackendServer::HandleAuth(const ConnPtr& c, std::uint64_t id, const std::string& op,
                               const Json& request) {
    static const std::set<std::string> kAuthOps = {"SignInAnonymously",
                                                   "SignInWithEmail",
                                                   "Resume",
                                                   "SignOut",
                                                   "Link",
                                                   "Reauthenticate",
                                                   "UpdatePassword",
                                                   "UpdateEmail",
                                                   "SendVerification",
                                                   "SendPasswordReset",
                                                   "Delete",
                                                   "Reload",
                                                   "GetIdToken"};
    if (!kAuthOps.count(op)) return SendFail(*c, id, "unknown request");
    if (op == "SignInAnonymously") {
        if (!c->uid.empty()) {
            // Asking again while already anonymous gives back the same account and takes nothing
            // from the address's allowance of creations. An account that has been linked is not
            // anonymous any more, so the request goes on to create a new one.
            auto current = auth_->Reload(c->uid);
            if (current.ok() && current.record->anonymous)
                return SendOk(*c, id, UserReply(*c, *current.record, ""));
        }
        if (!creations_.Take(c->address, settings_.clock()))
            return SendAuthFail(*c, id, AuthError::TooManyRequests);
        auto created = auth_->CreateAnonymous();
        if (!created.ok()) return SendAuthFail(*c, id, created.error);
        return SignedIn(c, id, *created.record);
    }
    if (op == "Resume") {
        std::string token = request.at("session").get<std::string>();
        std::string hash;
        auto record = auth_->ResumeSession(token, nullptr, &hash);
        if (!record) return SendAuthFail(*c, id, AuthError::InvalidUserToken);
        c->sessionHash = hash;
        SetIdentity(c, record->uid);
        return SendOk(*c, id, UserReply(*c, *record, ""));
    }
    if (op == "SignInWithEmail" || op == "Reauthenticate") {
        std::string email = request.at("email").get<std::string>();
        std::string password = request.at("password").get<std::string>();
        bool reauth = op == "Reauthenticate";
        if (reauth && c->uid.empty()) return SendAuthFail(*c, id, AuthError::NoSignedInUser);
        // Refused before the costly hash; an address without an account costs the same.
        auto& inFlight = checksInFlight_[c->address];
        if (inFlight >= settings_.authLimits.checksInFlight || !checks_.Take(c->address, settings_.clock())) {
            // The lookup above made a zero entry for a new address; it is erased on a refusal, so
            // the map does not grow with addresses that have no check under way.
            if (inFlight == 0) checksInFlight_.erase(c->address);
            return SendAuthFail(*c, id, AuthError::TooManyRequests);
        }
        AuthCore::PasswordCheck check;
        if (auto e = auth_->BeginPasswordCheck(email, password, check, c->address); e != AuthError::None) {
            if (inFlight == 0) checksInFlight_.erase(c->address);
            return SendAuthFail(*c, id, e);
        }
        // Counted from here until the continuation gives it back, found there by check.client
        // rather than through the connection, which may be gone by then.
        ++inFlight;
        std::string uid = c->uid;
        // The job holds its own copies of the check and the password, as this call has returned
        // when it runs. The raw core pointer holds because worker_ is the server's last member and
        // so is destroyed, and joined, before auth_.
        auto job = [core = auth_.get(), check, password]() mutable {
            return Json(core->VerifyPassword(check, std::move(password)));
        };
        auto then = [this, id, check, reauth, uid](const ConnPtr& conn, Json verified) {
            if (auto it = checksInFlight_.find(check.client);
                it != checksInFlight_.end() && --it->second <= 0)
                checksInFlight_.erase(it);
            if (reauth) {
                // The connection may have lost its account during the hash, for instance by a
                // Delete on another connection, so the core is told both the uid that asked and
                // whether it is still signed in here.
                auto e = auth_->FinishReauthenticate(check, verified.get<bool>(), uid, conn->uid == uid);
                if (e != AuthError::None) return SendAuthFail(*conn, id, e);
                return SendOk(*conn, id);
            }
            auto outcome = auth_->FinishSignIn(check, verified.get<bool>());
            // Charged before the `closed` test, so hanging up during the hash does not spare the
            // address the extra checks.
            if (outcome.accountUnderAttack)
                checks_.Charge(check.client, settings_.clock(), settings_.authLimits.backoffChecks);
            if (conn->closed) return;
            if (!outcome.ok()) return SendAuthFail(*conn, id, outcome.error);
            SignedIn(conn, id, *outcome.record);
        };
        return OffThread(c, std::move(job), std::move(then));
    }
    if (op == "SendPasswordReset") {
        std::string email = request.at("email").get<std::string>();
        if (auto e = auth_->CheckPasswordReset(email); e != AuthError::None) return SendAuthFail(*c, id, e);
        double now = settings_.clock();
        if (!resets_.Take(c->address, now)) return SendAuthFail(*c, id, AuthError::TooManyRequests);
        // Past its mails an e-mail address gets no more, with the same answer, so the answer tells
        // nothing of the address nor of who else asked.
        if (resetMails_.Take(AuthCore::NormalizeEmail(email), now)) auth_->SendPasswordReset(email);
        return SendOk(*c, id);
    }
    if (c->uid.empty()) return SendAuthFail(*c, id, AuthError::NoSignedInUser);
    // A copy, as SetIdentity rewrites c->uid: the loop in Delete would otherwise compare the
    // remaining connections with an empty uid once it had passed this one.
    std::string uid = c->uid;
    if (op == "SignOut") {
        auth_->SignOut(uid, c->sessionHash);
        c->sessionHash.clear();
        SetIdentity(c, "");
        return SendOk(*c, id);
    }
    if (op == "Link" || op == "UpdatePassword") {
        bool link = op == "Link";
        EmailCredential credential{link ? request.at("email").get<std::string>() : "",
                                   request.at("password").get<std::string>()};
        // A refusal here costs no hash. The Finish calls in the continuation can still refuse,
        // since the account may have changed meanwhile.
        auto e =
            link ? auth_->CheckLink(uid, credential) : auth_->CheckPasswordUpdate(uid, credential.password);
        if (e != AuthError::None) return SendAuthFail(*c, id, e);
        auto job = [core = auth_.get(), password = credential.password]() mutable {
            return Json(core->HashPassword(std::move(password)));
        };
        auto then = [this, id, uid, link, email = credential.email](const ConnPtr& conn, Json hash) {
            if (conn->closed) return;
            if (conn->uid != uid) return SendAuthFail(*conn, id, AuthError::NoSignedInUser);
            if (link) {
                auto outcome = auth_->FinishLink(uid, email, hash.get<std::string>());
                if (!outcome.ok()) return SendAuthFail(*conn, id, outcome.error);
                return SendOk(*conn, id, UserReply(*conn, *outcome.record, ""));
            }
            auto error = auth_->FinishPasswordUpdate(uid, hash.get<std::string>(), conn->sessionHash);
            if (error != AuthError::None) return SendAuthFail(*conn, id, error);
            SendOk(*conn, id);
        };
        return OffThread(c, std::move(job), std::move(then));
    }
    if (op == "UpdateEmail") {
        std::string email = request.at("email").get<std::string>();
        if (auto e = auth_->CheckEmailUpdate(uid, email); e != AuthError::None)
            return SendAuthFail(*c, id, e);
        auto outcome = auth_->UpdateEmail(uid, email);
        if (!outcome.ok()) return SendAuthFail(*c, id, outcome.error);
        return SendOk(*c, id, UserReply(*c, *outcome.record, ""));
    }
    if (op == "SendVerification") {
        auto e = auth_->SendVerification(uid);
        if (e != AuthError::None) return SendAuthFail(*c, id, e);
        return SendOk(*c, id);
    }
    if (op == "Delete") {
        if (auto e = auth_->CheckDelete(uid); e != AuthError::None) return SendAuthFail(*c, id, e);
        auth_->Delete(uid);
        // Every connection of the deleted account is nobody from now on, not only this one.
        for (auto& [other, conn] : connections_)
            if (conn->uid == uid) {
                conn->sessionHash.clear();
                SetIdentity(conn, "");
            }
        return SendOk(*c, id);
    }
    if (op == "Reload") {
        auto outcome = auth_->Reload(uid);
        if (!outcome.ok()) {
            auth_->EndSession(c->sessionHash);
            c->sessionHash.clear();
            SetIdentity(c, "");
            return SendAuthFail(*c, id, outcome.error);
        }
        return SendOk(*c, id, UserReply(*c, *outcome.record, ""));
    }
    if (op == "GetIdToken") {
        // An expired or revoked token no longer names a uid, so it is replaced even without
        // forceRefresh; otherwise a valid one is returned unchanged.
        if (request.value("forceRefresh", false) || !auth_->IdTokenUid(c->idToken)) {
            auth_->RevokeIdToken(c->idToken);
            c->idToken = auth_->IssueIdToken(uid);
        }
        return SendOk(*c, id, c->idToken);
    }
}

}  // namespace platform::backend
