#include "platform/backend/RoomTokenKeeper.h"

#include <gtest/gtest.h>

#include "platform/backend/testing/BackendTesting.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/LoopbackHub.h"

namespace platform::backend {
namespace {

struct RoomTokenKeeperTest : ::testing::Test {
    testing::BackendFixture f;
    RoomTokenKeeper& keeper = f.world.Service<RoomTokenKeeper>();

    // What the room client's Hello would carry now.
    std::string Hello() {
        auto& provider = f.world.Service<rooms::Client>().settings().idToken;
        return provider ? provider() : "<no provider>";
    }
    void Frames(int n = 3) { f.world.RunFrames(n); }
    std::string TokenOf(const AuthUserPtr& user) {
        auto t = user->GetIdToken(false);
        EXPECT_TRUE(f.Await(t));
        return t.Result();
    }
};

TEST_F(RoomTokenKeeperTest, TheOnDeviceBackendsTokenIsNeverSent) {
    auto signIn = f.backend->auth().SignInAnonymously();
    ASSERT_TRUE(f.Await(signIn));
    Frames();
    EXPECT_EQ(Hello(), "");
    Frames();
    EXPECT_EQ(Hello(), "");
}

TEST_F(RoomTokenKeeperTest, AFollowedAuthsTokenGoesWithEveryHelloAndIsRenewedBeforeItsHour) {
    auto& auth = f.backend->auth();
    keeper.Follow(auth.shared_from_this());
    EXPECT_EQ(Hello(), "");  // nobody signed in
    auto signIn = auth.SignInAnonymously();
    ASSERT_TRUE(f.Await(signIn));
    Frames();
    auto first = TokenOf(signIn.Result());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Hello(), first);

    // Past the renewal age the Hello still carries the old token, and asks for a new one.
    f.world.RunFrames(static_cast<int>(RoomTokenKeeper::kRenewAfter * 60) + 60);
    EXPECT_EQ(Hello(), first);
    Frames();
    auto renewed = Hello();
    EXPECT_FALSE(renewed.empty());
    EXPECT_NE(renewed, first);
    EXPECT_EQ(renewed, TokenOf(auth.CurrentUser()));

    auth.SignOut();
    Frames();
    EXPECT_EQ(Hello(), "");
    // Another account's sign-in brings its own token, never the last one's.
    auto again = auth.SignInAnonymously();
    ASSERT_TRUE(f.Await(again));
    Frames();
    auto second = Hello();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, renewed);
}

TEST_F(RoomTokenKeeperTest, ARefusedTokenIsReplacedForTheNextAttempt) {
    auto& auth = f.backend->auth();
    keeper.Follow(auth.shared_from_this());
    auto signIn = auth.SignInAnonymously();
    ASSERT_TRUE(f.Await(signIn));
    Frames();
    std::string uid = signIn.Result()->Uid();
    std::string held = Hello();
    ASSERT_FALSE(held.empty());
    // A room server that no longer honours the token the keeper holds (its backend connection
    // ended), and knows only the next one the account gets.
    std::string honoured;
    rooms::ServerSettings settings;
    settings.appIds = {"app"};
    settings.proveIdentity = [&](const std::string& token) -> std::optional<std::string> {
        if (!honoured.empty() && token == honoured) return uid;
        return std::nullopt;
    };
    rooms::LoopbackHub hub(settings);
    auto& client = f.world.Service<rooms::Client>();
    client.setTransportFactory(hub.Factory());
    auto step = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 60 * 20 && !done(); ++i) {
            f.world.RunFrames(1);
            hub.Step();
        }
        return done();
    };
    ASSERT_TRUE(client.Connect(rooms::AppSettings{"app"}));
    ASSERT_TRUE(step([&] { return Hello() != held; }));
    honoured = Hello();
    ASSERT_TRUE(step([&] { return client.isConnectedAndReady(); }));
    EXPECT_EQ(honoured, TokenOf(auth.CurrentUser()));
}

}  // namespace
}  // namespace platform::backend
