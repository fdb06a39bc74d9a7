/*
 * Keeps the signed-in account and its session over a connection that can drop and come back. Each
 * time the link opens, RunSteps resumes the signed-out accounts in retired_ one by one so that
 * their queued writes can go out, ends their sessions, and then resumes the current account. After
 * that BecomeReady releases the calls parked by WhenReady. ready_ says the steps are done,
 * settled_ that the link's account is fixed, and linkUid_ which account that is. The session file
 * is rewritten as accounts change, so a restart continues from it.
 */
#include "platform/backend/RemoteAuth.h"

#include <algorithm>

#include "platform/backend/BackendProtocol.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;
using engine::Log;
using Outcome = BackendConnection::Outcome;
}  // namespace

std::shared_ptr<RemoteAuth> RemoteAuth::Create(DispatcherPtr dispatcher,
                                               std::shared_ptr<BackendConnection> connection,
                                               Options options) {
    std::shared_ptr<RemoteAuth> auth(
        new RemoteAuth(std::move(dispatcher), std::move(connection), std::move(options)));
    // Both calls use weak_from_this, which yields nothing until a shared_ptr owns the object, so
    // they cannot move into the constructor. The session is loaded before the hooks are set, so
    // that an opening link finds it.
    auth->RestoreSession();
    auth->Attach();
    return auth;
}

RemoteAuth::RemoteAuth(DispatcherPtr dispatcher, std::shared_ptr<BackendConnection> connection,
                       Options options)
    : AuthBase(std::move(dispatcher)), connection_(std::move(connection)), options_(std::move(options)) {
    sessionFile_ = options_.dataDir / "backend" / kSessionFile;
}

RemoteAuth::~RemoteAuth() {
    // The connection is shared and may outlive this object, so its hooks are taken off here.
    connection_->opened = nullptr;
    connection_->lost = nullptr;
}

void RemoteAuth::Attach() {
    // The hooks hold only a weak reference; a strong one would let the connection keep this object
    // alive.
    std::weak_ptr<Auth> weak = weak_from_this();
    connection_->opened = [weak] {
        if (auto self = std::static_pointer_cast<RemoteAuth>(weak.lock())) self->RunSteps();
    };
    connection_->lost = [weak] {
        auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
        if (!self) return;
        // All of this describes one link, so it goes back to its starting values. retired_,
        // current_ and token_ stay, because the next RunSteps presents them again.
        self->ready_ = false;
        self->settled_ = false;
        self->ending_ = false;
        self->changing_ = 0;
        self->linkUid_.clear();
        // The server forgets a link's ID token with the link.
        self->idToken_.clear();
        if (self->linkLost) self->linkLost();
        // An account request waiting for this link has no link to wait for any more.
        std::deque<Waiter> offline;
        auto& w = self->waiters_;
        for (auto it = w.begin(); it != w.end();) {
            if (it->failWhenOffline) {
                offline.push_back(std::move(*it));
                it = w.erase(it);
            } else {
                ++it;
            }
        }
        // Called only after the loop, from a separate list, because a callback may queue new
        // waiters and would disturb the iteration over waiters_.
        for (auto& waiter : offline) waiter.giveUp();
    };
}

// --- the persisted session ------------------------------------------------------------------------

void RemoteAuth::RestoreSession() {
    std::error_code ec;
    if (!fs::exists(sessionFile_, ec)) return;
    // An unreadable file becomes an empty text, which parses to a discarded value instead of
    // throwing. A session saved for another server is ignored as well.
    Json session = Json::parse(engine::ReadWholeFile(sessionFile_).value_or(""), nullptr, false);
    if (session.is_discarded() || !session.is_object() ||
        session.value("server", Json()) != options_.server) {
        Log::Warning("backend: no saved session for this server");
        return;
    }
    auto readSession = [](const Json& s) -> std::optional<Session> {
        if (!s.is_object() || !s.contains("uid") || !s["uid"].is_string() || !s.contains("token") ||
            !s["token"].is_string() || s["uid"].get<std::string>().empty() ||
            s["token"].get<std::string>().empty())
            return std::nullopt;
        return Session{s["uid"].get<std::string>(), s["token"].get<std::string>()};
    };
    // Entries that do not read as a session are skipped one by one, and the order of the others is
    // kept.
    if (auto it = session.find("retired"); it != session.end() && it->is_array())
        for (auto& r : *it)
            if (auto s = readSession(r)) retired_.push_back(std::move(*s));
    if (auto it = session.find("current"); it != session.end()) {
        auto s = readSession(*it);
        auto info =
            it->is_object() && it->contains("user") ? wire::DecodeUserInfo((*it)["user"]) : std::nullopt;
        // The account is taken over only when token and user info are both readable and name the
        // same uid. A null entry is what SaveSession writes when nobody is signed in, so it raises
        // no warning.
        if (s && info && info->uid == s->uid) {
            token_ = s->token;
            current_ = std::make_shared<AuthUser>(weak_from_this(), *info);
        } else if (!it->is_null()) {
            Log::Warning("backend: unreadable saved session ignored");
        }
    }
}

