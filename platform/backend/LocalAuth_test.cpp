/*
 * Drives the on-device accounts through a real backend built by BackendFixture, from anonymous
 * sign-in to linking, password checks, session restore and deletion. Tests start a task, let the
 * fixture's Await run it to its end, then look at the result, the current user, the listener
 * reports or the files under the data folder. Listener reports come with the frames, so the tests
 * run frames before they read them. Time is the fixture's `now`, which tests move by hand to step
 * past the login and failure windows. Tests of restarts open several fixtures over one folder.
 */
#include "platform/backend/LocalAuth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>

#include "platform/backend/testing/BackendTesting.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {
using testing::BackendFixture;

// Lets a test tell a refused attempt from a checked one: the real check still runs, but each call
// is counted first. The counter is mutable because Verify is const, and atomic because checks run
// on the worker thread while the test reads the count.
struct CountingHasher : PasswordHasher {
    CountingHasher() : PasswordHasher(Strength::Minimal) {}
    bool Verify(const std::string& hash, const std::string& password) const override {
        ++verifications;
        return PasswordHasher::Verify(hash, password);
    }
    mutable std::atomic<int> verifications{0};
};

// Binary mode keeps the bytes as they are, which matters because the SQLite file is searched with
// it too. A file that cannot be read gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture sits behind a pointer so that a test can replace it, and the accessors go through
// `f` at each call so that they follow a backend swapped in later.
struct AuthTest : ::testing::Test {
    std::unique_ptr<BackendFixture> f = std::make_unique<BackendFixture>();
    Auth& auth() { return f->backend->auth(); }
    LocalAuth& local() { return f->backend->localAuth(); }

    // The checks here are non-fatal, so the helper can return a value and still mark the test as
    // failed. The streamed message is evaluated only when the check fails, so Failure() is not
    // asked of a completed task.
    AuthUserPtr SignInAnonymously() {
        auto t = auth().SignInAnonymously();
        EXPECT_TRUE(f->Await(t));
        EXPECT_TRUE(t.IsCompleted()) << t.Failure().message;
        return t.Result();
    }
    // An anonymous account turned into an e-mail account.
    AuthUserPtr Register(const std::string& email, const std::string& password) {
        // Linking turns this very user into the e-mail account, so the object returned is the one
        // from the anonymous sign-in and stays signed in. Callers that want nobody signed in must
        // sign out themselves.
        auto user = SignInAnonymously();
        auto t = user->LinkWithEmailCredential(email, password);
        EXPECT_TRUE(f->Await(t));
        EXPECT_TRUE(t.IsCompleted()) << t.Failure().message;
        return user;
    }
    // Turns a task into one comparable number: 0 when it did not fail, which matches
    // AuthError::None in the case tables, otherwise the code of its single error. The -99 stands
    // for a failure without errors, so that it cannot pass for success.
    template <class T>
    int CodeOf(const Task<T>& task) {
        EXPECT_TRUE(f->Await(task));
        if (!task.IsFailed()) return 0;
        EXPECT_EQ(task.Failure().errors.size(), 1u);
        return task.Failure().errors.empty() ? -99 : task.Failure().errors[0].code;
    }
};

