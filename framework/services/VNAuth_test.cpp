/*
 * Drives VNAuth through sign-in, registration and logout in a test world, with the backend service
 * answering and a hub, panels and scenes built by the fixture. Outcomes are read where they show:
 * the message panel, the toast, the preferences, the scene state and the number of record loads.
 * Requests end on later frames, so the tests wait with Until or Await before they check. Whether a
 * session exists before InitializeAuth decides the path taken, which is why each test calls it
 * itself or lets a sign-in do so.
 */
#include "framework/services/VNAuth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "framework/hub/ILogin.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNBackend.h"
#include "framework/services/VNDataBase.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

namespace {
using namespace platform;
using backend::Task;
using engine::testing::TestWorld;

// Takes the record loader's place. Its count tells how often AuthStateChanged accepted a new user,
// since VNAuth::LoadUser is what calls it.
class CountingLogin : public HubService<ILogin> {
  public:
    int loads = 0;
    void LoadUser() override { ++loads; }
};

// Declares the world ahead of the scope, so the scope ends while its world still exists. The raw
// pointers are to components that SetUp adds to that world's objects.
struct Fixture : ::testing::Test {
    TestWorld world;
    engine::World::Scope scope{world};
    VNAuth* auth = nullptr;
    VNScenes* scenes = nullptr;
    VNDataBase* db = nullptr;
    CountingLogin* login = nullptr;
    MessageView* message = nullptr;
    ui::Label* toast = nullptr;
    // Raised by OnRegisterAccountComplete, OnRegisterAccount and CheckLoginAccountView, in that
    // order.
    int completes = 0, registers = 0, checks = 0;

    void SetUp() override {
        // Empty scenes, so that the loads the flows ask for have something to open.
        for (int i = 0; i <= 2; ++i) world.scenes().Register(i, "S" + std::to_string(i), [](auto&) {});
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        auto* messages = hub->AddComponent<VNMessages>();
        scenes = hub->AddComponent<VNScenes>();
        db = hub->AddComponent<VNDataBase>();
        login = hub->AddComponent<CountingLogin>();
        auth = hub->AddComponent<VNAuth>();

        auto* panel = world.CreateGameObject("Message", hub);
        panel->AddComponent<ui::CanvasGroup>();
        message = panel->AddComponent<MessageView>();
        // The labels are wired by hand because the panel is built in code; Header() and Text()
        // read through them without a null test.
        message->_HeaderText = world.CreateGameObject("Header", panel)->AddComponent<ui::Label>();
        message->_DescText = world.CreateGameObject("Text", panel)->AddComponent<ui::Label>();
        messages->panel = message;
        auto* toastObject = world.CreateGameObject("Toast", hub);
        auto* toastView = toastObject->AddComponent<ToastView>();
        toast = world.CreateGameObject("ToastText", toastObject)->AddComponent<ui::Label>();
        toastView->_DescText = toast;
        messages->toast = toastView;

        auth->OnRegisterAccountComplete.Add([this] { ++completes; });
        auth->OnRegisterAccount.Add([this] { ++registers; });
        auth->CheckLoginAccountView.Add([this] { ++checks; });
        world.RunFrames(1);
    }
    backend::Auth& Service() { return backend::Backend::Of(world).auth(); }
    // Password checks run on the backend's worker thread, so a wait is bounded by real time: on a
    // loaded machine the stepped clock could pass any bound before the worker answers.
    bool Until(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame. The 30 seconds are spent in full just when it stays false.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            world.RunFrames(1);
            std::this_thread::yield();
        }
        return true;
    }
    template <class T>
    void Await(const Task<T>& task) {
        // A failed assertion leaves Await, not the test that called it: the failure is recorded
        // and the caller goes on.
        ASSERT_TRUE(Until([&] { return task.IsDone(); }));
        // One more frame gives continuations of the finished task the chance to run before the
        // test looks at their effects.
        world.RunFrames(1);
    }
    // Goes to the service directly, past VNAuth, so a session can exist before the listeners do.
    void SignInAnonymously() { Await(Service().SignInAnonymously()); }
    std::string Header() const { return message->_HeaderText->text(); }
    std::string Text() const { return message->_DescText->text(); }
};

