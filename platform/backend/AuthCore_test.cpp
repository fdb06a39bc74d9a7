/*
 * Runs AuthCore on an accounts file in a test world, with a clock the tests move by hand. The
 * tests check whose account a session or ID token names, when it ends, what readers of the shared
 * registry hear of it, and how wrong passwords count per client address and per account. Password
 * tests first give an anonymous account an address with FinishLink, then go through
 * BeginPasswordCheck, VerifyPassword and FinishSignIn in that order, as a host would.
 */
#include "platform/backend/AuthCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

// The core as a server uses it: many accounts at once, identities proven only by its own tokens.
struct AuthCoreTest : ::testing::Test {
    // `world` and `now` must stay declared above `core`: members are initialised in order, and
    // building the core's options reads `world` and hands out a clock that reads `now`.
    engine::testing::TestWorld world;
    std::int64_t now = 1'700'000'000;
    AuthCore core{[this] {
        AuthCoreOptions o;
        o.accountsFile = world.persistentDataPath() / "accounts.sqlite";
        o.outboxDir = world.persistentDataPath() / "outbox";
        o.nowSeconds = [this] { return now; };
        // The default hasher works at interactive strength, which would slow down every test that
        // hashes a password.
        o.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        return o;
    }()};

    // Uses EXPECT because gtest's ASSERT macros return void and do not compile in a function that
    // returns a value.
    AccountRecord Anonymous() {
        auto created = core.CreateAnonymous();
        EXPECT_TRUE(created.ok());
        return *created.record;
    }
};

TEST_F(AuthCoreTest, ASessionTokenResumesOnlyItsOwnAccount) {
    auto a = Anonymous();
    auto b = Anonymous();
    auto sa = core.StartSession(a.uid, "");
    auto sb = core.StartSession(b.uid, "");
    std::string hash;
    auto resumed = core.ResumeSession(sa.token, nullptr, &hash);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->uid, a.uid);
    EXPECT_EQ(hash, sa.tokenHash);
    // A token is not its hash, and naming another account does not borrow it.
    EXPECT_FALSE(core.ResumeSession(sa.tokenHash, nullptr, nullptr));
    EXPECT_FALSE(core.ResumeSession(sa.token, &b.uid, nullptr));
    // An empty token is refused before it is hashed or looked up.
    EXPECT_FALSE(core.ResumeSession("", nullptr, nullptr));
    core.EndSession(sa.tokenHash);
    EXPECT_FALSE(core.ResumeSession(sa.token, nullptr, nullptr));
    // Ending one account's session leaves the other's alone.
    EXPECT_TRUE(core.ResumeSession(sb.token, nullptr, nullptr));
}

TEST_F(AuthCoreTest, IdTokensNameTheirAccountUntilTheyExpireOrAreRevoked) {
    auto a = Anonymous();
    auto b = Anonymous();
    auto ta = core.IssueIdToken(a.uid);
    auto tb = core.IssueIdToken(b.uid);
    EXPECT_EQ(core.IdTokenUid(ta), a.uid);
    EXPECT_EQ(core.IdTokenUid(tb), b.uid);
    EXPECT_EQ(core.IdTokenUid("0123"), std::nullopt);
    core.RevokeIdToken(tb);
    EXPECT_EQ(core.IdTokenUid(tb), std::nullopt);
    // With the default lifetime of 3600 seconds the token still holds at second 3599 and is
    // refused at 3600: the expiry second itself is already too late.
    now += 3599;
    EXPECT_EQ(core.IdTokenUid(ta), a.uid);
    now += 1;
    EXPECT_EQ(core.IdTokenUid(ta), std::nullopt);
}

TEST_F(AuthCoreTest, TheSharedTokensFollowTheCoreFromAnotherThread) {
    auto a = Anonymous();
    auto b = Anonymous();
    // The same registry the core writes to, seen through a const pointer, so later issues and
    // revocations show here without asking the core.
    auto shared = core.idTokens();
    auto ta = core.IssueIdToken(a.uid);
    auto tb = core.IssueIdToken(b.uid);
    // The room server's threads check while the store thread goes on issuing.
    std::atomic<bool> wrong{false};
    // The main thread leaves `ta` alone while this runs, so every lookup must name its account
    // however the threads interleave. A miss sets an atomic flag, which is checked after the join.
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i)
            if (shared->UidOf(ta) != a.uid) wrong = true;
    });
    // Each turn issues and revokes a fresh token of the second account; `tb`, issued earlier for
    // the same account, must outlive all 200.
    for (int i = 0; i < 200; ++i) core.RevokeIdToken(core.IssueIdToken(b.uid));
    reader.join();
    EXPECT_FALSE(wrong);
    EXPECT_EQ(shared->UidOf(tb), b.uid);
    core.Delete(b.uid);  // a deleted account's tokens go with it
    EXPECT_EQ(shared->UidOf(tb), std::nullopt);
    EXPECT_EQ(shared->UidOf(ta), a.uid);
    // Moved only after the join: `now` is a plain integer, and writing it while the reader's
    // lookups consult the clock would be a data race.
    now += 3600;
    EXPECT_EQ(shared->UidOf(ta), std::nullopt);
}