// Walks one account through its life and compares the whole report list at each stage, so a
// surplus report fails as surely as a missing one.
TEST_F(AuthTest, StateListenerReportsAtOnceThenOnlyOnIdentityChanges) {
    std::vector<std::string> reports;  // uid, or "-" for nobody
    auth().AddStateListener([&](Auth& sender) {
        EXPECT_EQ(&sender, &auth());
        EXPECT_EQ(sender.AppName(), LocalAuth::kAppName);
        auto u = sender.CurrentUser();
        reports.push_back(u ? u->Uid() : "-");
    });
    // Registration itself must not call the listener; the first report waits for a frame, even
    // with nobody signed in.
    EXPECT_TRUE(reports.empty());
    f->world.RunFrames(1);
    EXPECT_EQ(reports, (std::vector<std::string>{"-"}));

    auto user = SignInAnonymously();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Uid().size(), 28u);
    EXPECT_TRUE(user->IsAnonymous());
    EXPECT_TRUE(user->Email().empty());
    // No frame is run by hand here: the report has to have arrived by the time the Await inside
    // the helper returned.
    EXPECT_EQ(reports, (std::vector<std::string>{"-", user->Uid()}));

    // Same identity: signing in anonymously again, linking, reload, verification, token refresh.
    EXPECT_EQ(SignInAnonymously(), user);
    auto link = user->LinkWithEmailCredential("Ana@Example.com ", "segredo1");
    ASSERT_TRUE(f->Await(link));
    ASSERT_TRUE(link.IsCompleted()) << link.Failure().message;
    EXPECT_EQ(link.Result()->Uid(), user->Uid());
    EXPECT_FALSE(user->IsAnonymous());
    EXPECT_FALSE(user->IsEmailVerified());
    EXPECT_EQ(user->Email(), "ana@example.com");
    EXPECT_EQ(user->ProviderIds(), std::vector<std::string>{kEmailProviderId});
    // The outcomes of these three calls are not examined; what counts is that none of them adds a
    // state report. The extra frames afterwards give a late one time to show up.
    f->Await(user->SendEmailVerification());
    f->Await(user->Reload());
    f->Await(user->GetIdToken(true));
    f->world.RunFrames(3);
    EXPECT_EQ(reports.size(), 2u);

    // The current user is gone as soon as SignOut returns, while the listener hears of it in the
    // next frame.
    auth().SignOut();
    EXPECT_EQ(auth().CurrentUser(), nullptr);
    f->world.RunFrames(1);
    EXPECT_EQ(reports.back(), "-");

    auto back = auth().SignInWithEmailAndPassword("ana@example.com", "segredo1");
    ASSERT_TRUE(f->Await(back));
    ASSERT_TRUE(back.IsCompleted()) << back.Failure().message;
    f->world.RunFrames(1);
    EXPECT_EQ(reports, (std::vector<std::string>{"-", user->Uid(), "-", user->Uid()}));
}

TEST_F(AuthTest, StateListenerReportsOneIdentityOnceWhenChangesMeetInOneFrame) {
    // The listener shares ownership of the list because it stays registered until the fixture
    // goes, which is after the locals of this test are destroyed.
    auto reports = std::make_shared<std::vector<std::string>>();
    auto record = [reports](Auth& a) { reports->push_back(a.CurrentUser() ? a.CurrentUser()->Uid() : "-"); };
    auto first = SignInAnonymously();
    // Registered with a user signed in, then signed out before the first report went out.
    auth().AddStateListener(record);
    // The report shows the state at delivery, not at registration: the list holds a single "-" and
    // the first user's uid never appears in it.
    auth().SignOut();
    f->world.RunFrames(2);
    EXPECT_EQ(*reports, std::vector<std::string>{"-"});

    auto user = SignInAnonymously();
    f->world.RunFrames(1);
    ASSERT_EQ(*reports, (std::vector<std::string>{"-", user->Uid()}));
    // A sign-in under way when the sign-out happens: the new account is reported once, not twice.
    auto again = auth().SignInAnonymously();
    // The sign-out does not cancel the sign-in already started. Both changes fall before the next
    // report, so the list goes from the old uid straight to the new one with no "-" between them.
    auth().SignOut();
    ASSERT_TRUE(f->Await(again));
    f->world.RunFrames(2);
    ASSERT_TRUE(auth().CurrentUser());
    EXPECT_EQ(*reports, (std::vector<std::string>{"-", user->Uid(), auth().CurrentUser()->Uid()}));
}

TEST_F(AuthTest, AListenerMayRemoveItselfWhileItIsCalled) {
    auto calls = std::make_shared<std::vector<std::string>>();
    auto handles = std::make_shared<std::vector<ListenerHandle>>();
    // Registers one listener of each kind, in this order. The handles are filled in after
    // registration, which works because no listener is called before a frame runs.
    for (const char* kind : {"state", "token"}) {
        auto once = [calls, handles, name = std::string(kind)](Auth& a) {
            // Removes both listeners, the running one included. The state listener is called first
            // and thereby cancels the token listener before its turn, so "state" is the only entry
            // expected, even after a later sign-in.
            for (auto h : *handles) a.RemoveListener(h);
            calls->push_back(name);  // the captures are still there after the removal
        };
        handles->push_back(std::string(kind) == "state" ? auth().AddStateListener(once)
                                                        : auth().AddIdTokenListener(once));
    }
    f->world.RunFrames(1);
    SignInAnonymously();
    f->world.RunFrames(1);
    EXPECT_EQ(*calls, std::vector<std::string>{"state"});
}