using AuthFlow = Fixture;

// Current and remembered user are both absent, which counts as no change: the report ends in
// CheckNeedAsync, with preferences written, login opened and no records loaded.
TEST_F(AuthFlow, NobodySignedInAtStartResetsTheFirstRunPrefsAndOpensLogin) {
    auth->InitializeAuth();
    world.RunFrames(2);
    EXPECT_EQ(login->loads, 0);
    EXPECT_EQ(world.prefs().GetString("AuxNickName"), "Dirozezed");
    EXPECT_EQ(world.prefs().GetInt("NickNameColor"), 1);
    EXPECT_EQ(scenes->State, TrucoScene::LOGIN);
}

// userByAuth starts empty, so a session from before InitializeAuth still counts as a new user and
// loads the records once, without the newcomer preferences.
TEST_F(AuthFlow, APersistedSessionAndASignInGoToTheRecordLoad) {
    SignInAnonymously();
    auth->InitializeAuth();
    world.RunFrames(2);
    EXPECT_EQ(login->loads, 1) << "the user reported at start";
    EXPECT_FALSE(world.prefs().HasKey("AuxNickName"));

    // The same user reported again without a sign-out: the first-run path.
    auth->AuthStateChanged(*auth->auth);
    // Still 1, because the uid now equals the remembered one and LoadUser is not reached again.
    EXPECT_EQ(login->loads, 1);
    EXPECT_TRUE(world.prefs().HasKey("AuxNickName"));
}

TEST_F(AuthFlow, AnAnonymousSignInOnLoginLoadsTheRecords) {
    auth->InitializeAuth();
    world.RunFrames(2);
    auth->SigninAnonymouslyAsync();
    // SigninAnonymouslyAsync returns no task to wait for, so the record load, its last visible
    // effect, is awaited instead.
    ASSERT_TRUE(Until([&] { return login->loads == 1; }));
}

TEST_F(AuthFlow, AFailedAnonymousSignInStopsTheFakeLoadingAndOffersATry) {
    // A file where the backend's folder belongs: no account can be made.
    std::ofstream(world.persistentDataPath() / "backend") << "x";
    // Put to false so that the true expected below must come from HideFakeAnim in the failure
    // path.
    scenes->AnimFakeDone = false;
    int failures = 0;
    auth->OnSignInFailed.Add([&] { ++failures; });
    // InitializeAuth was not called before; the sign-in does it when auth is still null.
    auth->SigninAnonymouslyAsync();
    ASSERT_TRUE(Until([&] { return message->active; }));
    EXPECT_EQ(failures, 1) << "the sign-in choice may be pressed again";
    EXPECT_EQ(Header(), "ATENÇÃO");
    EXPECT_EQ(Text(), "Verifique sua conexão e tente novamente.");
    EXPECT_TRUE(scenes->AnimFakeDone);
    EXPECT_EQ(login->loads, 0);
}

TEST_F(AuthFlow, CancelAllLoadsLoginOnceWithoutTheFirstRunReset) {
    SignInAnonymously();
    auth->InitializeAuth();
    world.RunFrames(2);
    // Wipes the preferences, so the missing key further down speaks for CancelAll alone and not
    // for earlier steps.
    world.prefs().DeleteAll();
    // Moved off LOGIN by hand, otherwise the check for LOGIN would hold without any load.
    scenes->State = TrucoScene::MENU;
    auth->CancelAll();
    world.RunFrames(3);
    EXPECT_EQ(scenes->State, TrucoScene::LOGIN);
    EXPECT_FALSE(auth->loggedOut) << "consumed by the report";
    EXPECT_FALSE(world.prefs().HasKey("AuxNickName")) << "no first-run reset";
    EXPECT_EQ(Service().CurrentUser(), nullptr);
}

