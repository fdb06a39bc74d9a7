// The menu's season button as the app shows it: the level, the tokens, the rewards waiting, the
// countdown, and the roll-over with its new-season notice, drawn and checked by their pixels.
#include "scenes/MenuSeason.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPanels.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonPassView.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kLit = Color::FromRgb(0xFFD24A);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kPanel = Color::FromRgb(0x1E2838);

// On the pass screen's slots green means a free reward to collect, gold a pass reward to collect,
// and slate nothing to collect, whether the tier lies ahead or the reward was taken.
const Color kGold = Color::FromRgb(0xF2B632);
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kGreen = Color::FromRgb(0x1F9D55);
const Color kSlate = Color::FromRgb(0x2B3A52);
const Color kDim = Color::FromRgb(0x3A4A62);

// The pixel rectangle of one object (cells repeat their names).
AppTestWorld::Rect RectOf(AppTestWorld& world, platform::engine::GameObject& object) {
    auto* rt = object.GetComponent<platform::ui::RectTransform>();
    // Of the four corners, index 1 is used as the top left and index 3 as the bottom right.
    platform::engine::Vector2 c[4];
    rt->GetWorldCorners(c);
    auto& screen = world.Service<platform::render::Renderer>().screen();
    auto a = screen.CanvasToScreen(c[1]), b = screen.CanvasToScreen(c[3]);
    float h = static_cast<float>(screen.height());
    // Screen y grows upward and pixel rows grow downward, so the top is flipped: with a screen
    // 1000 high, a top at 700 and a bottom at 600 give y 300 and height 100.
    return {a.x, h - a.y, b.x - a.x, a.y - b.y};
}
// The strip along a slot's bottom edge, clear of its picture and texts.
AppTestWorld::Rect BottomStrip(AppTestWorld::Rect r) {
    // A slot of 100 by 200 gives x 10 to 90 and y 168 to 188, inside the border on every side.
    return {r.x + r.width * 0.1f, r.y + r.height * 0.84f, r.width * 0.8f, r.height * 0.1f};
}
// Null when the index is not among the cells in view. The scroll recycles its objects, so look a
// cell up again after scrolling instead of keeping the pointer.
SeasonCellLayout* CellOf(SeasonPassView& view, int index) {
    for (auto& [i, object] : view.scrollData.Get()->visibleCells())
        if (i == index) return object->GetComponent<SeasonCellLayout>();
    return nullptr;
}

// The named object must exist and carry the label itself; the children are not searched.
std::string Text(AppTestWorld& world, const char* name) {
    return world.FindAny(name)->GetComponent<platform::ui::Label>()->text();
}

TEST(MenuSeason, TheButtonShowsTheLevelTokensAndRewardsWaiting) {
    AppTestWorld world;
    ASSERT_TRUE(world.SignInAsGuest());
    auto& season = *SeasonActions::Current(*VNTools::Profile());
    season.Tier = 2;
    season.Tokens = 40;
    auto* button = world.FindObjectOfType<SeasonPassButton>();
    ASSERT_TRUE(button);
    // Tier and tokens were written straight to the record, so the button has to be told to redraw.
    button->UpdateButtonData();
    world.RunFor(0.5f);

    world.Render();
    world.SaveArtifact("season_button.png");
    // Tier counts from 0 and the label from 1, so tier 2 reads as 3.
    EXPECT_EQ(Text(world, "SeasonLevel"), "3");
    EXPECT_EQ(Text(world, "SeasonTokens"), "40/100");
    // Tiers 0..2 wait on the free lane.
    EXPECT_EQ(Text(world, "SeasonAlarmCount"), "3");
    // A patch of 6 by 8 pixels just inside the left edge at half height, beside the count. An
    // alarm 40 high is sampled from 16 to 24 below its top.
    const auto alarm = world.PixelRect("SeasonAlarm");
    EXPECT_GT(
        world.Share({alarm.x + 2, alarm.y + alarm.height / 2 - 4, 6, 8}, AppTestWorld::Near(kRed, 40), 0),
        0.8);
    auto r = world.PixelRect("SeasonButton");
    // Right of the slider, between it and the countdown.
    EXPECT_GT(world.Share({r.x + r.width - 14, r.y + 50, 6, 6}, AppTestWorld::Near(kLit, 40), 0), 0.8)
        << "the button lights up while rewards wait";
    EXPECT_TRUE(world.HasText("SeasonTimer"));
}