TEST_F(AuthTest, TheWrongPasswordLimitCountsGuessesSentTogether) {
    auto user = Register("ivo@example.com", "senha123");
    // Guesses sent before any of them was answered count against the same limit as guesses sent
    // one by one: the right password behind them is not even checked.
    struct Case {
        const char* name;
        std::function<Task<void>(const std::string& password)> attempt;
    };
    // Re-authentication has to come first: it needs `user` signed in, and the sign-in case begins
    // with a sign-out. Both use the same address and so draw on the same count of wrong passwords.
    std::vector<Case> cases = {
        {"re-authentication",
         [&](const std::string& p) {
             return user->Reauthenticate({"ivo@example.com", p});
         }},
        {"sign-in",
         [&](const std::string& p) {
             auto t = auth().SignInWithEmailAndPassword("ivo@example.com", p);
             // Signing in yields a user and re-authentication yields nothing, so the result is
             // passed on through a void task to give both cases one signature.
             TaskSource<void> done(f->backend->dispatcher());
             t.ContinueWith([done](const Task<AuthUserPtr>& r) mutable {
                 r.IsFailed() ? done.Fail(r.Failure()) : done.Complete();
             });
             return done.task();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "sign-in") auth().SignOut();
        std::vector<Task<void>> guesses;
        // Nothing is awaited until all six attempts are started. The five wrong ones fill the
        // limit of 5 while still pending, so the sixth is refused with TooManyRequests although
        // its password is right.
        for (int i = 0; i < 5; ++i) guesses.push_back(c.attempt("errada" + std::to_string(i)));
        auto right = c.attempt("senha123");
        for (auto& g : guesses) EXPECT_EQ(CodeOf(g), static_cast<int>(AuthError::WrongPassword));
        EXPECT_EQ(CodeOf(right), static_cast<int>(AuthError::TooManyRequests));
        // One second more than the 900-second window, so the next case starts with a clean count
        // for the address.
        f->now += 901;
    }
    EXPECT_EQ(auth().CurrentUser(), nullptr);
}

// Each block stands for one run of the app: its fixture is destroyed at the closing brace, and the
// next one opens the same folder and finds only what was saved there.
TEST_F(AuthTest, SessionPersistsAcrossRestartsAndEndsWithSignOut) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    std::string uid;
    {
        BackendFixture first(dir);
        auto t = first.backend->auth().SignInAnonymously();
        ASSERT_TRUE(first.Await(t));
        uid = t.Result()->Uid();
    }
    // Returns what a freshly started app tells its first listener, which shows whether the session
    // was restored. The list is shared because the listener outlives this call.
    auto firstReport = [&](BackendFixture& app) {
        auto reports = std::make_shared<std::vector<std::string>>();
        app.backend->auth().AddStateListener(
            [reports](Auth& a) { reports->push_back(a.CurrentUser() ? a.CurrentUser()->Uid() : "-"); });
        app.world.RunFrames(2);
        return *reports;
    };
    {
        BackendFixture second(dir);
        EXPECT_EQ(firstReport(second), std::vector<std::string>{uid});
        // Only a hash of the session token is stored next to the accounts.
        Json session = Json::parse(ReadFile(dir / "backend" / "session.json"));
        std::string token = session["token"];
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(ReadFile(dir / "backend" / "accounts.sqlite").find(token), std::string::npos);
        // Signing out must end the saved session too, not just the one in memory; the third run
        // checks that by starting with nobody.
        second.backend->auth().SignOut();
    }
    {
        BackendFixture third(dir);
        EXPECT_EQ(firstReport(third), std::vector<std::string>{"-"});
    }
    {
        // A forged or damaged session file signs nobody in.
        std::ofstream(dir / "backend" / "session.json") << R"({"uid":")" << uid << R"(","token":"00"})";
        // The uid in the file is the real one and only the token is wrong, so knowing a uid is not
        // enough to be signed in. The temporary stream closes at the end of its statement, so the
        // text is on disk before the fixture starts.
        BackendFixture fourth(dir);
        EXPECT_EQ(firstReport(fourth), std::vector<std::string>{"-"});
        std::ofstream(dir / "backend" / "session.json") << "{not json";
        BackendFixture fifth(dir);
        EXPECT_EQ(firstReport(fifth), std::vector<std::string>{"-"});
    }
    std::filesystem::remove_all(dir);
}