void RemoteAuth::SaveSession() {
    // The whole file is written each time. A failed write is only logged, and the state in memory
    // goes on unchanged.
    Json retired = Json::array();
    for (auto& r : retired_) retired.push_back({{"uid", r.uid}, {"token", r.token}});
    Json current;
    if (current_)
        current = {
            {"uid", current_->Uid()}, {"token", token_}, {"user", wire::EncodeUserInfo(current_->info())}};
    Json session = {{"server", options_.server}, {"current", current}, {"retired", retired}};
    if (!engine::WritePrivateFileAtomically(sessionFile_, session.dump()))
        Log::Warning("backend: the session could not be saved; the next start will ask for a sign-in");
}

// --- the link's sign-in steps ----------------------------------------------------------------------

// A new link first delivers what signed-out accounts left queued, each under its own session,
// then presents the current account's session.
void RemoteAuth::RunSteps() {
    // Until the steps end, WhenReady parks its callers instead of running them.
    ready_ = false;
    settled_ = false;
    std::weak_ptr<Auth> weak = weak_from_this();
    // Handles one retired account per pass. The next pass starts from the reply to SignOut, or
    // directly below when the session is refused.
    if (!retired_.empty()) {
        Session r = retired_.front();
        connection_->Send("Resume", {{"session", r.token}},
                          [weak, r](Outcome o, const Json&, const TaskFailure&) {
                              auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
                              // With a lost link the entry stays at the front of retired_, so the
                              // next link tries it again.
                              if (!self || o == Outcome::Lost) return;
                              if (o == Outcome::Ok) {
                                  // Settling can start the delivery of queued writes.
                                  // MaybeEndRetired then ends the session at once if there are
                                  // none; otherwise WritesDelivered asks again later.
                                  self->SettleAs(r.uid);
                                  return self->MaybeEndRetired();
                              }
                              Log::Warning(
                                  "backend: a signed-out account's session is no longer valid; its queued "
                                  "writes are dropped");
                              if (self->writesUndeliverable) self->writesUndeliverable(r.uid);
                              if (!self->retired_.empty() && self->retired_.front().uid == r.uid)
                                  self->retired_.pop_front();
                              self->SaveSession();
                              self->RunSteps();
                          });
        return;
    }
    if (!current_) {
        SettleAs("");
        return BecomeReady();
    }
    std::string uid = current_->Uid();
    connection_->Send("Resume", {{"session", token_}},
                      [weak, uid](Outcome o, const Json& value, const TaskFailure&) {
                          auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
                          if (!self || o == Outcome::Lost) return;
                          // The account may have changed while the reply was on its way, so the
                          // uid is compared with the one that was sent.
                          if (o == Outcome::Ok && self->current_ && self->current_->Uid() == uid) {
                              self->Adopt(value);
                              self->SettleAs(uid);
                          } else {
                              Log::Warning("backend: the saved session is no longer valid");
                              if (self->writesUndeliverable) self->writesUndeliverable(uid);
                              // The refused session is not kept for later. The link still becomes
                              // ready, now with nobody signed in, so waiting calls are not held
                              // up.
                              if (self->current_ && self->current_->Uid() == uid) self->LocalSignOut(false);
                              self->SettleAs("");
                          }
                          self->BecomeReady();
                      });
}

void RemoteAuth::BecomeReady() {
    ready_ = true;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) {
        // A callback may itself clear ready_. If the first of three does, the other two go back
        // into the queue with their old deadlines.
        if (!ready_) {
            waiters_.push_back(std::move(w));
            continue;
        }
        w.go();
    }
    if (ready_ && linkReady) linkReady();
}

