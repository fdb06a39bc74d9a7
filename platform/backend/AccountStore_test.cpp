#include "platform/backend/AccountStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend/PgAccountStore.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/StoreFile.h"
#include "platform/backend/testing/OnEachStore.h"
#include "platform/backend/testing/PgServer.h"

namespace platform::backend {
namespace {

AccountRecord Account(const std::string& uid, const std::string& email = "") {
    AccountRecord r;
    r.uid = uid;
    r.email = email;
    r.anonymous = email.empty();
    r.passwordHash = email.empty() ? "" : "$argon2id$fake";
    r.createdAt = 1000;
    r.lastAuthAt = 1001;
    r.failedCount = 2;
    r.failedSince = 999;
    return r;
}

// Each case runs on both stores; `Open` gives another process's view of the same accounts.
class AccountStoreTest : public testing::OnEachStore {
  protected:
    std::unique_ptr<AccountStore> Open() {
        if (onPostgres()) return std::make_unique<PgAccountStore>(url());
        return std::make_unique<SqliteAccountStore>(dir() / "accounts.sqlite");
    }
};

TEST_P(AccountStoreTest, KeepsEachAccountWholeAndRefusesATakenUidOrAddress) {
    auto store = Open();
    ASSERT_TRUE(store->Insert(Account("u1", "ana@example.com")));
    // Anonymous accounts have no address, and there may be many.
    ASSERT_TRUE(store->Insert(Account("u2")));
    ASSERT_TRUE(store->Insert(Account("u3")));
    EXPECT_FALSE(store->Insert(Account("u1", "outra@example.com")));
    EXPECT_FALSE(store->Insert(Account("u4", "ana@example.com")));

    auto other = Open();
    auto found = other->FindByEmail("ana@example.com");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, "u1");
    EXPECT_FALSE(found->anonymous);
    EXPECT_EQ(found->passwordHash, "$argon2id$fake");
    EXPECT_EQ(found->createdAt, 1000);
    EXPECT_EQ(found->lastAuthAt, 1001);
    EXPECT_EQ(found->failedCount, 2);
    EXPECT_EQ(found->failedSince, 999);
    EXPECT_FALSE(other->FindByEmail(""));
    EXPECT_EQ(other->FindByUid("u2")->email, "");
    EXPECT_FALSE(other->FindByUid("nobody"));

    // Taking another account's address is refused and changes nothing.
    auto u2 = *other->FindByUid("u2");
    u2.email = "ana@example.com";
    EXPECT_FALSE(other->Save(u2));
    EXPECT_EQ(store->FindByUid("u2")->email, "");
    u2.email = "bia@example.com";
    u2.verified = true;
    u2.disabled = true;
    EXPECT_TRUE(other->Save(u2));
    auto saved = store->FindByEmail("bia@example.com");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->verified && saved->disabled);
}

TEST_P(AccountStoreTest, SessionsEndAloneWithTheirOthersOrWithTheAccount) {
    auto store = Open(), other = Open();
    ASSERT_TRUE(store->Insert(Account("u1")));
    ASSERT_TRUE(store->Insert(Account("u2")));
    store->AddSession("h1", "u1", 5);
    store->AddSession("h2", "u1", 6);
    store->AddSession("h3", "u1", 7);
    store->AddSession("h4", "u2", 8);
    EXPECT_EQ(other->SessionUid("h1"), "u1");
    EXPECT_EQ(other->SessionUid("h4"), "u2");
    EXPECT_FALSE(other->SessionUid("nope"));
    other->DeleteSession("h1");
    EXPECT_FALSE(store->SessionUid("h1"));
    other->DeleteOtherSessions("u1", "h2");
    EXPECT_EQ(store->SessionUid("h2"), "u1");
    EXPECT_FALSE(store->SessionUid("h3"));
    EXPECT_EQ(store->SessionUid("h4"), "u2");
    other->Delete("u1");
    EXPECT_FALSE(store->FindByUid("u1"));
    EXPECT_FALSE(store->SessionUid("h2"));
    EXPECT_EQ(store->SessionUid("h4"), "u2");
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountStoreTest, testing::EachStore(), testing::StoreName());

TEST(AccountStoreOpenTest, AnUnreachableDatabaseIsAClearErrorThatKeepsThePasswordSecret) {
    try {
        PgAccountStore store("postgresql://truco:s3cret-pw@127.0.0.1:1/records?connect_timeout=5");
        FAIL() << "opened";
    } catch (const StoreOpenError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.find("s3cret-pw"), std::string::npos) << what;
    }
}

// Two processes on one database that change different fields of one account, each from what it
// read before the other wrote: both changes stay (a new password is not undone by a wrong one
// counted elsewhere).
TEST(PgAccountStoreTest, TwoProcessesChangingDifferentFieldsOfOneAccountKeepBoth) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    PgAccountStore a(url, "process-a"), b(url, "process-b");
    ASSERT_TRUE(a.Insert(Account("u1", "ana@example.com")));
    auto onA = *a.FindByUid("u1");
    auto onB = *b.FindByUid("u1");
    onA.passwordHash = "$argon2id$new";
    onA.failedCount = 0;
    ASSERT_TRUE(a.Save(onA));
    onB.lastAuthAt = 2000;
    ASSERT_TRUE(b.Save(onB));
    auto stored = *a.FindByUid("u1");
    EXPECT_EQ(stored.passwordHash, "$argon2id$new");
    EXPECT_EQ(stored.failedCount, 0);
    EXPECT_EQ(stored.lastAuthAt, 2000);
    // A store that never read the record writes it whole.
    PgAccountStore c(url, "process-c");
    auto whole = Account("u1", "bia@example.com");
    ASSERT_TRUE(c.Save(whole));
    EXPECT_EQ(a.FindByUid("u1")->passwordHash, whole.passwordHash);
    EXPECT_EQ(a.FindByEmail("bia@example.com")->uid, "u1");
}