// Does without the shared fixture, because the damage has to be in place before a backend opens
// the folder, and each case needs a folder of its own.
TEST(LocalAuthSession, ADamagedSessionFileIsSetAsideAndTheNextSignInSavesItsOwn) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // Covers text that breaks off, bytes that are not text at all, and a non-empty directory,
    // which can be neither read nor overwritten like a file.
    const Case cases[] = {
        {"cut", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << R"({"uid":"abc","tok)"; }},
        {"random bytes", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "\x01\xff\x13{"; }},
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = engine::testing::TestWorld::MakeTempDir();
        const auto file = dir / "backend" / "session.json";
        // No backend has run here yet, so the folder must be made first; opening an output stream
        // does not create missing parents.
        fs::create_directories(file.parent_path());
        c.damage(file);
        BackendFixture app(dir);
        EXPECT_EQ(app.backend->auth().CurrentUser(), nullptr);
        // Adds one for each matching name, so the check demands exactly one set-aside copy: none
        // would mean the damaged file was lost or left in place.
        int aside = 0;
        for (auto& entry : fs::directory_iterator(file.parent_path()))
            aside += entry.path().filename().string().starts_with("session.json.corrupt-");
        EXPECT_EQ(aside, 1) << "kept, not deleted";
        auto signIn = app.backend->auth().SignInAnonymously();
        ASSERT_TRUE(app.Await(signIn));
        ASSERT_TRUE(signIn.IsCompleted());
        // Parsing without exceptions turns unreadable or empty text into a discarded value, which
        // then fails the object check with its message instead of throwing.
        Json saved = Json::parse(ReadFile(file), nullptr, false);
        ASSERT_TRUE(saved.is_object()) << "the new session is saved in its place";
        EXPECT_EQ(saved.value("uid", ""), signIn.Result()->Uid());
        fs::remove_all(dir);
    }
}

TEST_F(AuthTest, SignInErrorCodes) {
    Register("bia@example.com", "senha123");
    auth().SignOut();
    // Disabling an unknown address must leave no mark behind: the registration right after it has
    // to succeed, and only the second call disables the account.
    local().SetDisabled("off@example.com", true);  // no such account: nothing happens
    Register("off@example.com", "senha123");
    auth().SignOut();
    ASSERT_TRUE(local().SetDisabled("off@example.com", true));
    struct Case {
        std::string email, password;
        AuthError code;
    };
    std::vector<Case> cases = {
        {"", "x", AuthError::MissingEmail},
        {"   ", "x", AuthError::MissingEmail},
        {"bia@example.com", "", AuthError::MissingPassword},
        {"not-an-address", "x", AuthError::InvalidEmail},
        {"a@b", "x", AuthError::InvalidEmail},
        {"a b@example.com", "x", AuthError::InvalidEmail},
        {"nobody@example.com", "senha123", AuthError::UserNotFound},
        {"bia@example.com", "senha124", AuthError::WrongPassword},
        {"off@example.com", "senha123", AuthError::UserDisabled},
        {"BIA@example.com", "senha123", AuthError::None},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.email + "/" + c.password);
        auto t = auth().SignInWithEmailAndPassword(c.email, c.password);
        EXPECT_EQ(CodeOf(t), static_cast<int>(c.code));
        if (t.IsFailed()) {
            EXPECT_EQ(t.Failure().message, AuthErrorText(static_cast<int>(c.code)));
        }
    }
    EXPECT_EQ(auth().CurrentUser()->Email(), "bia@example.com");
}

TEST_F(AuthTest, LinkErrorCodesAndUidKept) {
    Register("taken@example.com", "senha123");
    auth().SignOut();
    auto user = SignInAnonymously();
    std::string uid = user->Uid();
    struct Case {
        std::string email, password;
        AuthError code;
    };
    // The order matters: each row runs on the same user, so the rows before "123456" must fail and
    // leave it anonymous, and that success is what makes the last row fail as already linked. Five
    // characters are too few and six are enough. The accented password would pass if its ten bytes
    // were counted instead of its letters.
    std::vector<Case> cases = {
        {"", "senha123", AuthError::MissingEmail},
        {"x@", "senha123", AuthError::InvalidEmail},
        {"new@example.com", "", AuthError::MissingPassword},
        {"new@example.com", "12345", AuthError::WeakPassword},
        {"new@example.com", "ççççç", AuthError::WeakPassword},  // five letters in ten bytes
        {"taken@example.com", "senha123", AuthError::EmailAlreadyInUse},
        {"new@example.com", "123456", AuthError::None},
        {"other@example.com", "senha123", AuthError::ProviderAlreadyLinked},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.email + "/" + c.password);
        EXPECT_EQ(CodeOf(user->LinkWithEmailCredential(c.email, c.password)), static_cast<int>(c.code));
        // Checked after failures and after the successful link alike: neither may swap the account
        // for another.
        EXPECT_EQ(auth().CurrentUser()->Uid(), uid);
    }
    // An object of a user who is no longer signed in cannot be used.
    auth().SignOut();
    EXPECT_EQ(CodeOf(user->LinkWithEmailCredential("z@example.com", "senha123")),
              static_cast<int>(AuthError::NoSignedInUser));
    EXPECT_EQ(CodeOf(user->Reload()), static_cast<int>(AuthError::NoSignedInUser));
}