void RemoteAuth::SettleAs(const std::string& uid) {
    linkUid_ = uid;
    // During an account change or a pending SignOut the uid is recorded, but linkSignedIn is not
    // called. An empty uid means nobody is signed in on the link.
    settled_ = changing_ == 0 && !ending_;
    if (settled_ && linkSignedIn) linkSignedIn(uid);
}

// A signed-out account whose writes have all been delivered: its session ends on the server.
void RemoteAuth::MaybeEndRetired() {
    if (!settled_ || ending_ || linkUid_.empty()) return;
    auto it = std::find_if(retired_.begin(), retired_.end(), [&](auto& r) { return r.uid == linkUid_; });
    if (it == retired_.end()) return;
    // While writes remain, the session must stay open, as they go out under this account.
    if (queuedWrites && queuedWrites(linkUid_) > 0) return;
    // Setting ending_ stops a second SignOut from being sent while this one is unanswered.
    ending_ = true;
    settled_ = false;
    std::weak_ptr<Auth> weak = weak_from_this();
    std::string uid = linkUid_;
    connection_->Send("SignOut", Json::object(), [weak, uid](Outcome o, const Json&, const TaskFailure&) {
        auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
        if (!self || o == Outcome::Lost) return;
        self->ending_ = false;
        auto& r = self->retired_;
        r.erase(std::remove_if(r.begin(), r.end(), [&](auto& s) { return s.uid == uid; }), r.end());
        self->SaveSession();
        self->SettleAs("");
        // If ready_ is unset, this SignOut was part of RunSteps and the next account is due.
        // Otherwise the account was retired on a ready link, and no steps need to run again.
        if (!self->ready_) self->RunSteps();
    });
}

void RemoteAuth::WritesDelivered() {
    MaybeEndRetired();
}

void RemoteAuth::LocalSignOut(bool keepSession) {
    if (!current_) return;
    // Must happen before the uid and token are cleared. A retired session lets the account's
    // queued writes still be delivered.
    if (keepSession && !token_.empty()) retired_.push_back({current_->Uid(), token_});
    current_.reset();
    token_.clear();
    idToken_.clear();
    SaveSession();
    NotifyState();
    NotifyToken();
}

void RemoteAuth::Adopt(const Json& reply) {
    // A reply without readable user info changes nothing at all.
    if (!reply.is_object()) return;
    auto info = wire::DecodeUserInfo(reply.value("user", Json()));
    if (!info) return;
    // For the same uid the existing AuthUser is updated in place, so its holders see the new info;
    // another uid gets a new object.
    bool changed = !current_ || current_->Uid() != info->uid;
    if (changed)
        current_ = std::make_shared<AuthUser>(weak_from_this(), *info);
    else
        SetInfo(*current_, *info);
    if (auto it = reply.find("session"); it != reply.end() && it->is_string())
        token_ = it->get<std::string>();
    bool newToken = false;
    // Losing the link clears idToken_, so the first token of a new link counts as new even if its
    // text is the same.
    if (auto it = reply.find("idToken"); it != reply.end() && it->is_string() && *it != idToken_) {
        idToken_ = it->get<std::string>();
        newToken = true;
    }
    SaveSession();
    if (changed) NotifyState();
    if (changed || newToken) NotifyToken();
}

// --- waiting for the link --------------------------------------------------------------------------

void RemoteAuth::WhenReady(std::function<void()> go, std::function<void()> giveUp, bool failWhenOffline) {
    // Either callback can run before this returns: go on a ready link, giveUp when failWhenOffline
    // is set and the connection is Waiting or Idle. Other callers are parked until BecomeReady or
    // their deadline.
    if (ready_) return go();
    auto state = connection_->state();
    if (failWhenOffline &&
        (state == BackendConnection::State::Waiting || state == BackendConnection::State::Idle))
        return giveUp();
    double now = connection_->now();
    waiters_.push_back(
        {now + options_.requestWaitSeconds, std::move(go), std::move(giveUp), failWhenOffline});
}

void RemoteAuth::Poll() {
    double now = connection_->now();
    // Deadlines take effect only when Poll runs. Each waiter leaves the queue before its giveUp,
    // so the callback may add new ones, and ready_ is read again every round.
    while (!waiters_.empty() && !ready_) {
        // Waiters are in deadline order: every one waits the same time.
        if (waiters_.front().deadline > now) break;
        auto w = std::move(waiters_.front());
        waiters_.pop_front();
        w.giveUp();
    }
}

}  // namespace platform::backend