TEST_F(AuthFlow, EmailSignInFailureAndSuccess) {
    auth->InitializeAuth();
    world.RunFrames(2);
    SignInAnonymously();
    // Registration links the address to the anonymous user signed in just before. CancelAll then
    // signs that user out, so the e-mail sign-ins below start from nobody.
    Await(auth->RegisterNewAccount("ana@example.com", "segredo-forte"));
    auth->CancelAll();
    world.RunFrames(3);

    message->ShowMessage("Conectando", "", true);
    auth->SigninWithEmailAsync("ana@example.com", "errada-123");
    // The panel was opened with an empty text, so the first text to appear is the answer to the
    // wrong password.
    ASSERT_TRUE(Until([&] { return Text() != ""; }));
    EXPECT_EQ(Header(), "Conectando");
    EXPECT_EQ(Text(), "Falha ao conectar: A senha está incorreta.");

    // The earlier sessions have loaded records already; the success has to add exactly one to that
    // count.
    int before = login->loads;
    auth->SigninWithEmailAsync("ana@example.com", "segredo-forte");
    ASSERT_TRUE(Until([&] { return !message->active; })) << "the panel closes";
    ASSERT_TRUE(Until([&] { return login->loads == before + 1; }));
}

TEST_F(AuthFlow, AnEmailSignInRemembersOnlyTheAddressAndOnlyOnceItCompletes) {
    auth->InitializeAuth();
    world.RunFrames(2);
    SignInAnonymously();
    Await(auth->RegisterNewAccount("ana@example.com", "segredo-forte"));
    auth->CancelAll();
    world.RunFrames(3);
    // Registering stored the address too. Without this the key would be there whatever the
    // sign-ins did.
    world.prefs().DeleteKey("RememberLogin");
    int failures = 0;
    auth->OnSignInFailed.Add([&] { ++failures; });

    message->ShowMessage("Conectando", "", true);
    auth->SigninWithEmailAsync("ana@example.com", "errada-123");
    ASSERT_TRUE(Until([&] { return Text() != ""; }));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(world.prefs().HasKey("RememberLogin")) << "a refused sign-in is not remembered";

    auth->SigninWithEmailAsync("ana@example.com", "segredo-forte");
    ASSERT_TRUE(Until([&] { return world.prefs().HasKey("RememberLogin"); }));
    EXPECT_EQ(world.prefs().GetString("RememberLogin"), "ana@example.com");
    // Still the one from the wrong password: a completed sign-in does not raise OnSignInFailed.
    EXPECT_EQ(failures, 1);
    world.prefs().Save();
    // Looks at files directly in the data folder and does not go down into subfolders, after Save
    // has had the preferences written.
    for (const auto& entry : std::filesystem::directory_iterator(world.persistentDataPath())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The empty braces make the end iterator, so the whole file is read; binary mode keeps its
        // bytes unchanged for the search.
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content.find("segredo-forte"), std::string::npos) << entry.path();
    }
}

TEST_F(AuthFlow, RegistrationSucceedsOnceAndStoresNoPassword) {
    auth->InitializeAuth();
    SignInAnonymously();
    const std::string password = "uma-senha-secreta-42";
    Await(auth->RegisterNewAccount("bia@example.com", password));
    EXPECT_EQ(toast->text(), "Registrado com sucesso");
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(registers, 0) << "only while a registration popup waits";
    EXPECT_EQ(world.prefs().GetString("RememberLogin"), "bia@example.com");
    EXPECT_EQ(auth->ConnectedAccount(), ProviderID::email);
    // Registration does not wait for the verification mail, so some frames pass before the outbox
    // is examined.
    world.RunFrames(5);
    EXPECT_TRUE(std::filesystem::exists(world.persistentDataPath() / "outbox"));
    EXPECT_FALSE(std::filesystem::is_empty(world.persistentDataPath() / "outbox")) << "the verification mail";

    world.prefs().Save();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world.persistentDataPath())) {
        if (!entry.is_regular_file()) continue;
        auto relative = std::filesystem::relative(entry.path(), world.persistentDataPath());
        // The first part of the relative path is the top folder: "backend/x" gives "backend" and
        // is passed over, while the files in the outbox are searched.
        if (*relative.begin() == "backend") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content.find(password), std::string::npos) << relative;
    }
}