TEST_F(AuthTest, SensitiveChangesNeedARecentSignIn) {
    auto user = Register("cai@example.com", "senha123");
    // This second account is needed later as a foreign credential and as an address already taken.
    // Registering it while the first is signed in relies on the anonymous sign-in starting a new
    // account, since a user with an e-mail cannot be linked again.
    Register("dan@example.com", "senha123");
    auth().SignOut();
    // Starts the recent-login period at a known moment. The user object is replaced because the
    // earlier one belongs to a session that has ended.
    auto t = auth().SignInWithEmailAndPassword("cai@example.com", "senha123");
    ASSERT_TRUE(f->Await(t));
    user = t.Result();
    // One second past the 300 allowed. The three changes below are valid in themselves, so the age
    // of the sign-in is the only ground for refusing them.
    f->now += 301;
    EXPECT_EQ(CodeOf(user->UpdatePassword("novasenha")), static_cast<int>(AuthError::RequiresRecentLogin));
    EXPECT_EQ(CodeOf(user->UpdateEmail("cai2@example.com")),
              static_cast<int>(AuthError::RequiresRecentLogin));
    EXPECT_EQ(CodeOf(user->Delete()), static_cast<int>(AuthError::RequiresRecentLogin));

    EXPECT_EQ(CodeOf(user->Reauthenticate({"cai@example.com", "errada1"})),
              static_cast<int>(AuthError::WrongPassword));
    // The credential is correct, but for another account, so it must not renew this user's
    // sign-in.
    EXPECT_EQ(CodeOf(user->Reauthenticate({"dan@example.com", "senha123"})),
              static_cast<int>(AuthError::UserMismatch));
    // Renews the sign-in time without a new session, which is why the calls below get past the age
    // check and meet their own errors or succeed.
    EXPECT_EQ(CodeOf(user->Reauthenticate({"cai@example.com", "senha123"})), 0);

    EXPECT_EQ(CodeOf(user->UpdatePassword("abc")), static_cast<int>(AuthError::WeakPassword));
    EXPECT_EQ(CodeOf(user->UpdateEmail("dan@example.com")), static_cast<int>(AuthError::EmailAlreadyInUse));
    EXPECT_EQ(CodeOf(user->UpdatePassword("novasenha")), 0);
    // The switch works by address and not through this user object, so the object is reloaded
    // before its flag is read. Verification belongs to the address: changing the address clears it
    // again.
    ASSERT_TRUE(local().MarkEmailVerified("cai@example.com"));
    f->Await(user->Reload());
    EXPECT_TRUE(user->IsEmailVerified());
    EXPECT_EQ(CodeOf(user->UpdateEmail("cai2@example.com")), 0);
    EXPECT_EQ(user->Email(), "cai2@example.com");
    EXPECT_FALSE(user->IsEmailVerified());

    auth().SignOut();
    // Both changes must have reached the store: the new address is known, the old password no
    // longer fits it and the new one does.
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("cai2@example.com", "senha123")),
              static_cast<int>(AuthError::WrongPassword));
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("cai2@example.com", "novasenha")), 0);
}

