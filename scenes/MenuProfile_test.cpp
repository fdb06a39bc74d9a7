#include "scenes/MenuProfile.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/NickNameView.h"
#include "menus/profile/ProfileViews.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IProfileView.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);

// The menu after a guest's sign-in, the developer panel (where built) put away.
struct Menu {
    Menu() {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
        if (world.FindAny("DevToggle")) world.TapOn("DevToggle");
    }
    AvatarView* Profile() { return world.FindObjectOfType<AvatarView>(true); }
    std::string Title() {
        auto* title = world.FindAny("TopTitleCenter");
        return title ? title->GetComponent<platform::ui::Label>()->text() : std::string();
    }
    void Shot(const char* name) {
        world.RunFor(0.5f);
        world.Render();
        world.SaveArtifact(name);
    }
    AppTestWorld world;
};

TEST(MenuProfileTest, TheHomeAvatarOpensTheOwnProfileAndItsThreePickers) {
    Menu m;
    auto& w = m.world;
    w.TapOn("CharacterAvatar");
    ASSERT_NE(m.Profile(), nullptr);
    ASSERT_TRUE(m.Profile()->shown());
    EXPECT_TRUE(m.Profile()->isYourData);
    EXPECT_EQ(m.Title(), "PERFIL");
    m.Shot("menus/profile_own.png");
    EXPECT_GT(w.Share(w.PixelRect("ProfileBox"), AppTestWorld::Near(kCream), 8), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("ProfileStats"), AppTestWorld::Near(kPanel), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("ProfileRename"), AppTestWorld::Near(kGold), 8), 0.4);
    EXPECT_GT(w.Share(w.PixelRect("ProfileColour"), AppTestWorld::Near(kBlue), 8), 0.4);
    EXPECT_TRUE(w.HasText("StatTime"));
    EXPECT_TRUE(w.HasText("ProfileName"));

    const struct {
        const char* button;
        const char* shot;
        const char* cell;
        Color cellColour;
        double share;
        const char* title;
    } pickers[] = {
        {"ProfileAvatar", "menus/profile_frames.png", "FrameCell1", kBlue, 0.1, "QUADROS"},
        {"ProfileColour", "menus/profile_colours.png", "ColourCell5", kPanel, 0.3, ""},
        {"ProfileBadge", "menus/profile_badges.png", "BadgeCell0", kPanel, 0.3, "Medalhas"},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.shot);
        w.TapOn(p.button);
        m.Shot(p.shot);
        ASSERT_NE(w.FindAny(p.cell), nullptr);
        EXPECT_GT(w.Share(w.PixelRect(p.cell), AppTestWorld::Near(p.cellColour), 8), p.share);
        EXPECT_TRUE(w.HasText(p.cell)) << "the cell's picture or name drew";
        if (*p.title) {
            EXPECT_EQ(m.Title(), p.title);
        }
        w.Back();
        w.RunFor(0.5f);
        EXPECT_EQ(w.FindAny(p.cell), nullptr) << "closed";
        EXPECT_EQ(m.Title(), "PERFIL");
    }
    // The name button opens the rename panel over the profile.
    w.TapOn("ProfileRename");
    auto* rename = w.FindObjectOfType<ChangeNameView>(true);
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->shown());
    w.Back();
    w.RunFor(0.5f);
    EXPECT_FALSE(rename->shown());
    EXPECT_TRUE(m.Profile()->shown());
    // A colour chosen in the picker shows on the profile and stays in the record.
    w.TapOn("ProfileColour");
    w.TapOn("ColourCell5");
    EXPECT_EQ(VNTools::Profile()->User()->NickColorID, 5);
    w.Back();
    w.RunFor(0.5f);
    EXPECT_FALSE(m.Profile()->shown()) << "the back key closes the profile last";
    // The profile header's avatar opens it too.
    w.TapOn("PerfilAvatar");
    EXPECT_TRUE(m.Profile()->shown());
    EXPECT_TRUE(m.Profile()->isYourData);
}

TEST(MenuProfileTest, AnotherPlayersProfileReadFromTheDatabase) {
    Menu m;
    auto& w = m.world;
    User other;
    other.AccountUid = "RivalAccount7";
    other.NumberID = "55554444";
    other.NickName = "Rival";
    other.Level = 9;
    other.TrophyRoadData.Points = 2000;
    auto stored = platform::backend::Backend::Of(w).localDatabase().UpdateAs(
        platform::backend::Identity::Operator(), {}, {{"Players/RivalAccount7/User", other.ToJson()}});
    ASSERT_TRUE(w.RunUntil([&] { return stored.IsDone(); }, 5));
    auto* entry = VNTools::Get<IProfileView>();
    ASSERT_NE(entry, nullptr);
    entry->OpenProfile("RivalAccount7");
    ASSERT_TRUE(w.RunUntil([&] { return m.Profile()->shown(); }, 5));
    EXPECT_FALSE(m.Profile()->isYourData);
    m.Shot("menus/profile_other.png");
    EXPECT_GT(w.Share(w.PixelRect("ProfileBox"), AppTestWorld::Near(kCream), 8), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("ProfileReport"), AppTestWorld::Near(kRed), 8), 0.4);
    EXPECT_EQ(w.FindAny("ProfileRename"), nullptr);
    EXPECT_EQ(w.FindAny("ProfileColour"), nullptr);
    EXPECT_EQ(w.FindAny("ProfileTag")->GetComponent<platform::ui::Label>()->text(), "55554444");
}

}  // namespace
