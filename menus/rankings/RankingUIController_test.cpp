/*
 * Checks first how one entry becomes a row's display values, with no world at all, then the whole
 * screen on a canvas over the on-device records and backend. The fixture registers the profile and
 * a fake profile view, builds the screen and runs a frame. Tests file entries as the operator,
 * open the screen, run enough frames for the rows and the read, and look at the widgets' texts and
 * active flags.
 */
#include "menus/rankings/RankingUIController.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "menus/rankings/RankingTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/testing/RecordTesting.h"
#include "progression/menu/IProfileView.h"
#include "table/seats/NickText.h"

using platform::backend::Json;
using platform::engine::GameObject;
namespace T = RankingTexts;

namespace {

// Each case gives an entry, its position from 0 and the view expected with 20 rows: 3 reads "4",
// 21 reads ">20". own is passed as false and not compared.
TEST(RankingRowView, PlacesMedalsNicksAndOutsideIds) {
    struct Case {
        const char* why;
        UserScore entry;
        int position;
        RankingRowView expected;
    };
    auto view = [](bool medal, int medalIndex, std::string place, std::string nick, std::string score,
                   int avatar, int colour, bool premium, int badgePoints) {
        RankingRowView v;
        v.medal = medal;
        v.medalIndex = medalIndex;
        v.place = std::move(place);
        v.nick = std::move(nick);
        v.score = std::move(score);
        v.avatarId = avatar;
        v.nickColorId = colour;
        v.premium = premium;
        v.badgePoints = badgePoints;
        return v;
    };
    // UserScore is filled in field order: account, FacebookID, avatar, nick, nick colour,
    // subscriber, score.
    const Case cases[] = {
        {"first place: the gold medal, no number",
         {"a", "", 5, "Ana", 2, 1, 1200},
         0,
         view(true, 0, "", "Ana", "1200", 5, 2, true, 1200)},
        {"third place", {"a", "", 5, "Ana", 2, 0, 900}, 2, view(true, 2, "", "Ana", "900", 5, 2, false, 900)},
        {"fourth place: its number",
         {"a", "", 5, "Ana", 2, 0, 800},
         3,
         view(false, -1, "4", "Ana", "800", 5, 2, false, 800)},
        {"the pinned row outside the list",
         {"a", "", 5, "Ana", 2, 0, 0},
         21,
         view(false, -1, ">20", "Ana", "0", 5, 2, false, 0)},
        {"an empty nick",
         {"a", "", 5, "", 2, 0, 10},
         5,
         view(false, -1, "6", T::kNoNick.data(), "10", 5, 2, false, 10)},
        {"a nick with tags, cut",
         {"a", "", 5, "<b>abcdefghijklmnopqrstuvwxyz</b>", 2, 0, 10},
         5,
         view(false, -1, "6",
              platform::render::EscapeRichText(
                  Varnel::Games::NickText::Cut("<b>abcdefghijklmnopqrstuvwxyz</b>", 20)),
              "10", 5, 2, false, 10)},
        {"ids out of range and a score past the badge cap",
         {"a", "", 1LL << 40, "A", 99, 0, 50000},
         4,
         view(false, -1, "5", "A", "50000", 0, 0, false, RankingRowView::kBadgeCap)},
        {"negative ids and an unparsable score",
         {"a", "", -3, "A", -1, 0, UserScore::kUnparsable},
         4,
         view(false, -1, "5", "A", "0", 0, 0, false, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto row = RankingRowView::Make(c.entry, c.position, 20, false);
        EXPECT_EQ(row.medal, c.expected.medal);
        EXPECT_EQ(row.medalIndex, c.expected.medalIndex);
        EXPECT_EQ(row.place, c.expected.place);
        EXPECT_EQ(row.nick, c.expected.nick);
        EXPECT_EQ(row.score, c.expected.score);
        EXPECT_EQ(row.avatarId, c.expected.avatarId);
        EXPECT_EQ(row.nickColorId, c.expected.nickColorId);
        EXPECT_EQ(row.premium, c.expected.premium);
        EXPECT_EQ(row.badgePoints, c.expected.badgePoints);
    }
    // Checked apart from the table, whose expected nick comes from the same functions and would
    // not show an escape that does nothing.
    EXPECT_EQ(RankingRowView::Make({"a", "", 5, "<b>x</b>", 2, 0, 10}, 5, 20, false).nick.find("<b>"),
              std::string::npos);
}

// Records calls without opening or closing anything, so two taps leave two records.
struct FakeProfileView : IProfileView {
    std::vector<std::pair<std::string, GameObject*>> balloons;
    void OpenBalloon(const std::string& uid, GameObject& anchor) override {
        balloons.emplace_back(uid, &anchor);
    }
    void OpenProfile(const std::string&) override {}
};

Json Entry(const std::string& account, int score, const std::string& nick) {
    return Json{{"AccountUid", account}, {"FacebookID", ""}, {"AvatarID", 1}, {"Nickname", nick},
                {"NickColorID", 3},      {"Subscriber", 0},  {"Score", score}};
}

// The screen on a canvas, with the signed-in player's records (500 trophies, "Ana") on the device.
struct Screen : ::testing::Test {
    // Declared before scope, which takes its world; members are built in this order and destroyed
    // in reverse.
    records_testing::RecordsFixture records;
    platform::engine::World::Scope scope{records.world()};
    FakeProfileView profileView;
    RankingUIController* view = nullptr;
    ToastView* toast = nullptr;

    Screen() {
        records.OpenGate();
        records.LoadDefaults();
        auto& world = records.world();
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        auto* messages = hub->AddComponent<VNMessages>();
        VNTools::Register<VNProfileController>(records.profile.get());
        VNTools::Register<IProfileView>(&profileView);
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        auto* toastObject = world.CreateGameObject("Toast", canvas);
        toast = toastObject->AddComponent<ToastView>();
        toast->_DescText = toastObject->AddComponent<platform::ui::Label>();
        messages->toast = toast;
        view = RankingUIController::Build(world, *canvas);
        // Lets the screen's Start run, which subscribes to the board and switches it off before a
        // test opens the screen.
        records.backend.world.RunFrames(1);
    }
    // The fake was registered by address and dies with the fixture, so it is taken out first.
    ~Screen() { VNTools::Unregister<IProfileView>(&profileView); }

    // Without a nick the entry gets N and the account, so p1 shows as Np1.
    void Put(const std::string& account, int score, const std::string& nick = "") {
        auto task = records.backend.UpdateAsOperator(
            {{"Ranking/Monthly/" + account, Entry(account, score, nick.empty() ? "N" + account : nick)}});
        ASSERT_TRUE(records.backend.Await(task));
    }
    // One frame goes to each of the 20 rows; the other 20 leave time for the read and its event.
    void Open() {
        view->Show();
        records.backend.world.RunFrames(RankingUIController::kRows + 20);
    }
    // at() throws when the row has not been made yet.
    TopScoreButton& Row(int i) { return *view->scoreObjects.at(static_cast<size_t>(i)).Get(); }
    TopScoreButton& Pinned() { return *view->topScoreButtonPlayer.Get(); }
    static std::string Text(const platform::engine::Ref<platform::ui::Label>& label) { return label->text(); }
    int ActiveRows() {
        int n = 0;
        for (auto& row : view->scoreObjects) n += row->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Screen, OpeningWritesTheOwnEntryAndListsItAmongTheOthers) {
    Put("p1", 900);
    Put("p2", 800);
    Put("p3", 700);
    // The player's 500 comes fourth after 900, 800 and 700, so his row has a number and no medal,
    // and the pinned row repeats it.
    Open();
    ASSERT_EQ(view->scoreObjects.size(), static_cast<size_t>(RankingUIController::kRows));
    EXPECT_EQ(ActiveRows(), 4);
    EXPECT_TRUE(Row(0).positionImage->gameObject().activeSelf());
    EXPECT_EQ(Text(Row(0).nickNameText), "Np1");
    EXPECT_EQ(Text(Row(2).trophyPoints), "700");
    EXPECT_FALSE(Row(3).positionImage->gameObject().activeSelf());
    EXPECT_EQ(Text(Row(3).positionText), "4");
    EXPECT_EQ(Text(Row(3).nickNameText), "Ana");
    EXPECT_EQ(Text(Row(3).trophyPoints), "500");
    EXPECT_EQ(Row(3).imageButton->color, view->spriteYou);
    EXPECT_EQ(Row(0).imageButton->color, view->spriteFriends);
    EXPECT_EQ(Text(Pinned().positionText), "4");
    EXPECT_TRUE(Pinned().own);
    // Read back from the database, which shows that opening the screen wrote the entry under the
    // player's uid.
    auto stored = records.backend.backend->database().Child("Ranking/Monthly/" + records.uid).Get();
    ASSERT_TRUE(records.backend.Await(stored));
    EXPECT_EQ(stored.Result().Child("Score").AsString(), "500");
    EXPECT_FALSE(view->failedText->activeSelf());
}

TEST_F(Screen, TheRowsAreMadeOneAFrameBeforeTheBoardRuns) {
    Put("p1", 900);
    view->Show();
    // Five frames are too few for twenty rows, so the board must still be off.
    records.backend.world.RunFrames(5);
    EXPECT_LT(view->scoreObjects.size(), 10u);
    EXPECT_FALSE(view->leaderboard->enabled());
    records.backend.world.RunFrames(RankingUIController::kRows + 20);
    EXPECT_EQ(view->scoreObjects.size(), static_cast<size_t>(RankingUIController::kRows));
    EXPECT_TRUE(view->leaderboard->enabled());
    EXPECT_EQ(Text(Row(0).nickNameText), "Np1");
    // Closing switches the board off at once, with no frame in between.
    view->Hide(false);
    EXPECT_FALSE(view->leaderboard->enabled());
}

TEST_F(Screen, ThePlayerOutsideTheTopIsPinnedBelowWithNoScore) {
    // Scores 1000 to 1021 put 22 players ahead of the 500, so only 1021 down to 1002 are listed
    // and the player is pinned with 0 in place of his trophies.
    for (int i = 0; i < 22; ++i) Put("p" + std::to_string(i), 1000 + i);
    Open();
    EXPECT_EQ(ActiveRows(), RankingUIController::kRows);
    EXPECT_EQ(Text(Pinned().positionText), ">20");
    EXPECT_EQ(Text(Pinned().trophyPoints), "0");
    EXPECT_EQ(Text(Pinned().nickNameText), "Ana");
    EXPECT_TRUE(Pinned().gameObject().activeSelf());
}

TEST_F(Screen, TheOwnRowAnswersOnTheToastAnotherOpensAndClosesItsBalloon) {
    Put("p1", 900);
    Open();
    Row(1)._ClickButton->Press();  // the own row (500)
    EXPECT_EQ(toast->_DescText->text(), T::kThisIsYou);
    EXPECT_TRUE(profileView.balloons.empty());
    // The row passes on both taps alike; closing on the second is left to the profile view.
    Row(0)._ClickButton->Press();
    Row(0)._ClickButton->Press();
    ASSERT_EQ(profileView.balloons.size(), 2u);
    for (auto& [uid, anchor] : profileView.balloons) {
        EXPECT_EQ(uid, "p1");
        EXPECT_EQ(anchor, Row(0).rectBalloon.Get());
    }
}

TEST_F(Screen, AFailedReadSaysSoOverTheList) {
    // Signed out, the player has no entry written and the read fails, yet the pinned row is still
    // filled, with the place of a player outside the list.
    records.Backend().auth().SignOut();
    Open();
    EXPECT_TRUE(view->failedText->activeSelf());
    EXPECT_EQ(ActiveRows(), 0);
    EXPECT_EQ(Text(Pinned().positionText), ">20");
}

TEST_F(Screen, EveryOpeningReadsThePeriodAfresh) {
    Put("p1", 900);
    Open();
    EXPECT_EQ(Text(Row(0).trophyPoints), "900");
    // Shut first, so the live query is off while the score changes and only the new opening's read
    // can bring it.
    view->Hide(false);
    Put("p1", 100);  // a change inside the range that the live query does not report
    Open();
    // With p1 down to 100 the player's own 500 moves up to the first row.
    EXPECT_EQ(Text(Row(0).trophyPoints), "500");
    EXPECT_EQ(Text(Row(1).trophyPoints), "100");
}

}  // namespace