TEST_F(AuthTest, WrongPasswordsCostOneCheckEachAndAreLimited) {
    auto hasher = std::make_shared<CountingHasher>();
    f.reset();
    f = std::make_unique<BackendFixture>();
    // Rebuild the backend with the counting hasher.
    BackendOptions options;
    options.hasher = hasher;
    // The clock is read through `f` at each call, so moving `f->now` later also moves the time
    // this backend sees.
    options.nowSeconds = [this] { return f->now; };
    // The fixture's pointer must be set to the new service, because the helpers and accessors of
    // this test reach the backend through it.
    f->backend = &f->world.SetService<Backend>(std::make_shared<Backend>(f->world, options));
    Register("eva@example.com", "senha123");
    auth().SignOut();

    // Starts the count afresh so that only the sign-ins below are measured.
    hasher->verifications = 0;
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("ghost@example.com", "senha123")),
              static_cast<int>(AuthError::UserNotFound));
    EXPECT_EQ(hasher->verifications, 1);  // an unknown address is checked like a known one
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("eva@example.com", "errada")),
              static_cast<int>(AuthError::WrongPassword));
    EXPECT_EQ(hasher->verifications, 2);

    // With the wrong password above, these four make five and fill the limit for this address. The
    // guess at the unknown address was counted under that address.
    for (int i = 0; i < 4; ++i) CodeOf(auth().SignInWithEmailAndPassword("eva@example.com", "errada"));
    int before = hasher->verifications;
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("eva@example.com", "senha123")),
              static_cast<int>(AuthError::TooManyRequests));
    // An unchanged count shows that the right password was refused before any hashing was spent on
    // it.
    EXPECT_EQ(hasher->verifications, before);
    f->now += 901;
    EXPECT_EQ(CodeOf(auth().SignInWithEmailAndPassword("eva@example.com", "senha123")), 0);
}

TEST_F(AuthTest, MailsGoToTheOutboxWithoutPasswordsAndNothingSecretIsLogged) {
    // Capturing starts before the registration, so whatever is logged while the password is
    // handled is searched as well.
    engine::LogCapture log;
    auto user = Register("fia@example.com", "Segredo!42");
    auto verify = user->SendEmailVerification();
    ASSERT_TRUE(f->Await(verify));
    ASSERT_TRUE(verify.IsCompleted());
    auto reset = auth().SendPasswordResetEmail("fia@example.com");
    auto unknown = auth().SendPasswordResetEmail("nobody@example.com");
    ASSERT_TRUE(f->Await(reset) && f->Await(unknown));
    EXPECT_TRUE(unknown.IsCompleted());  // tells nobody which addresses have accounts
    EXPECT_EQ(CodeOf(auth().SendPasswordResetEmail("")), static_cast<int>(AuthError::MissingEmail));

    std::vector<std::string> kinds;
    for (auto& entry : std::filesystem::directory_iterator(local().outboxDir())) {
        std::string text = ReadFile(entry.path());
        EXPECT_EQ(text.find("Segredo!42"), std::string::npos);
        Json mail = Json::parse(text);
        EXPECT_EQ(mail["to"], "fia@example.com");
        kinds.push_back(mail["kind"]);
    }
    // Directory iteration has no fixed order, so the kinds are sorted before they are compared.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"password_reset", "verification"}));

    auto token = user->GetIdToken();
    ASSERT_TRUE(f->Await(token));
    EXPECT_EQ(token.Result().size(), 64u);
    // Read last, once the mails and the token request are done, so their log lines are included in
    // the search.
    for (auto& [level, line] : log.Lines()) {
        EXPECT_EQ(line.find("Segredo!42"), std::string::npos) << line;
        EXPECT_EQ(line.find(token.Result()), std::string::npos) << line;
    }
}

TEST_F(AuthTest, DeletionSignsOutAndIdTokenListenerFollowsSessions) {
    std::vector<bool> tokenReports;
    auth().AddIdTokenListener([&](Auth& a) { tokenReports.push_back(a.CurrentUser() != nullptr); });
    auto user = SignInAnonymously();
    f->world.RunFrames(1);
    // Without a forced refresh, both calls get the token already issued, as its lifetime has not
    // run out; only the forced call must yield a different one.
    auto first = user->GetIdToken();
    auto same = user->GetIdToken();
    ASSERT_TRUE(f->Await(first) && f->Await(same));
    EXPECT_EQ(first.Result(), same.Result());
    auto fresh = user->GetIdToken(true);
    ASSERT_TRUE(f->Await(fresh));
    EXPECT_NE(fresh.Result(), first.Result());
    f->world.RunFrames(1);
    // The false is the first report with nobody signed in, the first true is the sign-in, and the
    // second true is the forced refresh. The two plain requests add nothing.
    EXPECT_EQ(tokenReports, (std::vector<bool>{false, true, true}));

    // This is far beyond the 300 seconds that would stop an e-mail account from being deleted.
    f->now += 10'000;  // anonymous accounts need no recent sign-in to go
    auto del = user->Delete();
    ASSERT_TRUE(f->Await(del));
    EXPECT_TRUE(del.IsCompleted()) << del.Failure().message;
    EXPECT_EQ(auth().CurrentUser(), nullptr);
    f->world.RunFrames(1);
    EXPECT_EQ(tokenReports.back(), false);
}

}  // namespace
}  // namespace platform::backend
