// The settings and the ban notice along a player's road, by the app's input only: pointer events,
// and the operator's tools writing a violation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "menus/ban/BanTexts.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/engine/Format.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
namespace fs = std::filesystem;
using scenes::testing::AppTestWorld;

// The folder carries everything that outlives the app: starting a second world on the same one is
// the test's restart.
std::unique_ptr<AppTestWorld> StartApp(const fs::path& dir) {
    auto world = std::make_unique<AppTestWorld>(AppTestWorld::Settings{.dataDir = dir});
    world->Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    return world;
}

// Searches the children as well, so the name may be a button's. A missing object and an empty
// label both give an empty string.
std::string Text(AppTestWorld& w, const std::string& name) {
    auto* object = w.FindAny(name);
    auto* label = object ? object->GetComponentInChildren<platform::ui::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// A press at the slider's left end, dragged past it.
void DragToTheStart(AppTestWorld& w, const std::string& slider) {
    auto r = w.PixelRect(slider);
    auto& input = w.Service<platform::ui::InputService>();
    const float y = r.y + r.height / 2;
    // Frames run between press, move and release so that each is handled as a separate step. With
    // the slider at x 100 the pointer goes down at 102 and ends at 40, and the value has to stop
    // at 0.
    input.PointerDown(0, {r.x + 2, y});
    w.RunFrames(1);
    input.PointerMove(0, {r.x - 60, y});
    w.RunFrames(1);
    input.PointerUp(0, {r.x - 60, y});
    w.RunFrames(1);
}

platform::engine::Color IconColour(AppTestWorld& w, const char* name) {
    return w.FindAny(name)->GetComponent<platform::ui::Image>()->color;
}

TEST(MenuSettingsRoad, MusicOffSurvivesARestartAndABanComesAndGoes) {
    const fs::path dir = fs::path(::testing::TempDir()) / "settings_road";
    // A folder left by an earlier run would bring back its account and settings, and the first
    // icon might already be the muted one.
    fs::remove_all(dir);
    // Kept outside the block, so the icon after the restart can be compared with the one before
    // it.
    platform::engine::Color audible;
    {
        // The block's end destroys this app before the next one opens the same folder.
        auto app = StartApp(dir);
        auto& w = *app;
        ASSERT_TRUE(w.SignInAsGuest());
        w.RunFor(2);
        w.TapOn("SettingsOpen");
        ASSERT_NE(w.FindAny("SettingsBox"), nullptr);
        audible = IconColour(w, "MusicIcon");
        DragToTheStart(w, "MusicSlider");
        EXPECT_FLOAT_EQ(VNTools::GameController()->GetMusic(), 0.0f);
        EXPECT_NE(IconColour(w, "MusicIcon"), audible) << "the muted icon";
        w.TapOn("SettingsClose");
        w.RunFor(1);
    }
    auto app = StartApp(dir);
    auto& w = *app;
    // No sign-in is made this time: the app must get to the menu with the account stored in the
    // folder.
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU, 60)) << "signed in again from the same folder";
    w.RunFor(2);
    w.TapOn("SettingsOpen");
    ASSERT_NE(w.FindAny("SettingsBox"), nullptr);
    EXPECT_FLOAT_EQ(VNTools::GameController()->GetMusic(), 0.0f);
    EXPECT_NE(IconColour(w, "MusicIcon"), audible);
    w.TapOn("SettingsClose");
    w.RunFor(1);

    // The operator's ban, started a second ago, for three seconds.
    const std::string uid = VNTools::Profile()->User()->AccountUid;
    // Written with the operator's identity, not the player's. Starting one second back, a
    // three-second ban has about two seconds left, so the checks on the banned button must follow
    // quickly.
    auto stored = platform::backend::Backend::Of(w).localDatabase().UpdateAs(
        platform::backend::Identity::Operator(), {},
        {{"Players/" + uid + "/Violations/v1",
          {{"ViolationID", "v1"},
           {"ViolationDateTime", IOnlineTime::Now().Ticks() - DateTime::kTicksPerSecond},
           {"ViolationDesc", "teste"},
           {"BanTime", 3}}}});
    ASSERT_TRUE(w.RunUntil([&] { return stored.IsDone() && w.FindAny("BannedButton"); }, 5));
    EXPECT_EQ(w.FindAny("HomePlay"), nullptr);
    EXPECT_EQ(Text(w, "BannedText"), BanTexts::kBanned);
    w.TapOn("BannedButton");
    // Only the beginning is compared, because the remaining time after it changes from run to run.
    EXPECT_EQ(Text(w, "ToastText").rfind("Você está banido. Tempo restante: ", 0), 0u)
        << Text(w, "ToastText");

    ASSERT_TRUE(w.RunUntil([&] { return w.FindAny("HomePlay") != nullptr; }, 5)) << "the ban is over";
    EXPECT_EQ(w.FindAny("BannedButton"), nullptr);
    // Leaves time for the ban's toast to go, since the check below reads whatever text the toast
    // holds.
    w.RunFor(3);
    w.TapOn("HomePlay");
    w.RunFrames(2);
    // No room server here: the quick match gets as far as looking for one.
    const std::string toast = Text(w, "ToastText");
    EXPECT_FALSE(toast.empty());
    EXPECT_EQ(toast.find("banido"), std::string::npos) << toast;
}

}  // namespace
