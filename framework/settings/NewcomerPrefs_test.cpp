/*
 * Stores an old player's profile, writes the newcomer's over it and checks each written key, plus
 * one device setting that must survive.
 */
#include "framework/settings/NewcomerPrefs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

TEST(NewcomerPrefs, WritesTheNewcomersProfileOverAnOldOne) {
    platform::engine::testing::TestWorld world;
    auto& prefs = world.prefs();
    prefs.SetString("AuxNickName", "Veterano");
    prefs.SetString("FacebookID", "123");
    prefs.SetInt("AvatarSelected", 9);
    prefs.SetInt("TutorialMineiro", 1);
    prefs.SetInt("TokensToReceive", 40);
    prefs.SetInt("GamePush", 1);
    NewcomerPrefs::Write(prefs);

    // Includes keys the old profile never had, so the write must create values as well as replace
    // them.
    const std::pair<const char*, int> ints[] = {
        {"CanChangeName", 1},   {"AvatarSelected", 1},        {"NickNameColor", 1},
        {"TutorialMineiro", 0}, {"TutorialPaulistaDirty", 0}, {"TutorialPaulistaClean", 0},
        {"TokensToReceive", 0},
    };
    for (auto& [key, value] : ints) {
        EXPECT_TRUE(prefs.HasKey(key)) << key;
        // The fallback of -1 matches none of the expected values, so a missing key cannot pass for
        // a stored 0.
        EXPECT_EQ(prefs.GetInt(key, -1), value) << key;
    }
    EXPECT_EQ(prefs.GetString("AuxNickName"), "Dirozezed");
    EXPECT_TRUE(prefs.HasKey("FacebookID"));
    // The fallback "x" shows that the empty text is really stored.
    EXPECT_EQ(prefs.GetString("FacebookID", "x"), "");
    EXPECT_EQ(prefs.GetInt("GamePush"), 1) << "the device's settings stay";
}

}  // namespace
