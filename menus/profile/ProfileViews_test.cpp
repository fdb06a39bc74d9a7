/*
 * Exercises the profile, its three pickers and the ranking balloon through their entry points and
 * button events, on screens built by ProfileScreens::Build. The ProfileScreen fixture supplies a
 * signed-in player, a hub with message panel and toast, and a title bar that records calls.
 * Another player's record comes from the database, so such tests store it first and run frames
 * until loading() turns false; the own profile and the pickers are checked straight after the
 * call. Expected values that no test sets, such as the nick Ana, level 3, colour 2 and avatar 5,
 * come from the base fixture.
 */
#include "menus/profile/ProfileViews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/profile/ProfileRules.h"
#include "menus/profile/ProfileScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/RichText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {

namespace ui = platform::ui;
using platform::engine::GameObject;

// Stands in for the title bar and keeps every call in order, so a test can check the title,
// alignment and counters of a push and also that no extra push or pop took place.
struct FakeTopView : IMainTopView {
    struct Push {
        std::string title;
        HeaderAlign align;
        bool counters;
    };
    std::vector<Push> pushes;
    std::vector<bool> pops;
    void ShowPanel(const std::string& title, HeaderAlign align, bool counters) override {
        pushes.push_back({title, align, counters});
    }
    void HidePanel(bool counters) override { pops.push_back(counters); }
};

constexpr const char* kOther = "OtherAccount42";

// The signed-in player's records with the shipped catalogue, the hub's message panel and toast,
// and the profile screens as the menu builds them.
struct ProfileScreen : rewards_testing::RewardsFixture {
    // The hub services are registered before Build, so the screens can find the profile, the title
    // bar and the messages from the moment they are created. The single frame at the end lets the
    // new objects run once before a test touches them.
    ProfileScreen() : scope(world()) {
        Start();
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        hub->AddComponent<DefinitionsController>();
        VNTools::Register<VNProfileController>(profile.get());
        VNTools::Register<IMainTopView>(&top);
        auto* messages = hub->AddComponent<VNMessages>();
        auto* panel = world().CreateGameObject("Message", hub);
        panel->AddComponent<ui::CanvasGroup>();
        message = panel->AddComponent<MessageView>();
        message->_HeaderText = world().CreateGameObject("Header", panel)->AddComponent<ui::Label>();
        message->_DescText = world().CreateGameObject("Text", panel)->AddComponent<ui::Label>();
        messages->panel = message;
        auto* toastObject = world().CreateGameObject("Toast", hub);
        auto* toastView = toastObject->AddComponent<ToastView>();
        toast = world().CreateGameObject("ToastText", toastObject)->AddComponent<ui::Label>();
        toastView->_DescText = toast;
        messages->toast = toastView;
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        built = ProfileScreens::Build(world(), *canvas);
        backend.world.RunFrames(1);
    }
    // The hub was given a plain pointer to the member top. This body runs before the members are
    // destroyed, so the entry is gone before the pointer could dangle.
    ~ProfileScreen() { VNTools::Unregister<IMainTopView>(&top); }

    User& Own() { return *profile->User(); }
    // Another account's public record, stored as that player's own client would.
    void StoreOther(const User& other) {
        // The whole record is written under Players/OtherAccount42/User and awaited, so a profile
        // opened afterwards finds it in place.
        auto task = backend.UpdateAsOperator({{std::string("Players/") + kOther + "/User", other.ToJson()}});
        backend.Await(task);
    }
    void OpenOther(const std::string& uid = kOther) {
        // Opening only starts the read. The wait ends when loading() turns false, which covers
        // failures as well as a found record, and the 5 bounds it if the read never ends; two more
        // frames let the result reach the screen.
        built.entry->OpenProfile(uid);
        backend.world.RunUntil([&] { return !built.profile->loading(); }, 5);
        backend.world.RunFrames(2);
    }
    static std::string Text(const platform::engine::Ref<ui::Label>& label) { return label->text(); }
    bool Shown() const { return built.profile->shown(); }

