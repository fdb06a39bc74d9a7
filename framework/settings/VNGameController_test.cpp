#include "framework/settings/VNGameController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/hub/VNTools.h"
#include "platform/engine/testing/TestWorld.h"

using platform::engine::testing::TestWorld;

namespace {

// The hub and its service; the world stays current while the fixture lives.
struct Hub {
    explicit Hub(TestWorld& world) : scope(world) {
        auto* go = world.CreateGameObject("VNTools");
        go->AddComponent<VNTools>();
        controller = go->AddComponent<VNGameController>();
    }
    platform::engine::World::Scope scope;
    VNGameController* controller;
};

}  // namespace

TEST(VNGameController, RegistersOnTheHub) {
    TestWorld world;
    Hub hub(world);
    EXPECT_EQ(VNTools::GameController(), hub.controller);
    world.DestroyImmediate(&hub.controller->gameObject());
    EXPECT_EQ(VNTools::GameController(), nullptr);
}

TEST(VNGameController, FreshInstallDefaults) {
    TestWorld world;
    Hub hub(world);
    auto& prefs = world.prefs();
    struct Volume {
        const char* key;
        float (VNGameController::*get)();
    };
    for (auto v : {Volume{"MusicVolume", &VNGameController::GetMusic},
                   Volume{"SoundVolume", &VNGameController::GetSound},
                   Volume{"VoiceVolume", &VNGameController::GetVoice}}) {
        SCOPED_TRACE(v.key);
        EXPECT_FALSE(prefs.HasKey(v.key));
        EXPECT_FLOAT_EQ((hub.controller->*v.get)(), 0.5f);
        EXPECT_FLOAT_EQ(prefs.GetFloat(v.key, -1), 0.5f);
    }
    EXPECT_TRUE(hub.controller->GetRoomInvite());
    EXPECT_EQ(prefs.GetInt("RoomInvite", -1), 1);
    EXPECT_FALSE(hub.controller->GetPush());
    EXPECT_FALSE(hub.controller->GetVibration());
    EXPECT_FALSE(prefs.HasKey("GamePush"));
    EXPECT_FALSE(prefs.HasKey("GameVibration"));
}

TEST(VNGameController, SettersRoundTrip) {
    TestWorld world;
    Hub hub(world);
    auto* c = hub.controller;
    c->SetMusic(0.25f);
    c->SetSound(0);
    c->SetVoice(1);
    EXPECT_FLOAT_EQ(c->GetMusic(), 0.25f);
    EXPECT_FLOAT_EQ(c->GetSound(), 0);
    EXPECT_FLOAT_EQ(c->GetVoice(), 1);

    for (bool on : {true, false}) {
        c->SetPush(on);
        c->SetVibration(on);
        c->SetRoomInvite(on);
        EXPECT_EQ(c->GetPush(), on);
        EXPECT_EQ(c->GetVibration(), on);
        EXPECT_EQ(c->GetRoomInvite(), on);
        EXPECT_EQ(world.prefs().GetInt("GamePush", -1), on ? 1 : 0);
        EXPECT_EQ(world.prefs().GetInt("RoomInvite", -1), on ? 1 : 0);
    }
}

// Anything but a stored 1 is off; a volume of another type is damaged and takes the default.
TEST(VNGameController, OddStoredValues) {
    TestWorld world;
    Hub hub(world);
    auto& prefs = world.prefs();
    prefs.SetInt("GamePush", 2);
    prefs.SetInt("GameVibration", -1);
    prefs.SetString("RoomInvite", "1");
    EXPECT_FALSE(hub.controller->GetPush());
    EXPECT_FALSE(hub.controller->GetVibration());
    EXPECT_FALSE(hub.controller->GetRoomInvite());

    prefs.SetString("MusicVolume", "loud");
    EXPECT_FLOAT_EQ(hub.controller->GetMusic(), 0.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume", -1), 0.5f);
    // Out of range is kept as stored; the audio sources clamp what they play.
    prefs.SetFloat("SoundVolume", 3);
    EXPECT_FLOAT_EQ(hub.controller->GetSound(), 3);
}

TEST(VNGameController, SettingsSurviveARestart) {
    auto dir = TestWorld::MakeTempDir();
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        hub.controller->SetVoice(0.8f);
        hub.controller->SetVibration(true);
    }
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        EXPECT_FLOAT_EQ(hub.controller->GetVoice(), 0.8f);
        EXPECT_TRUE(hub.controller->GetVibration());
    }
    std::filesystem::remove_all(dir);
}