TEST_F(AuthFlow, RegistrationFailures) {
    auth->InitializeAuth();
    SignInAnonymously();
    // With the flag up, a success raises OnRegisterAccount as well as OnRegisterAccountComplete;
    // the test before this one shows the case with it down.
    db->popUpReggister = true;
    Await(auth->RegisterNewAccount("cai@example.com", "senha-boa-1"));
    EXPECT_EQ(registers, 1) << "with the popup waiting";
    auth->CancelAll();
    world.RunFrames(3);

    // A second anonymous user tries the address that the first one took, which makes the link
    // fail.
    SignInAnonymously();
    db->popUpReggister = true;
    auto again = auth->RegisterNewAccount("cai@example.com", "senha-boa-1");
    Await(again);
    EXPECT_TRUE(again.IsFailed());
    EXPECT_EQ(Header(), "Registrando Conta");
    EXPECT_EQ(Text(), "Conta já registrada") << "e-mail in use";
    // The failure lowers the flag, although it was raised again just before the attempt.
    EXPECT_FALSE(db->popUpReggister);
    EXPECT_EQ(completes, 1);
    // That failure carried one inner error, hence one event; the success earlier raised none.
    EXPECT_EQ(checks, 1);

    // The failed link leaves the session in place, so another attempt is possible. This error is
    // not among the codes for a registered account and gets its own text.
    Await(auth->RegisterNewAccount("dan@example.com", "123"));
    EXPECT_EQ(Text(), "A senha é fraca. Tente algo mais seguro.");
    EXPECT_EQ(completes, 1);

    auth->SignOut();
    world.RunFrames(2);
    // Opened first so that its closing can be seen: without a user, RegisterNewAccount closes the
    // panel and returns a task that has already failed.
    message->ShowMessage("Registrar Email", "Verificando dados.", true);
    auto none = auth->RegisterNewAccount("eva@example.com", "senha-boa-1");
    Await(none);
    EXPECT_TRUE(none.IsFailed());
    EXPECT_EQ(none.Failure().message, "Not signed in");
    EXPECT_FALSE(message->active) << "the panel closes";
}

TEST_F(AuthFlow, EveryInnerErrorRaisesTheAccountViewCheck) {
    // Built by hand, so the number of inner errors is known: three must give three events,
    // whatever their codes.
    backend::TaskFailure failure{"three", {{8, "a"}, {11, "b"}, {12, "c"}}};
    auto task = Task<void>::FromFailure(backend::Backend::Of(world).dispatcher(), failure);
    Await(task);
    EXPECT_FALSE(auth->LogTaskCompletion(task, "test"));
    EXPECT_EQ(checks, 3);
    auto cancelled = Task<void>::FromCancelled(backend::Backend::Of(world).dispatcher());
    Await(cancelled);
    // The task has not failed and is done, hence true. Callers that treat cancelling differently
    // have to test for it first, as the linking does.
    EXPECT_TRUE(auth->LogTaskCompletion(cancelled, "test")) << "a cancelled task has finished";
}

TEST_F(AuthFlow, ConnectedAccountTakesTheFirstKnownProvider) {
    // ProviderOf tests for google before apple, yet apple wins here because it stands first in the
    // list.
    EXPECT_EQ(VNAuth::ProviderOf({"apple", "google"}), ProviderID::apple);
    EXPECT_EQ(VNAuth::ProviderOf({"other", "google"}), ProviderID::google);
    EXPECT_EQ(VNAuth::ProviderOf({"email"}), ProviderID::email);
    EXPECT_EQ(VNAuth::ProviderOf({}), ProviderID::none);
    EXPECT_EQ(auth->ConnectedAccount(), ProviderID::none) << "nobody signed in";
}

TEST(AuthErrors, CheckErrorTexts) {
    EXPECT_EQ(VNBackend::CheckError(27), "InvalidActionCode");
    EXPECT_EQ(VNBackend::CheckError(-1), "Unimplemented.");
    EXPECT_EQ(VNBackend::CheckError(0), "None");
    // A code without a text of its own keeps its number in the message, here 99, so it can still
    // be told from others.
    EXPECT_EQ(VNBackend::CheckError(99), "Erro Desconhecido: 99\nTente novamente.");
}

}  // namespace
