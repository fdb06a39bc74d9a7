/*
 * Drives the profile screens of a test menu by taps, keys and typed text, then checks pixels,
 * labels and the player's record. Each test builds its own Menu, which signs in a guest. One test
 * opens the pickers and the rename panel, one opens a second player's profile stored beforehand in
 * the local database, and one changes frame, colour and name and follows them to the menu's
 * header.
 */
#include "scenes/MenuProfile.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "menus/NickNameView.h"
#include "menus/profile/ProfileViews.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "playerdata/records/Currencies.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IProfileView.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/seats/SeatCatalogue.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);

// The menu after a guest's sign-in.
struct Menu {
    // The four seconds let the loading screen fade out, so the first tap lands on the menu.
    Menu() {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
    }
    AvatarView* Profile() { return world.FindObjectOfType<AvatarView>(true); }
    std::string Title() {
        auto* title = world.FindAny("TopTitleCenter");
        return title ? title->GetComponent<platform::ui::Label>()->text() : std::string();
    }
    // Runs half a second before drawing, so a panel that has just been opened has time to appear.
    // The pixel checks that follow read this frame.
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

    // Each row opens a picker from its button and names one cell to check: more than `share` of
    // that cell must be near `cellColour`. An empty `title` skips the title check, as for the
    // colour picker.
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
    // The cell's number is the colour id: ColourCell5 stores 5 in the record.
    w.TapOn("ColourCell5");
    EXPECT_EQ(VNTools::Profile()->User()->NickColorID, 5);
    // Choosing a colour has already closed the picker, so this single Back reaches the profile
    // itself.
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
    // Written under the operator's identity, not the guest's, as the record belongs to another
    // account. The write may finish on a later frame, so the test waits for it before opening the
    // profile, or the read might find nothing.
    auto stored = platform::backend::Backend::Of(w).localDatabase().UpdateAs(
        platform::backend::Identity::Operator(), {}, {{"Players/RivalAccount7/User", other.ToJson()}});
    ASSERT_TRUE(w.RunUntil([&] { return stored.IsDone(); }, 5));
    auto* entry = VNTools::Get<IProfileView>();
    ASSERT_NE(entry, nullptr);
    entry->OpenProfile("RivalAccount7");
    // The panel shows itself after the record has been read, so the test waits up to five seconds
    // instead of expecting it at once.
    ASSERT_TRUE(w.RunUntil([&] { return m.Profile()->shown(); }, 5));
    EXPECT_FALSE(m.Profile()->isYourData);
    m.Shot("menus/profile_other.png");
    EXPECT_GT(w.Share(w.PixelRect("ProfileBox"), AppTestWorld::Near(kCream), 8), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("ProfileReport"), AppTestWorld::Near(kRed), 8), 0.4);
    EXPECT_EQ(w.FindAny("ProfileRename"), nullptr);
    EXPECT_EQ(w.FindAny("ProfileColour"), nullptr);
    EXPECT_EQ(w.FindAny("ProfileTag")->GetComponent<platform::ui::Label>()->text(), "55554444");
}

// A tap on the field, what it holds selected and erased, then the typed text.
void Type(AppTestWorld& w, const char* field, const std::string& text) {
    w.TapOn(field);
    auto& keys = w.Service<platform::ui::InputService>();
    // Control+A then Backspace empties the field; without them the new text would join what was
    // there. A frame runs between press and release so that the field sees each key held.
    keys.KeyDown(platform::ui::Key::A, {.shift = false, .control = true});
    w.RunFrames(1);
    keys.KeyUp(platform::ui::Key::A);
    keys.KeyDown(platform::ui::Key::Backspace);
    w.RunFrames(1);
    keys.KeyUp(platform::ui::Key::Backspace);
    keys.TextInput(text);
    w.RunFrames(1);
}

// A missing object or label reads as an empty string, so the test reports a mismatch rather than
// dereferencing null.
std::string LabelText(AppTestWorld& w, const char* name) {
    auto* object = w.FindAny(name);
    auto* label = object ? object->GetComponentInChildren<platform::ui::Label>(true) : nullptr;
    return label ? label->text() : std::string();
}