    // Declared before the other members, so it is set up first and destroyed last, after the
    // screens' pointers and the title bar.
    platform::engine::World::Scope scope;
    FakeTopView top;
    MessageView* message = nullptr;
    ui::Label* toast = nullptr;
    GameObject* canvas = nullptr;
    ProfileScreens::Built built;
};

// A record chosen to show formatting: the nick carries a colour tag and is too long to show whole,
// 90 seconds lie between one and two minutes, and 3 solo wins with 2 losses give 5 games in total.
User OtherRecord() {
    User other;
    other.AccountUid = kOther;
    other.NumberID = "87654321";
    other.NickName = "<color=red>Bruno</color> o maior jogador";
    other.NickColorID = 4;
    other.Level = 7;
    other.Experience = 12;
    other.AvatarID = static_cast<AvatarImages>(2);
    other.OnlineStats.TimePlayed = 90;
    other.GetAchievement(AchievementsEnum::TotalSoloWins).TotalReached = 3;
    other.GetAchievement(AchievementsEnum::TotalLosses).TotalReached = 2;
    return other;
}

TEST(ProfileScreens, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    // Each layout goes under the same root with the shared theme; a row the builder cannot handle
    // would surface here as an exception.
    for (auto rows :
         {ProfileScreens::ProfileRows(), ProfileScreens::PickerRows(), ProfileScreens::FrameCellRows(),
          ProfileScreens::ColourCellRows(), ProfileScreens::BadgeCellRows(), ProfileScreens::BalloonRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

TEST(AvatarView, TheOwnProfileShowsTheRecordWithItsCosmeticButtons) {
    ProfileScreen s;
    auto& own = s.Own();
    // 25 * 3600 is 90000 seconds, past a full day, and is still expected in hours as "25 Horas"
    // rather than rolling over into days.
    own.OnlineStats.TimePlayed = 25 * 3600;
    own.GetAchievement(AchievementsEnum::PlayerTrophies).TotalReached = 640;
    own.GetAchievement(AchievementsEnum::FriendlyMatch).TotalReached = 2;
    own.GetAchievement(AchievementsEnum::HighestWinStreak).TotalReached = 5;
    own.GetAchievement(AchievementsEnum::TotalSoloWins).TotalReached = 9;
    own.GetAchievement(AchievementsEnum::TotalDuoWins).TotalReached = 4;
    own.GetAchievement(AchievementsEnum::TotalLosses).TotalReached = 6;
    s.built.entry->OpenProfile(own.AccountUid);
    auto& v = *s.built.profile;
    ASSERT_TRUE(s.Shown());
    EXPECT_TRUE(v.isYourData);
    ASSERT_EQ(s.top.pushes.size(), 1u);
    EXPECT_EQ(s.top.pushes[0].title, "PERFIL");
    EXPECT_EQ(s.top.pushes[0].align, HeaderAlign::Center);
    EXPECT_TRUE(s.top.pushes[0].counters);
    // The total of 19 is 9 solo wins + 4 duo wins + 6 losses; the 2 friendly matches are counted
    // apart and must not be added. The tag, nick and level were not set above and show the base
    // fixture's record.
    const struct {
        const platform::engine::Ref<ui::Label>& label;
        std::string shown;
    } fields[] = {
        {v._trophyAchievedText, "640"}, {v._PlayerTotalFriendlyMatch, "2"},
        {v._winStreakText, "5"},        {v._winSoloText, "9"},
        {v._winDuoText, "4"},           {v._playTotalText, "19"},
        {v.onlineTime, "25 Horas"},     {v._tagText, "12345678"},
        {v._nameText, "Ana"},           {v._levelText, "3"},
    };
    for (const auto& f : fields) EXPECT_EQ(ProfileScreen::Text(f.label), f.shown);
    EXPECT_TRUE(v._AvatarButton->interactable());
    EXPECT_TRUE(v._ChangeNameColorButton->gameObject().activeSelf());
    for (auto& image : v.SettingsImages) EXPECT_TRUE(image->activeSelf());
    EXPECT_FALSE(v.ReportImage->activeSelf());
    v.Hide(true);
    EXPECT_EQ(s.top.pops, std::vector<bool>{true}) << "closing pops the title with the counters shown";
}

// One way a read can end. An empty header or toast means that channel must stay silent, so each
// case also proves that the other message was not shown.
struct ReadCase {
    const char* why;
    bool stored;
    bool signedOut;
    std::string uid;
    bool opens;
    std::string header, toast;
};

// The two kinds of failure are told apart: a record that does not exist gives only the toast,
// while a read that fails or an id that is refused gives the message panel. In the last case the
// slashes in the id would turn the path into one for a deeper node, so it must fail even though
// the account's record is stored.
TEST(AvatarView, AnotherPlayerIsReadOnceAndEveryFailureKeepsThePanelClosed) {
    const ReadCase cases[] = {
        {"found", true, false, kOther, true, "", ""},
        {"missing", false, false, kOther, false, "", "Erro ao buscar esse jogador"},
        {"a failed read", true, true, kOther, false, "Atenção", ""},
        {"an id naming another node", true, false, std::string(kOther) + "/User/x", false, "Atenção", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh fixture for each case keeps the texts of one case from satisfying the checks of
        // the next.
        ProfileScreen s;
        if (c.stored) s.StoreOther(OtherRecord());
        // Signing out comes after the record is stored, so this case differs from "found" only in
        // who is asking.
        if (c.signedOut) s.Backend().auth().SignOut();
        s.OpenOther(c.uid);
        EXPECT_EQ(s.Shown(), c.opens);
        EXPECT_EQ(s.message->_HeaderText->text(), c.header);
        if (!c.header.empty()) {
            EXPECT_EQ(s.message->_DescText->text(), "Erro ao carregar jogador");
        }
        EXPECT_EQ(s.toast->text(), c.toast);
    }
}

TEST(AvatarView, AnotherPlayersProfileShowsHisUntrustedRecordSafely) {
    ProfileScreen s;
    auto other = OtherRecord();
    // Neither value exists in the game's lists: 31000 is no catalogue avatar, and the twelve
    // colours end at 11. Both are expected to fall back to 0 in the view's copy of the record.
    other.AvatarID = static_cast<AvatarImages>(31000);
    other.NickColorID = 40;
    s.StoreOther(other);
    s.OpenOther();
    auto& v = *s.built.profile;
    ASSERT_TRUE(s.Shown());
    EXPECT_FALSE(v.isYourData);
    EXPECT_EQ(ProfileScreen::Text(v._tagText), "87654321");
    EXPECT_EQ(ProfileScreen::Text(v._levelText), "7");
    // 3 solo wins + 2 losses, with no duo wins in the record.
    EXPECT_EQ(ProfileScreen::Text(v._playTotalText), "5");
    // 90 seconds hold one whole minute; the rest is dropped and the number is padded to two
    // digits.
    EXPECT_EQ(ProfileScreen::Text(v.onlineTime), "01 Minutos");
    EXPECT_EQ(static_cast<int>(v.user.AvatarID), 0) << "an avatar the catalogue lacks";
    EXPECT_EQ(v.user.NickColorID, 0) << "a colour past the last";
    const auto nick = ProfileScreen::Text(v._nameText);
    EXPECT_EQ(nick.find("<color"), std::string::npos) << "his tags are shown as typed: " << nick;
    // The nick is cut to 20 characters first and escaped afterwards: "<color=red>" takes 11,
    // "Bruno" 5 and "</co" the last 4. Escaping before the cut would count the added characters
    // and could split an escape in half.
    EXPECT_EQ(nick, platform::render::EscapeRichText("<color=red>Bruno</co"));
    // Everything that edits the record is off for another player and the report image takes its
    // place, the reverse of what the own profile shows.
    EXPECT_FALSE(v._AvatarButton->interactable());
    EXPECT_FALSE(v._ChangeNameColorButton->gameObject().activeSelf());
    EXPECT_FALSE(v._ChangeNameButton->gameObject().activeSelf());
    for (auto& image : v.SettingsImages) EXPECT_FALSE(image->activeSelf());
    EXPECT_TRUE(v.ReportImage->activeSelf());
    EXPECT_EQ(s.Own().NickName, "Ana") << "his record never replaces the own one";
}

TEST(FramesView, TheAvatarPickerListsAvailableOnesClearsTheirNewMarksAndChoosesOnlyOwnedOnes) {
    ProfileScreen s;
    // Both avatars carry the new mark but only avatar 1 is owned, so the alarm counts 2 whether or
    // not an avatar is locked.
    std::deque<Avatar> avatars = {Avatar(static_cast<AvatarImages>(1), true, true),
                                  Avatar(static_cast<AvatarImages>(2), true, false)};
    s.profile->SetAvatar(avatars);
    s.built.frames->CheckNewsAvatar();
    EXPECT_EQ(s.built.frames->_AlarmPerfilView->_amount->text(), "2");
    s.built.entry->OpenProfile(s.Own().AccountUid);
    s.built.profile->_AvatarButton->onClick.Invoke();
    auto& frames = *s.built.frames;
    ASSERT_TRUE(frames.shown());
    const auto listed = ProfileRules::ListedAvatars(s.definitions);
    EXPECT_EQ(frames.shownCells(), static_cast<int>(listed.size()));
    EXPECT_EQ(listed, (std::vector<int>{1, 2})) << "the shipped catalogue's available avatars";
    // The cells still show the mark although the records below have already lost it: a cell has to
    // be drawn from the mark before opening the picker clears it, or the player would never see
    // which avatars are new.
    for (auto& cell : frames.objItens) EXPECT_TRUE(cell->FindChild("FrameNew")->activeSelf()) << cell->name();
    EXPECT_FALSE(s.profile->GetAvatar(1).NewItem);
    EXPECT_FALSE(s.profile->GetAvatar(2).NewItem);
    EXPECT_FALSE(frames._AlarmPerfilView->gameObject().activeSelf()) << "the badges drop at once";

    // Avatar 2 is locked, so the record keeps avatar 5 from the base fixture, the catalogue's
    // description is shown, and the picker stays open for another choice.
    frames.ChooseAvatar(2);
    EXPECT_EQ(static_cast<int>(s.Own().AvatarID), 5) << "a locked avatar is not taken";
    EXPECT_EQ(s.message->_HeaderText->text(), "Atenção");
    EXPECT_EQ(s.message->_DescText->text(),
              s.definitions.avatarImages.GetValue(static_cast<AvatarImages>(2)).Description);
    EXPECT_TRUE(frames.shown());
    // Avatar 1 is owned: the choice is written to the record and the picker closes by itself.
    frames.ChooseAvatar(1);
    EXPECT_EQ(static_cast<int>(s.Own().AvatarID), 1);
    EXPECT_FALSE(frames.shown());
    EXPECT_EQ(frames.shownCells(), 0) << "closing returns the cells";
    // A second opening reuses the pool.
    const auto pooled = frames.pool.size();
    // With the picker closed, all its cells are back in the pool, so the pool's size is the total.
    // Opening moves some into objItens; a sum above the earlier size would mean new cells were
    // made instead of reused.
    frames.Show();
    EXPECT_EQ(frames.pool.size() + frames.objItens.size(), pooled);
}

TEST(GradientNamesView, TheColourListHasTwelveCellsOneMarkedCurrentAndATapSetsTheColour) {
    ProfileScreen s;
    s.built.entry->OpenProfile(s.Own().AccountUid);
    s.built.profile->_ChangeNameColorButton->onClick.Invoke();
    auto& colours = *s.built.colours;
    ASSERT_TRUE(colours.shown());
    EXPECT_EQ(colours.shownCells(), 12);
    // Counting over all cells proves that exactly one is marked; the check on cell 2 then proves
    // it is the right one.
    int current = 0;
    for (auto& cell : colours.objItens) current += cell->FindChild("ColourCurrent")->activeSelf() ? 1 : 0;
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(colours.objItens[2]->FindChild("ColourCurrent")->activeSelf()) << "the record's colour";
    EXPECT_EQ(s.top.pushes.back().title, "Cor do apelido");
    EXPECT_EQ(s.top.pushes.back().align, HeaderAlign::Left);
    // A cell's index is its colour id, so tapping cell 7 must give colour 7, both in the record in
    // memory and in the stored one.
    colours.objItens[7]->GetComponent<ui::Button>()->onClick.Invoke();
    EXPECT_EQ(s.Own().NickColorID, 7);
    EXPECT_FALSE(colours.shown());
    EXPECT_EQ(s.Stored("User")["NickColorID"], 7) << "through the record's setter";
}

TEST(BadgesView, TheBadgeListShowsNineBadgesNoneFirst) {
    ProfileScreen s;
    s.built.entry->OpenProfile(s.Own().AccountUid);
    s.built.profile->_BadgesButton->onClick.Invoke();
    auto& badges = *s.built.badges;
    ASSERT_TRUE(badges.shown());
    EXPECT_EQ(badges.shownCells(), 9);
    // Cell 0 stands for having no badge, so the nine cells include that entry, with its name taken
    // from the catalogue.
    EXPECT_EQ(badges.objItens.front()->name(), "BadgeCell0");
    EXPECT_EQ(badges.objItens.front()->FindChild("BadgeName")->GetComponent<ui::Label>()->text(),
              s.definitions.badges.GetValue(Badges::none).Name);
    EXPECT_EQ(s.top.pushes.back().title, "Medalhas");
}

TEST(GenericBalloonView, TheOwnRowAnswersYouAnotherRowOpensHisProfileAndASecondTapCloses) {
    ProfileScreen s;
    s.StoreOther(OtherRecord());
    auto* rowA = s.world().CreateGameObject("RowA", s.canvas);
    auto* rowB = s.world().CreateGameObject("RowB", s.canvas);
    auto& balloon = s.built.balloon->gameObject();
    // The own account gets only the toast; the balloon must not open even for a moment that would
    // leave it on the row.
    s.built.entry->OpenBalloon(s.Own().AccountUid, *rowA);
    EXPECT_FALSE(balloon.activeSelf());
    EXPECT_EQ(s.toast->text(), "Esse é você.");

    s.built.entry->OpenBalloon(kOther, *rowA);
    EXPECT_TRUE(balloon.activeSelf());
    EXPECT_EQ(balloon.parent(), rowA);
    s.built.entry->OpenBalloon(kOther, *rowA);
    EXPECT_FALSE(balloon.activeSelf()) << "a second tap on that row closes it";
    // Reopened on row A so that the next call meets an open balloon on a different row: it has to
    // move there, not close as it does for a second tap on the same row.
    s.built.entry->OpenBalloon(kOther, *rowA);
    s.built.entry->OpenBalloon(kOther, *rowB);
    EXPECT_TRUE(balloon.activeSelf()) << "another row moves it there";
    EXPECT_EQ(balloon.parent(), rowB);
    s.backend.world.RunFrames(1);
    s.built.balloon->_AvatarButtonClick->onClick.Invoke();
    EXPECT_FALSE(balloon.activeSelf());
    EXPECT_EQ(balloon.parent(), s.canvas) << "closed, it leaves the row";
    // The tap closes the balloon at once but the profile behind it still has to be read, so the
    // same wait as in OpenOther is needed before looking at the panel.
    s.backend.world.RunUntil([&] { return !s.built.profile->loading(); }, 5);
    s.backend.world.RunFrames(2);
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s.built.profile->user.AccountUid, kOther);
}

}  // namespace