TEST(MenuSeason, AnEndedSeasonRollsOverAndShowsTheNoticeOnce) {
    AppTestWorld world;
    ASSERT_TRUE(world.SignInAsGuest());
    auto* profile = VNTools::Profile();
    auto& old = *SeasonActions::Current(*profile);
    // Kept as a number, because after the roll-over the current season is a different one and must
    // be fetched again.
    const int oldId = old.SeasonID;
    old.Tier = 5;
    // Ending the season at the present tick makes the next check find it over, with no need to
    // wait out its length.
    old.SeasonEndTime = profile->writer().NowTicks();
    auto* button = world.FindObjectOfType<SeasonPassButton>();
    ASSERT_TRUE(button);
    button->CheckRemoteSeasonTime();
    world.RunFor(0.5f);

    auto& fresh = *SeasonActions::Current(*profile);
    EXPECT_EQ(fresh.SeasonID, oldId + 1);
    EXPECT_EQ(fresh.Tier, 0);
    EXPECT_EQ(Text(world, "SeasonLevel"), "1");
    // The counter is in seconds: more than 29 days, or 2,505,600 seconds, must remain, so the
    // button counts down to the new season's end.
    EXPECT_GT(button->timeSeason, 29 * 86400.f);
    ASSERT_TRUE(world.FindAny("NewSeasonPanel")->activeSelf());
    EXPECT_EQ(Text(world, "NewSeasonNumber"), "TEMPORADA " + std::to_string(oldId + 1));
    world.Render();
    world.SaveArtifact("season_new_season.png");
    const auto notice = world.PixelRect("NewSeasonPanel");
    EXPECT_GT(
        world.Share({notice.x + 20, notice.y + notice.height - 12, 60, 6}, AppTestWorld::Near(kPanel), 0),
        0.9);
    EXPECT_TRUE(world.HasText("NewSeasonTitle"));
    EXPECT_TRUE(world.HasText("NewSeasonNumber"));

    world.TapOn("NewSeasonClose");
    world.RunFor(0.2f);
    EXPECT_FALSE(button->newSeasonPanel->activeSelf());
    // The new season's end is still ahead, so a second check must neither reopen the notice nor
    // raise the id again.
    button->CheckRemoteSeasonTime();
    EXPECT_FALSE(button->newSeasonPanel->activeSelf()) << "shown once";
    EXPECT_EQ(SeasonActions::Current(*profile)->SeasonID, oldId + 1);
}