// --- ID tokens shared through the database -----------------------------------------------------

TEST(IdTokenRegistryTest, AReloadDropsTokensGoneFromTheStoreAndRevokesOnlyTheirSignedOutAccounts) {
    std::int64_t now = 100;
    IdTokenRegistry registry([&] { return now; });
    std::string kept = registry.Issue("keeps", 50);
    std::string gone = registry.Issue("gone", 50);
    std::string expiring = registry.Issue("expires", 10);
    std::string other = registry.Issue("partly", 50);
    std::string partly = registry.Issue("partly", 50);
    std::uint64_t mark = registry.Mark();
    std::string fresh = registry.Issue("fresh", 50);  // issued while the store was being read
    std::uint64_t cursor = 0;
    EXPECT_TRUE(registry.RevokedSince(cursor).empty());
    now = 120;

    std::map<std::string, IdTokenRegistry::Known> known;
    known[secrets::TokenHash(kept)] = {"keeps", 150};
    known[secrets::TokenHash(partly)] = {"partly", 150};
    known["h-remote"] = {"remote", 160};
    known["h-stale"] = {"stale", 110};
    registry.Reload(known, mark);

    EXPECT_EQ(registry.UidOf(kept), "keeps");
    EXPECT_EQ(registry.UidOf(fresh), "fresh");
    EXPECT_EQ(registry.UidOf(partly), "partly");
    EXPECT_FALSE(registry.UidOf(gone));
    EXPECT_FALSE(registry.UidOf(other));
    EXPECT_FALSE(registry.UidOf(expiring));
    // Only the account whose last live token went was signed out.
    EXPECT_EQ(registry.RevokedSince(cursor), std::vector<std::string>{"gone"});
}

// The feed reloads the shared tokens at its start and after every lost connection. One that takes
// its mark and reads the store while a token is being issued must not end that token: it is shared
// before it is honoured, so the read finds it or the mark is older than it.
TEST(IdTokenRegistryTest, AReloadWhileATokenIsIssuedKeepsIt) {
    IdTokenRegistry registry([] { return std::int64_t{100}; });
    std::map<std::string, IdTokenRegistry::Known> shared;
    std::uint64_t mark = 0;
    auto token = registry.Issue("u1", 50, [&](const std::string&, std::int64_t) {
        // The feed's mark and read happen before the token's row is written.
        mark = registry.Mark();
        registry.Reload(shared, mark);
    });
    registry.Reload(shared, mark);  // what the feed read, applied after the token was honoured
    EXPECT_EQ(registry.UidOf(token), "u1");
    std::uint64_t cursor = 0;
    EXPECT_TRUE(registry.RevokedSince(cursor).empty());
}

// Waits on the real clock, since the feed is another connection's thread: bounded and generous.
template <class Done>
bool Eventually(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(PgIdTokenFeedTest, EveryProcessHonoursTheTokensAnotherIssuedAndHearsTheirRevocation) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    // Process A issues; B only listens.
    PgAccountStore storeA(url, "process-a");
    auto registryA = std::make_shared<IdTokenRegistry>();
    std::string early = registryA->Issue("early", 3600);
    storeA.PublishIdToken(secrets::TokenHash(early), "early", registryA->Now() + 3600, registryA->Now());

    auto registryB = std::make_shared<IdTokenRegistry>();
    PgIdTokenFeed feedB(url, registryB, "process-b");
    // Issued before B listened: read from the table.
    ASSERT_TRUE(Eventually([&] { return registryB->UidOf(early).has_value(); }));
    EXPECT_EQ(registryB->UidOf(early), "early");

    std::string token = registryA->Issue("ana", 3600);
    std::string second = registryA->Issue("ana", 3600);
    for (auto& t : {token, second})
        storeA.PublishIdToken(secrets::TokenHash(t), "ana", registryA->Now() + 3600, registryA->Now());
    ASSERT_TRUE(Eventually([&] { return registryB->UidOf(second).has_value(); }));
    EXPECT_EQ(registryB->UidOf(token), "ana");

    // One token ends (its connection closed): gone there too, without signing the account out.
    std::uint64_t cursor = 0;
    registryA->Revoke(token);
    storeA.PublishIdTokenRevoked(secrets::TokenHash(token));
    ASSERT_TRUE(Eventually([&] { return !registryB->UidOf(token).has_value(); }));
    EXPECT_TRUE(registryB->RevokedSince(cursor).empty());

    // The account signs out on A: B revokes it, so its room connections close. A token that B
    // gave the account meanwhile (it signed in again there) outlives the late notification.
    std::string onB = registryB->Issue("ana", 3600);
    registryA->RevokeAccount("ana");
    storeA.PublishAccountRevoked("ana");
    std::vector<std::string> revoked;
    ASSERT_TRUE(Eventually([&] {
        for (auto& uid : registryB->RevokedSince(cursor)) revoked.push_back(uid);
        return !revoked.empty();
    }));
    EXPECT_EQ(revoked, std::vector<std::string>{"ana"});
    EXPECT_FALSE(registryB->UidOf(second));
    EXPECT_EQ(registryB->UidOf(onB), "ana");
    EXPECT_EQ(registryB->UidOf(early), "early");
}

}  // namespace
}  // namespace platform::backend
