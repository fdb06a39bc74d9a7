/*
 * Presses the new-game button in a test world, with counting doubles for the scenes and the
 * sign-in, to check the reset at start, the lock against a second press and the retry after a
 * failure. A second test puts the user cache and the login on a hub object and checks that VNTools
 * finds them and that adding an account again replaces its entry.
 */
#include "playerdata/signin/LoginsController.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "playerdata/signin/VNUsers.h"
#include "playerdata/signin/testing/SignInTesting.h"

using platform::engine::testing::TestWorld;

namespace {

struct CountingSignIn : IAnonymousSignIn {
    int starts = 0;
    void SigninAnonymouslyAsync() override { ++starts; }
};

TEST(LoginsController, OnePressStartsOneSignInUntilAFailureClearsTheMark) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    // Open beforehand, so the 0 read later can come only from the controller's start.
    world.prefs().SetInt("CanSaveData", 1);
    auto scenes = std::make_shared<signin_testing::FakeScenes>();
    auto signIn = std::make_shared<CountingSignIn>();
    auto* object = world.CreateGameObject("Login");
    auto* button = world.CreateGameObject("NewGame", object)->AddComponent<platform::ui::Button>();
    auto* controller = object->AddComponent<LoginsController>();
    controller->_NewGameButton = button;
    controller->SetServices(scenes, signIn);
    // The controller starts in this frame. The button and services are set before it, because
    // Start attaches the click handler just once.
    world.RunFrames(1);
    // The fallback is 1, so a missing key would fail here too.
    EXPECT_EQ(world.prefs().GetInt("CanSaveData", 1), 0);
    EXPECT_EQ(world.prefs().GetString("AuxNickName", ""), "Dirozezed");

    button->onClick.Invoke();
    button->onClick.Invoke();
    EXPECT_EQ(signIn->starts, 1);
    EXPECT_EQ(scenes->fakeLoadings, 1);

    controller->OnExternalSignInErrors();
    EXPECT_EQ(scenes->fakeHides, 1);
    button->onClick.Invoke();
    EXPECT_EQ(signIn->starts, 2);
}

TEST(VNUsers, EmptyCacheFindsNobodyAndAnAccountIsHeldOnce) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("VNTools");
    hub->AddComponent<VNTools>();
    auto* users = hub->AddComponent<VNUsers>();
    auto* login = hub->AddComponent<VNLogin>();
    world.RunFrames(1);
    EXPECT_EQ(VNTools::Get<VNUsers>(), users);
    EXPECT_EQ(VNTools::Get<VNLogin>(), login);
    EXPECT_EQ(users->GetUser("a"), nullptr);
    User first;
    first.AccountUid = "a";
    first.NickName = "Ana";
    users->AddUser(first);
    // Same account, other nick: the later copy must win.
    first.NickName = "Ana Maria";
    users->AddUser(first);
    ASSERT_TRUE(users->UserExist("a"));
    EXPECT_EQ(users->GetUser("a")->NickName, "Ana Maria");
}

}  // namespace