// The menu with its season button and pass screen at hand. It reads the records live and renders
// rarely, so tests that check pixels call Render themselves first.
struct PassMenu {
    PassMenu()
        : world(AppTestWorld::Settings{},
                [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
        profile = VNTools::Profile();
        button = world.FindObjectOfType<SeasonPassButton>();
        view = world.FindObjectOfType<SeasonPassView>();
        EXPECT_TRUE(button && view);
    }
    // Looks the season up on each call, so after a roll-over it gives the new one. A reference
    // kept from before does not follow.
    Season& S() { return *SeasonActions::Current(*profile); }
    // A failed ASSERT leaves only this method; the calling test carries on with the screen closed.
    void OpenPass() {
        world.TapOn("SeasonButton");
        world.RunFor(0.5f);
        ASSERT_TRUE(view->shown()) << "the season button opens the pass screen";
    }
    AppTestWorld world;
    // Button and view are plain pointers into the menu built at sign-in. Once the scene has been
    // loaded again they must be looked up anew, as the last test does with the view.
    VNProfileController* profile = nullptr;
    SeasonPassButton* button = nullptr;
    SeasonPassView* view = nullptr;
};

TEST(MenuSeasonPass, TheScreenShowsBothLanesTheCurrentTierAndTheLastLevel) {
    PassMenu m;
    auto& w = m.world;
    m.S().Tier = 2;
    m.S().Tokens = 40;
    m.S().Premium = true;
    // Marks tier 0's free reward as collected. With tier 2 current, the free lane then shows three
    // states: 0 collected, 2 to collect and 3 still ahead.
    m.S().SetRewards(0, true, SeasonSlot::Free);
    m.OpenPass();
    w.Render();
    w.SaveArtifact("season_pass.png");
    EXPECT_EQ(Text(w, "SeasonPassLevel"), "3");
    EXPECT_EQ(Text(w, "SeasonPassTokens"), "40/100");
    EXPECT_TRUE(w.HasText("SeasonPassTitle"));
    EXPECT_TRUE(w.HasText("SeasonPassTier"));
    EXPECT_TRUE(w.HasText("SeasonPassTimer")) << "the button's countdown runs on the screen";
    auto* current = CellOf(*m.view, 2);
    auto* ahead = CellOf(*m.view, 3);
    auto* done = CellOf(*m.view, 0);
    // Cells exist only while in view, so this also checks that tiers 0, 2 and 3 are all visible
    // where the screen opens.
    ASSERT_TRUE(current && ahead && done);
    auto strip = [&](SeasonCellLayout* cell, SeasonSlot lane) {
        auto* slot = lane == SeasonSlot::Free ? cell->slotFree.Get() : cell->slotPass.Get();
        return BottomStrip(RectOf(w, slot->gameObject()));
    };
    EXPECT_GT(w.Share(strip(current, SeasonSlot::Free), AppTestWorld::Near(kGreen)), 0.9)
        << "free, to collect";
    EXPECT_GT(w.Share(strip(current, SeasonSlot::Pass), AppTestWorld::Near(kGold)), 0.9)
        << "pass, to collect";
    EXPECT_GT(w.Share(strip(ahead, SeasonSlot::Free), AppTestWorld::Near(kSlate)), 0.9) << "a tier ahead";
    EXPECT_GT(w.Share(strip(done, SeasonSlot::Free), AppTestWorld::Near(kSlate)), 0.9) << "collected";
    // The sample spans the tag's full width but only a tenth of its height, starting 30% down.
    auto tag = RectOf(w, *current->panelCurrentTier.Get());
    EXPECT_GT(
        w.Share({tag.x, tag.y + tag.height * 0.3f, tag.width, tag.height * 0.1f}, AppTestWorld::Near(kCream)),
        0.9)
        << "the current tier's tag";
    EXPECT_FALSE(ahead->panelCurrentTier.Get()->activeSelf());

    // Index 41 is the last cell, which shows its own panel in place of the usual slots. The cells
    // fetched above may be reused by this scroll, so they are not read after it.
    m.view->scrollData.Get()->ScrollToIndex(41);
    w.RunFor(0.3f);
    w.Render();
    w.SaveArtifact("season_pass_last_level.png");
    auto* last = CellOf(*m.view, 41);
    ASSERT_NE(last, nullptr);
    auto panel = RectOf(w, last->lastLevelPanel.Get()->gameObject());
    EXPECT_GT(w.Share({panel.x + panel.width * 0.77f, panel.y + panel.height * 0.88f, panel.width * 0.18f, 6},
                      AppTestWorld::Near(kCream)),
              0.9);
    EXPECT_GT(w.Share(RectOf(w, last->lastLevelPanel.Get()->cellImage.Get()->gameObject()),
                      AppTestWorld::Near(kDim), 6),
              0.9)
        << "no box before tier 70";
    // activeInHierarchy also counts the parents, so the slot may be hidden by itself or along with
    // its container.
    EXPECT_FALSE(last->slotFree.Get()->gameObject().activeInHierarchy());
}

TEST(MenuSeasonPass, TheBuyLevelComboAndSummaryPanels) {
    PassMenu m;
    auto& w = m.world;
    // Enough for both purchases below: 10 for the level and 249 for the combo leave 41 of the 300.
    m.profile->Currencies()->Beans = 300;
    m.S().Tokens = 60;
    m.OpenPass();

    w.TapOn("CellBuyLevel");
    w.RunFor(0.3f);
    auto* level = w.FindObjectOfType<BuySeasonLevelView>();
    ASSERT_TRUE(level && level->shown());
    w.Render();
    w.SaveArtifact("season_buy_level.png");
    EXPECT_EQ(Text(w, "BuyLevelText"), "DESEJA COMPRAR 15 FICHAS E PULAR PARA O PRÓXIMO PATAMAR?");
    EXPECT_TRUE(w.HasText("BuyLevelText"));
    auto panel = w.PixelRect("BuyLevelPanel");
    EXPECT_GT(w.Share({panel.x + 20, panel.y + panel.height - 20, 60, 8}, AppTestWorld::Near(kCream)), 0.9);
    EXPECT_GT(w.Share(BottomStrip(w.PixelRect("BuyLevelBuy")), AppTestWorld::Near(kGold)), 0.9);
    w.TapOn("BuyLevelBuy");
    w.RunFor(0.3f);
    EXPECT_FALSE(level->shown());
    // Buying a level moves the tier from 0 to 1, and the screen's label, one higher, must follow
    // without being reopened.
    EXPECT_EQ(m.S().Tier, 1);
    EXPECT_EQ(Text(w, "SeasonPassLevel"), "2");

    w.TapOn("SeasonPassBuy");
    w.RunFor(0.3f);
    auto* combo = w.FindObjectOfType<BuySeasonPassView>();
    ASSERT_TRUE(combo && combo->shown());
    w.Render();
    w.SaveArtifact("season_combo.png");
    EXPECT_TRUE(w.HasText("BuyPassTitle"));
    EXPECT_TRUE(w.HasText("BuyPassText"));
    auto comboPanel = w.PixelRect("BuyPassPanel");
    EXPECT_GT(w.Share({comboPanel.x + 20, comboPanel.y + comboPanel.height - 20, 60, 8},
                      AppTestWorld::Near(kPanel)),
              0.9);
    EXPECT_GT(w.Share(BottomStrip(w.PixelRect("BuyPassCombo")), AppTestWorld::Near(kGold)), 0.9);
    w.TapOn("BuyPassCombo");
    w.RunFor(0.3f);
    EXPECT_FALSE(combo->shown());
    EXPECT_TRUE(m.S().Premium);
    // The combo both unlocks the pass lane and raises the tier, here from 1 after the bought level
    // to 9.
    EXPECT_EQ(m.S().Tier, 9);
    EXPECT_EQ(m.profile->Currencies()->Beans, 300 - 10 - 249);

    w.TapOn("SeasonPassInfo");
    w.RunFor(0.3f);
    auto* info = w.FindObjectOfType<TrucoPassInfoView>();
    ASSERT_TRUE(info && info->shown());
    w.Render();
    w.SaveArtifact("season_pass_summary.png");
    for (const char* line : {"PassInfoLine0", "PassInfoLine1", "PassInfoLine2", "PassInfoLine3"})
        EXPECT_TRUE(w.HasText(line)) << line;
    // rfind with position 0 tests only the start of the text: it gives 0 when the line begins with
    // these words and npos otherwise. The rest of the line is left open.
    EXPECT_EQ(Text(w, "PassInfoLine3").rfind("15 PACOTE DE", 0), 0u);
    auto infoPanel = w.PixelRect("PassInfoPanel");
    EXPECT_GT(
        w.Share({infoPanel.x + 20, infoPanel.y + infoPanel.height - 20, 60, 8}, AppTestWorld::Near(kCream)),
        0.9);
}

// The reward panel, held open until the test closes it.
struct HeldPanel : IRewardsPanel {
    bool open = false;
    // The callback is dropped, so the menu can learn that the panel has closed only by asking
    // IsOpen, which the test controls through the flag.
    void OnOpen(const std::string&, bool, HeaderAlign, bool, std::function<void()>) override { open = true; }
    bool IsOpen() const override { return open; }
};

// Runs the same season end in three situations. A closed screen needs just a button refresh; an
// open one needs the menu rebuilt, but not while the reward panel is up.
TEST(MenuSeasonPass, ASeasonEndingWithTheScreenOpenReloadsTheMenuAfterTheRewardPanel) {
    struct Case {
        const char* name;
        bool screenOpen, panelOpen;
    } cases[] = {
        {"the screen closed", false, false},
        {"the screen open", true, false},
        {"the screen open under the reward panel", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before PassMenu, so it is destroyed after the world that may still ask it
        // whether it is open.
        HeldPanel held;
        PassMenu m;
        VNTools::Register<IRewardsPanel>(&held);
        held.open = c.panelOpen;
        if (c.screenOpen) m.OpenPass();
        const int oldId = m.S().SeasonID;
        m.S().SeasonEndTime = m.profile->writer().NowTicks();
        m.button->CheckRemoteSeasonTime();
        m.world.RunFrames(3);
        EXPECT_EQ(m.S().SeasonID, oldId + 1);
        auto* flow = VNTools::Scene();
        // Three frames on, only the second case is loading: the first has no open screen, and the
        // third is held back by the reward panel.
        EXPECT_EQ(flow->Loading, c.screenOpen && !c.panelOpen);
        if (!c.screenOpen) {
            EXPECT_EQ(Text(m.world, "SeasonLevel"), "1") << "only the button refreshes";
            continue;
        }
        if (c.panelOpen) {
            m.world.RunFor(2);
            EXPECT_FALSE(flow->Loading) << "not while the reward panel is open";
            // Clearing the flag is the panel's closing. The reload must follow within two frames,
            // so the wait has to be polling and not a one-time check.
            held.open = false;
            m.world.RunFrames(2);
            EXPECT_TRUE(flow->Loading);
        }
        ASSERT_TRUE(m.world.ReachScene(TrucoScene::MENU));
        // The reload replaced the menu's objects, so m.view belongs to the old menu and the new
        // screen is searched for.
        auto* rebuilt = m.world.FindObjectOfType<SeasonPassView>();
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_FALSE(rebuilt->shown()) << "the menu was built again, the pass screen closed";
        // The rebuilt menu checks the season too; an id of oldId + 2 here would mean the same
        // ending was handled twice.
        EXPECT_EQ(SeasonActions::Current(*VNTools::Profile())->SeasonID, oldId + 1) << "rolled over once";
    }
}

}  // namespace