TEST_F(AuthCoreTest, DisablingAnAccountRevokesItsIdTokens) {
    auto a = Anonymous();
    auto b = Anonymous();
    // SetDisabled finds accounts by e-mail address, so this one needs an address first. The second
    // account stays anonymous and shows that only the disabled one loses its tokens.
    ASSERT_EQ(core.CheckLink(a.uid, {"ana@example.com", "segredo1"}), AuthError::None);
    ASSERT_TRUE(core.FinishLink(a.uid, "ana@example.com", core.HashPassword("segredo1")).ok());
    auto ta = core.IssueIdToken(a.uid);
    auto tb = core.IssueIdToken(b.uid);
    ASSERT_TRUE(core.SetDisabled("ana@example.com", true));
    EXPECT_EQ(core.IdTokenUid(ta), std::nullopt);
    EXPECT_EQ(core.IdTokenUid(tb), b.uid);
}

TEST_F(AuthCoreTest, SignOutDisablingAndDeletionAreToldToTheRoomsOnce) {
    auto a = Anonymous();
    auto b = Anonymous();
    auto c = Anonymous();
    ASSERT_TRUE(core.FinishLink(c.uid, "c@example.com", core.HashPassword("segredo1")).ok());
    auto shared = core.idTokens();
    // RevokedSince moves the cursor past what it returns, so repeating the call with the same
    // cursor gives an empty list until another account is revoked.
    std::uint64_t cursor = 0;
    EXPECT_TRUE(shared->RevokedSince(cursor).empty());
    auto ta = core.IssueIdToken(a.uid);
    auto tb = core.IssueIdToken(b.uid);
    auto session = core.StartSession(a.uid, "");
    core.RevokeIdToken(tb);  // one token's end (a refresh, a closed link) is not the account's
    core.SignOut(a.uid, session.tokenHash);
    EXPECT_EQ(core.IdTokenUid(ta), std::nullopt);
    EXPECT_FALSE(core.ResumeSession(session.token, nullptr, nullptr));
    EXPECT_EQ(shared->RevokedSince(cursor), std::vector<std::string>{a.uid});
    EXPECT_TRUE(shared->RevokedSince(cursor).empty());
    // Each of these two calls adds one entry, in call order. The cursor has already passed the
    // sign-out, so it hears only these two.
    ASSERT_TRUE(core.SetDisabled("c@example.com", true));
    core.Delete(b.uid);
    std::uint64_t late = 0;  // a reader that starts now hears everything kept
    EXPECT_EQ(shared->RevokedSince(cursor), (std::vector<std::string>{c.uid, b.uid}));
    EXPECT_EQ(shared->RevokedSince(late), (std::vector<std::string>{a.uid, c.uid, b.uid}));
}

TEST_F(AuthCoreTest, WrongPasswordsAreLimitedPerAddressCountingChecksUnderWay) {
    auto a = Anonymous();
    ASSERT_EQ(core.CheckLink(a.uid, {"ana@example.com", "segredo1"}), AuthError::None);
    // Linked in mixed case, then tried in lower and upper case below: the spellings reach one
    // account and share one count.
    ASSERT_TRUE(core.FinishLink(a.uid, "Ana@Example.com", core.HashPassword("segredo1")).ok());

    // Five is the default `maxFailedAttempts`. All five checks begin before any finishes, and each
    // counts from its beginning, so a sixth is refused even with the right password.
    std::vector<AuthCore::PasswordCheck> underWay(5);
    for (auto& check : underWay)
        ASSERT_EQ(core.BeginPasswordCheck("ana@example.com", "errada", check), AuthError::None);
    AuthCore::PasswordCheck more;
    EXPECT_EQ(core.BeginPasswordCheck("ANA@example.com", "segredo1", more), AuthError::TooManyRequests);
    for (auto& check : underWay) {
        EXPECT_FALSE(core.VerifyPassword(check, "errada"));
        EXPECT_EQ(core.FinishSignIn(check, false).error, AuthError::WrongPassword);
    }
    // Finishing the checks as wrong gives none of the five attempts back.
    EXPECT_EQ(core.BeginPasswordCheck("ana@example.com", "segredo1", more), AuthError::TooManyRequests);
    // 900 seconds is the default failure window; after it a check may begin again.
    now += 900;
    ASSERT_EQ(core.BeginPasswordCheck("ana@example.com", "segredo1", more), AuthError::None);
    auto signedIn = core.FinishSignIn(more, core.VerifyPassword(more, "segredo1"));
    ASSERT_TRUE(signedIn.ok());
    EXPECT_EQ(signedIn.record->uid, a.uid);
}

