/*
 * Keeps an account signed in and proves who it is. Sessions live in the account store under their
 * token's hash; ID tokens live in this process's registry and are published to the store for the
 * other processes. Revocations reach the registry before the store, so a token ends here even when
 * the store throws. Store exceptions are caught and logged, except in StartSession, which lets
 * them reach its caller.
 */
#include "platform/backend/AuthCore.h"

#include "platform/backend/JsonTree.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
using engine::Log;

// --- sessions and ID tokens ----------------------------------------------------------------------

AuthCore::Session AuthCore::StartSession(const std::string& uid, const std::string& replacedHash) {
    // Needs an open store. The plain token leaves only in the returned Session; the store gets the
    // hash.
    Session session;
    session.token = secrets::RandomHex(32);
    session.tokenHash = secrets::TokenHash(session.token);
    if (!replacedHash.empty()) store_->DeleteSession(replacedHash);
    store_->AddSession(session.tokenHash, uid, Now());
    return session;
}

// A missing store or an empty hash makes this a no-op. A store failure is logged instead of
// thrown, so SignOut still goes on to revoke the ID tokens.
void AuthCore::EndSession(const std::string& tokenHash) {
    try {
        if (store_ && !tokenHash.empty()) store_->DeleteSession(tokenHash);
    } catch (const std::exception& e) {
        Log::Error("backend: session removal failed: {}", e.what());
    }
}

void AuthCore::SignOut(const std::string& uid, const std::string& tokenHash) {
    EndSession(tokenHash);
    RevokeAccountTokens(uid);
}

void AuthCore::RevokeAccountTokens(const std::string& uid) {
    // Stands outside the try and comes first: the local tokens end whether or not the store is
    // open or the publishing works.
    idTokens_->RevokeAccount(uid);
    try {
        if (store_) store_->PublishAccountRevoked(uid);
    } catch (const std::exception& e) {
        Log::Error("backend: the account's ID tokens could not be revoked in the shared store: {}", e.what());
    }
}

std::optional<AccountRecord> AuthCore::ResumeSession(const std::string& token, const std::string* expectedUid,
                                                     std::string* tokenHash) {
    if (!store_ || token.empty()) return std::nullopt;
    std::string hash = secrets::TokenHash(token);
    try {
        auto owner = store_->SessionUid(hash);
        // A null `expectedUid` accepts whichever account owns the session. A mismatch looks to the
        // caller just like an unknown token.
        if (!owner || (expectedUid && !secrets::Equal(*owner, *expectedUid))) return std::nullopt;
        auto record = store_->FindByUid(*owner);
        // SetDisabled ends ID tokens but no sessions, so this check is what turns a disabled
        // account's session away.
        if (!record || record->disabled) return std::nullopt;
        // Written only on success; after a refusal the caller's string is as it was.
        if (tokenHash) *tokenHash = hash;
        return record;
    } catch (const std::exception& e) {
        Log::Error("backend: session restore failed: {}", e.what());
        return std::nullopt;
    }
}

std::string AuthCore::IssueIdToken(const std::string& uid) {
    // Shared before it is honoured here: see IdTokenRegistry::Issue.
    return idTokens_->Issue(uid, options_.idTokenLifetimeSeconds,
                            [&](const std::string& hash, std::int64_t expiresAt) {
                                // The callback returns nothing, so the registry cannot tell this
                                // early return from a publish that worked.
                                if (!store_) return;
                                try {
                                    store_->PublishIdToken(hash, uid, expiresAt, Now());
                                } catch (const std::exception& e) {
                                    // Honoured by this process only; the client asks again for a
                                    // token when another refuses it.
                                    Log::Error("backend: an ID token could not be shared with the other "
                                               "processes: {}", e.what());
                                }
                            });
}

std::optional<std::string> AuthCore::IdTokenUid(const std::string& token) const {
    return idTokens_->UidOf(token);
}

// Ends this one token; the account's others stay valid, unlike with RevokeAccountTokens.
void AuthCore::RevokeIdToken(const std::string& token) {
    if (token.empty()) return;
    idTokens_->Revoke(token);
    try {
        if (store_) store_->PublishIdTokenRevoked(secrets::TokenHash(token));
    } catch (const std::exception& e) {
        Log::Error("backend: an ID token could not be revoked in the shared store: {}", e.what());
    }
}

// --- mail and switches ---------------------------------------------------------------------------

bool AuthCore::WriteMail(const std::string& to, const std::string& kind, const std::string& subject,
                         const std::string& body) {
    engine::Paths::EnsureDirectory(options_.outboxDir);
    // The counter tells apart mails written within one second, the time those of different runs:
    // the first mail at 1700000000 is "1700000000-1-<kind>.json".
    std::string name = std::to_string(Now()) + "-" + std::to_string(++mailCounter_) + "-" + kind + ".json";
    Json mail = {{"to", to}, {"kind", kind}, {"subject", subject}, {"body", body}, {"createdAt", Now()}};
    bool ok = platform::engine::WritePrivateFileAtomically(options_.outboxDir / name, mail.dump(2));
    // The log names only the kind, which keeps the recipient and the body out of it.
    if (ok)
        Log::Info("backend: {} mail written to the outbox", kind);
    else
        Log::Warning("backend: the {} mail could not be written to the outbox", kind);
    return ok;
}

bool AuthCore::MarkEmailVerified(const std::string& email) {
    if (!store_) return false;
    try {
        auto record = store_->FindByEmail(NormalizeEmail(email));
        if (!record) return false;
        record->verified = true;
        // False here means the save failed, so a false result does not prove that the address has
        // no account.
        return store_->Save(*record);
    } catch (const std::exception& e) {
        Log::Error("backend: verification switch failed: {}", e.what());
        return false;
    }
}

bool AuthCore::SetDisabled(const std::string& email, bool disabled) {
    if (!store_) return false;
    try {
        auto record = store_->FindByEmail(NormalizeEmail(email));
        if (!record) return false;
        record->disabled = disabled;
        // The flag must be stored before the tokens go: after a failed save the account keeps both
        // its old state and its tokens.
        if (!store_->Save(*record)) return false;
        // A disabled account must not go on proving itself to the rooms with the tokens it holds.
        if (disabled) RevokeAccountTokens(record->uid);
        // Also reached when publishing the revocation failed, since RevokeAccountTokens only logs
        // that.
        return true;
    } catch (const std::exception& e) {
        Log::Error("backend: account switch failed: {}", e.what());
        return false;
    }
}

}  // namespace platform::backend