// Only taps and typed text: a new guest picks his second frame, a nick colour and a new name; the
// records and the profile follow at once, the menu's profile header when the profile closes. The
// rename's price is the one outside step: beans credited after a first try refused for want of them.
TEST(MenuProfileTest, AvatarColourAndNameChangedThroughTheScreens) {
    Menu m;
    auto& w = m.world;
    auto* records = VNTools::Profile();
    ASSERT_NE(records, nullptr);
    auto* user = records->User();
    ASSERT_NE(user, nullptr);
    // The checks below mean something only if the guest starts on frame 1 and owns frame 2, which
    // is then chosen.
    ASSERT_EQ(static_cast<int>(user->AvatarID), 1);
    ASSERT_TRUE(records->GetAvatarAvailable(2)) << "a new player owns frames 1 and 2";
    auto* headerAvatar = w.FindAny("PerfilAvatar")->GetComponent<platform::ui::Image>();
    auto* headerName = w.FindAny("PerfilName")->GetComponent<platform::ui::Label>();
    const auto secondFrame = Varnel::Games::SeatCatalogue::Of(w).AvatarSprite(2);
    ASSERT_NE(secondFrame, nullptr);
    // The header must not already show the second frame, or the equality at the end would prove
    // nothing.
    ASSERT_NE(headerAvatar->sprite, secondFrame);
    const auto plainNick = headerName->gradient();

    w.TapOn("CharacterAvatar");
    ASSERT_TRUE(m.Profile()->shown());
    auto* profileName = w.FindAny("ProfileName")->GetComponent<platform::ui::Label>();
    w.TapOn("ProfileAvatar");
    w.RunFor(0.5f);
    w.TapOn("FrameCell2");
    w.RunFor(0.5f);
    EXPECT_EQ(static_cast<int>(user->AvatarID), 2);
    EXPECT_EQ(m.Profile()->_avatarImage.Get()->sprite, secondFrame);
    EXPECT_EQ(w.FindAny("FrameCell2"), nullptr) << "the picker closed on the choice";

    // Taken after the frame change, so the difference below comes from the nick colour alone.
    const auto profileNick = profileName->gradient();
    w.TapOn("ProfileColour");
    w.RunFor(0.5f);
    w.TapOn("ColourCell3");
    w.RunFor(0.5f);
    EXPECT_EQ(user->NickColorID, 3);
    EXPECT_EQ(w.FindAny("ColourCell3"), nullptr) << "the picker closed on the choice";
    EXPECT_NE(profileName->gradient(), profileNick);
    ASSERT_TRUE(m.Profile()->shown());

    const std::string before = user->NickName;
    // The accented letters take two bytes each in UTF-8, so these 10 characters are 12 bytes; the
    // name must come through the field unchanged.
    const std::string name = "Zé Ninguém";
    w.TapOn("ProfileRename");
    auto* rename = w.FindObjectOfType<ChangeNameView>(true);
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->shown());
    EXPECT_EQ(LabelText(w, "RenamePrice"), "50");
    Type(w, "RenameField", name);
    w.TapOn("RenameChange");
    // The first-run prompt has a toast of the same name: read the rename panel's own.
    EXPECT_EQ(rename->toastView.Get()->_DescText.Get()->text(), "Sem feijões suficientes");
    // A refused rename leaves the record alone and the panel open with the typed text in it, so
    // the second tap needs no new typing.
    EXPECT_EQ(user->NickName, before);
    EXPECT_TRUE(rename->shown());

    // The guest has no beans at the start: 0 + 60 - 50 leaves the 10 checked below.
    records->Currencies()->SetValue(CurrenciesEnum::Beans, 60, CurrencyAction::add, true);
    w.RunFor(0.5f);
    w.TapOn("RenameChange");
    w.RunFor(0.5f);
    EXPECT_FALSE(rename->shown());
    EXPECT_EQ(user->NickName, name);
    EXPECT_EQ(records->Currencies()->GetValue(CurrenciesEnum::Beans), 10);
    EXPECT_EQ(profileName->text(), name);
    ASSERT_TRUE(m.Profile()->shown());

    w.Back();
    w.RunFor(0.5f);
    EXPECT_FALSE(m.Profile()->shown());
    // Read once the profile has closed, which is when the header takes over the new frame, name
    // and colour.
    EXPECT_EQ(headerAvatar->sprite, secondFrame);
    EXPECT_EQ(headerName->text(), name);
    EXPECT_NE(headerName->gradient(), plainNick);
}

}  // namespace