TEST_F(AuthCoreTest, WrongPasswordsFromOneAddressDoNotLockTheOwnerOutElsewhere) {
    auto a = Anonymous();
    ASSERT_TRUE(core.FinishLink(a.uid, "ana@example.com", core.HashPassword("segredo1")).ok());
    // One whole sign-in from a given client address. A refused beginning returns its error at
    // once, without the costly verification.
    auto attempt = [&](const std::string& client, const std::string& password) {
        AuthCore::PasswordCheck check;
        if (auto e = core.BeginPasswordCheck("ana@example.com", password, check, client);
            e != AuthError::None)
            return AuthCore::Outcome{e, {}};
        return core.FinishSignIn(check, core.VerifyPassword(check, password));
    };
    // Five wrong guesses use up this client's limit, so its sixth try is refused although the
    // password is right.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("203.0.113.7", "errada").error, AuthError::WrongPassword);
    EXPECT_EQ(attempt("203.0.113.7", "segredo1").error, AuthError::TooManyRequests);
    // The stranger's guesses are his own: the owner's address still signs in.
    EXPECT_TRUE(attempt("198.51.100.2", "segredo1").ok());
    // An address without an account is counted the same way, per asking address.
    AuthCore::PasswordCheck check;
    // BeginPasswordCheck does not reveal that the account is missing; UserNotFound comes only from
    // FinishSignIn, after a verification has been paid for.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(core.BeginPasswordCheck("nobody@example.com", "x", check, "203.0.113.7"), AuthError::None);
        EXPECT_EQ(core.FinishSignIn(check, core.VerifyPassword(check, "x")).error, AuthError::UserNotFound);
    }
    EXPECT_EQ(core.BeginPasswordCheck("nobody@example.com", "x", check, "203.0.113.7"),
              AuthError::TooManyRequests);
}

TEST_F(AuthCoreTest, ManyAddressesGuessingOneAccountNeverRefuseItsRightPassword) {
    auto a = Anonymous();
    ASSERT_TRUE(core.FinishLink(a.uid, "ana@example.com", core.HashPassword("segredo1")).ok());
    const int backoff = core.options().accountBackoffFailures;
    bool underAttack = false;
    // Runs one guess past the back-off's number, 21 with the default of 20. Each comes from its
    // own client address, so none nears the limit of five and only the account's count grows.
    for (int i = 0; i <= backoff; ++i) {
        AuthCore::PasswordCheck check;
        ASSERT_EQ(core.BeginPasswordCheck("ana@example.com", "errada", check, "10.0.0." + std::to_string(i)),
                  AuthError::None);
        auto outcome = core.FinishSignIn(check, core.VerifyPassword(check, "errada"));
        EXPECT_EQ(outcome.error, AuthError::WrongPassword);
        // Past the back-off's count the server makes further wrong guesses cost their address more.
        EXPECT_EQ(outcome.accountUnderAttack, i == backoff) << i;
        underAttack = outcome.accountUnderAttack;
    }
    EXPECT_TRUE(underAttack);
    AuthCore::PasswordCheck check;
    // A client address that has made no guesses, so only the account's own count could stand in
    // its way, and that must not refuse a right password.
    ASSERT_EQ(core.BeginPasswordCheck("ana@example.com", "segredo1", check, "192.0.2.1"), AuthError::None);
    auto owner = core.FinishSignIn(check, core.VerifyPassword(check, "segredo1"));
    ASSERT_TRUE(owner.ok());
    EXPECT_FALSE(owner.accountUnderAttack);
    // Signing in clears the account's count of wrong passwords, so the next wrong one starts from
    // zero.
    EXPECT_EQ(owner.record->failedCount, 0);
}

}  // namespace
}  // namespace platform::backend
