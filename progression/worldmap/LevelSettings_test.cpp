/*
 * Runs the real map and level panel over a fixture player's records and checks what the player
 * would see and pay. A test first writes level records and currencies, then builds the screens,
 * opens a level through its map button and presses the panel's buttons. Results are read back from
 * both the records and the widgets, after a drain where a purchase was made. Starting a match is
 * replaced by a recorder, and the online room by a stub that a test registers when it needs one.
 */
#include "progression/worldmap/LevelSettings.h"

#include <gtest/gtest.h>

#include "framework/monetisation/RewardID.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "playerdata/records/User.h"
#include "progression/castle/CastleEventView.h"
#include "progression/castle/CastleScreens.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/trophyroad/testing/TrophyTesting.h"
#include "progression/worldmap/WorldMapController.h"
#include "progression/worldmap/WorldMapScreens.h"
#include "progression/worldmap/WorldMapTexts.h"

namespace {
using S = LevelStatus;
using L = LevelSelected;

// A play that only records what it was asked.
struct FakePlay : worldmap::IMapPlay {
    std::vector<std::pair<L, bool>> plays;
    bool Play(L level, bool online) override {
        plays.emplace_back(level, online);
        // Reports success, so the panel follows the path of a match that started.
        return true;
    }
};

// Its mere registration makes the panel offer online play, because OnlineOffered only asks whether
// a room controller exists.
struct FakeRoom : IPlayerRoomController {
    int plays = 0, setups = 0;
    void PlayButton() override { ++plays; }
    void JoinRoomSetup() override { ++setups; }
};

// The map and its level panel over a signed-in player's records.
struct Map : trophy_testing::MenuFixture {
    Map() {
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        VNTools::Register<worldmap::IMapPlay>(&play);
    }
    // The hub was given the address of a member, so it has to be taken back before the fixture
    // goes.
    ~Map() { VNTools::Unregister<worldmap::IMapPlay>(&play); }
    // Called after the records are prepared. The fixture's reward service is handed over before
    // the first frame, so neither screen falls back to the hub's.
    void Build() {
        built = WorldMapScreens::Build(world(), *canvas);
        built.map->rewardService = service.get();
        built.panel->rewardService = service.get();
        backend.world.RunFrames(1);
    }
    // Writes the record directly, bypassing the rules of buying and winning, so a test can start
    // from any status.
    void SetLevel(L level, S status, int points = 0, std::int64_t last = 0) {
        auto& r = profile->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
        r.LastPlayedTime = last;
    }
    // Takes the player's way in: the map is repainted from the records first, so the button
    // carries the current status when it is clicked.
    LevelSettings& Open(L level) {
        built.map->CheckWorldMap();
        auto* button = built.map->ButtonOf(level);
        EXPECT_NE(button, nullptr);
        button->OnClick();
        return *built.panel;
    }
    // Reads the object's own flag; a hidden parent does not make it false.
    static bool Active(platform::engine::Ref<platform::engine::GameObject>& ref) {
        return ref.Get()->activeSelf();
    }
    static bool Active(platform::engine::Ref<platform::ui::Button>& ref) {
        return ref.Get()->gameObject().activeSelf();
    }
    static std::string Text(platform::engine::Ref<platform::ui::Label>& ref) { return ref.Get()->text(); }
    // Ticks from the profile's writer, used as LastPlayedTime to make a cooldown that has just
    // begun.
    std::int64_t Now() { return profile->writer().NowTicks(); }

    platform::engine::GameObject* canvas = nullptr;
    WorldMapScreens::Built built;
    FakePlay play;
};

// The flags in each row follow the order of the fields in Case. Locked and can unlock both show
// the locked part; only can unlock adds the buying part. The completed row has 4 points but
// expects 1/1, so the text must not show the raw points of a finished level.
TEST(LevelSettingsTest, ThePanelShowsWhatEachStatusAllows) {
    struct Case {
        const char* name;
        L level;
        S status;
        int points;
        bool play, side, buy, locked, unlocked, objective, cooldown, puzzleReward, tableReward;
        const char* objectiveText;
        const char* slider;
    } cases[] = {
        {"locked", L::level3, S::locked, 0, false, false, false, true, false, false, false, false, false,
         "VENÇA A PARTIDA", "0/1"},
        {"can unlock", L::level3, S::canUnlock, 0, false, false, true, true, false, false, false, false,
         false, "VENÇA A PARTIDA", "0/1"},
        {"available", L::level3, S::available, 35, true, true, false, false, true, true, false, false, false,
         "GANHE 150 TROFÉUS", "35/150"},
        {"completed", L::level3, S::completed, 4, true, true, false, false, true, true, false, false, true,
         "VENÇA A PARTIDA", "1/1"},
        {"puzzle level available", L::levelPuzzle140, S::available, 0, true, true, false, false, true, true,
         false, true, false, "VENÇA A PARTIDA", "0/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no record or open panel carries over to the next.
        Map f;
        f.SetLevel(L::level1, S::completed);
        f.SetLevel(c.level, c.status, c.points);
        f.Build();
        auto& panel = f.Open(c.level);
        ASSERT_TRUE(panel.shown());
        EXPECT_EQ(Map::Active(panel._PlayButton), c.play);
        EXPECT_EQ(Map::Active(panel.leftPanel), c.side);
        EXPECT_EQ(Map::Active(panel.rightPanel), c.side);
        EXPECT_EQ(Map::Active(panel.buttonsBuyPanel), c.buy);
        EXPECT_EQ(Map::Active(panel.lockedPanel), c.locked);
        EXPECT_EQ(Map::Active(panel.unlockedPanel), c.unlocked);
        EXPECT_EQ(Map::Active(panel.objectivePanel), c.objective);
        EXPECT_EQ(Map::Active(panel._PuzzleTimePanel), c.cooldown);
        EXPECT_EQ(panel.rewardPuzzle.Get()->gameObject().activeSelf(), c.puzzleReward);
        EXPECT_EQ(panel.rewardPuzzleLevel.Get()->gameObject().activeSelf(), c.tableReward);
        EXPECT_EQ(Map::Text(panel._ObjectiveText), c.objectiveText);
        EXPECT_EQ(Map::Text(panel._SliderText), c.slider);
    }
}

TEST(LevelSettingsTest, ALevelInItsCooldownShowsTheClockAndNoPlay) {
    Map f;
    // Played just now, so nearly the whole cooldown is left when the panel opens.
    f.SetLevel(L::level4, S::gamePuzzleCompleted, 0, f.Now());
    f.Build();
    auto& panel = f.Open(L::level4);
    EXPECT_FALSE(Map::Active(panel._PlayButton));
    EXPECT_TRUE(Map::Active(panel._PuzzleTimePanel));
    EXPECT_TRUE(Map::Active(panel._PuzzleButtonBuyTime));
    EXPECT_FALSE(Map::Active(panel.unlockedPanel));
    EXPECT_EQ(Map::Text(panel._PuzzleTimeText).empty(), false);
    // The map button counts down each frame.
    auto* button = f.built.map->ButtonOf(L::level4);
    EXPECT_TRUE(button->timeChecked);
    const float before = button->timerLeft;
    f.backend.world.RunFor(2);
    // Two seconds are run but only a drop of more than one is required, which leaves room for
    // frame timing.
    EXPECT_LT(button->timerLeft, before - 1);
}

TEST(LevelSettingsTest, BuyingWithExactlyThePriceOpensTheLevel) {
    Map f;
    f.SetLevel(L::level1, S::completed);
    f.SetLevel(L::level2, S::canUnlock);
    // Coins equal to the price, the smallest sum that must be enough: 100 - 100 leaves 0.
    f.profile->Currencies()->Coins = 100;  // level2's price
    f.Build();
    auto& panel = f.Open(L::level2);
    panel._BuyLevelButton.Get()->onClick.Invoke();
    f.Drain();
    EXPECT_EQ(f.profile->Currencies()->Coins, 0);
    EXPECT_EQ(f.profile->GetWorldLevel(L::level2).LevelStatusEnum, S::available);
    // Panel, record and map button are checked separately, because a purchase updates each by its
    // own step.
    EXPECT_EQ(panel.levelStatus, S::available);
    EXPECT_TRUE(Map::Active(panel._PlayButton));
    EXPECT_EQ(f.built.map->ButtonOf(L::level2)->levelStatus, S::available);
    // Reopen leaves the bar at zero after a purchase.
    EXPECT_EQ(panel._SliderTrophy.Get()->value(), 0);

    // A level not to buy is refused and costs nothing.
    f.profile->Currencies()->Coins = 500;
    // 500 coins would cover the price of 100, so the refusal comes from the level being open
    // already and not from a lack of money.
    panel._BuyLevelButton.Get()->onClick.Invoke();
    f.Drain();
    EXPECT_EQ(f.profile->Currencies()->Coins, 500);
}

TEST(LevelSettingsTest, SkippingTheCooldownWithExactlyFiveBeans) {
    struct Case {
        const char* name;
        L level;
        S onTheMap;
    } cases[] = {
        {"trophy level", L::level4, S::completed},
        {"puzzle level", L::levelPuzzle140, S::available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map f;
        f.SetLevel(c.level, S::gamePuzzleCompleted, 0, f.Now());
        // Exactly the cost of a skip, so the balance ends at 0.
        f.profile->Currencies()->Beans = 5;
        f.Build();
        auto& panel = f.Open(c.level);
        panel._PuzzleButtonBuyTime.Get()->onClick.Invoke();
        f.Drain();
        EXPECT_EQ(f.profile->Currencies()->Beans, 0);
        // The skip leads to different records: the trophy level becomes completed, the puzzle
        // level available to play again. The panel shows completed for both.
        EXPECT_EQ(f.profile->GetWorldLevel(c.level).LevelStatusEnum, c.onTheMap);
        EXPECT_EQ(f.built.map->ButtonOf(c.level)->levelStatus, c.onTheMap);
        EXPECT_EQ(panel.levelStatus, S::completed) << "the panel is reopened as completed";
        EXPECT_FALSE(Map::Active(panel._PuzzleTimePanel));
    }
}

TEST(LevelSettingsTest, TheUnlockVideoIsOfferedOnlyWhileOneIsReady) {
    Map f;
    f.SetLevel(L::level1, S::completed);
    f.SetLevel(L::level2, S::canUnlock);
    f.Build();
    auto& panel = f.Open(L::level2);
    EXPECT_FALSE(panel._BuyLevelRewardedButton.Get()->interactable());
    // The panel is already open here, so the button can only become usable through the video
    // listener, not through a repaint by OpenLevel.
    ASSERT_TRUE(f.VideoReady());
    EXPECT_TRUE(panel._BuyLevelRewardedButton.Get()->interactable());
    panel._BuyLevelRewardedButton.Get()->onClick.Invoke();
    EXPECT_FALSE(panel._BuyLevelRewardedButton.Get()->interactable()) << "one request at a time";
    // Another screen's video pays nothing here.
    panel.OnRewardedFinish(static_cast<std::int32_t>(RewardID::DoublePuzzle));
    // The foreign id is turned away before the request is touched, so the video asked for can
    // still pay below.
    EXPECT_EQ(f.profile->GetWorldLevel(L::level2).LevelStatusEnum, S::canUnlock);
    // The request ends either by paying or by the video closing unpaid. The level's status is
    // checked afterwards to tell the two apart.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return !panel.VideoRequested(); }, 10));
    f.Drain();
    EXPECT_EQ(f.profile->GetWorldLevel(L::level2).LevelStatusEnum, S::available);
    EXPECT_TRUE(Map::Active(panel._PlayButton));
}

TEST(LevelSettingsTest, WithoutTheQuickMatchOnlyTheOfflinePlayIsOffered) {
    Map f;
    f.Build();
    auto& panel = f.Open(L::level1);
    auto* online = panel.gameTypeButton[1].Get();
    EXPECT_FALSE(online->gameObject().activeSelf());
    // Asks for online directly, past the hidden button, to show that the fallback lies in
    // ChangeGameType itself.
    panel.ChangeGameType(GameType::Online);
    EXPECT_EQ(panel.gameType, GameType::Offline);
    panel._PlayButton.Get()->onClick.Invoke();
    ASSERT_EQ(f.play.plays.size(), 1u);
    // The second value is the online flag, so the match was started offline.
    EXPECT_EQ(f.play.plays[0], std::make_pair(L::level1, false));

    // With a quick match the online choice plays online.
    FakeRoom room;
    VNTools::Register<IPlayerRoomController>(&room);
    // Hidden first because the offer is checked again as the panel opens; a panel still open would
    // only be repainted.
    panel.Hide(false);
    panel.OpenLevel(L::level1, S::available, f.built.map->ButtonOf(L::level1));
    EXPECT_TRUE(online->gameObject().activeSelf());
    online->_ClickButton.Get()->onClick.Invoke();
    EXPECT_TRUE(online->_focus.Get()->activeSelf());
    EXPECT_FALSE(panel.gameTypeButton[0].Get()->_focus.Get()->activeSelf());
    panel._PlayButton.Get()->onClick.Invoke();
    ASSERT_EQ(f.play.plays.size(), 2u);
    EXPECT_EQ(f.play.plays[1], std::make_pair(L::level1, true));
    // The room is a local declared after the fixture and is destroyed before it, so the hub must
    // let go of it here.
    VNTools::Unregister<IPlayerRoomController>(&room);
}

TEST(LevelSettingsTest, ModesChangeOnlyInMemoryAndTheCastleLocksTeamsOfTwo) {
    Map f;
    f.Build();
    auto& panel = f.Open(L::level1);
    auto& prefs = *panel.gamePreferencesController.Get();
    auto& config = f.profile->User()->MainConfig;
    prefs.selectTrucoModeButton[2].button.Get()->onClick.Invoke();
    EXPECT_EQ(config.TrucoMode, TrucoMode::MINEIRO);
    EXPECT_TRUE(prefs.selectTrucoModeButton[2].focus.Get()->activeSelf());
    EXPECT_FALSE(prefs.selectTrucoModeButton[0].focus.Get()->activeSelf());
    prefs.selectPlayersAmountButton[0].button.Get()->onClick.Invoke();
    EXPECT_EQ(config.TeamMode, TeamMode::X1);
    EXPECT_TRUE(prefs.selectPlayersAmountButton[0].focus.Get()->activeSelf());
    f.Drain();
    // Fails only if the stored value is an integer equal to the new mode; a missing value or an
    // older choice passes.
    EXPECT_FALSE(f.Stored("User/MainConfig/TrucoMode").is_number_integer() &&
                 f.Stored("User/MainConfig/TrucoMode").get<int>() == static_cast<int>(TrucoMode::MINEIRO))
        << "a map choice is not saved";

    panel.Hide(false);
    panel.OpenCastleEvent();
    ASSERT_TRUE(panel.shown());
    EXPECT_EQ(Map::Text(panel._MainHeaderText), WorldMapTexts::kCastleHeader);
    for (auto& c : prefs.selectPlayersAmountButton) EXPECT_FALSE(c.button.Get()->interactable());
    // The config still says X1, whose button is the first, yet the castle moves the mark to the
    // second.
    EXPECT_FALSE(prefs.selectPlayersAmountButton[0].focus.Get()->activeSelf());
    EXPECT_TRUE(prefs.selectPlayersAmountButton[1].focus.Get()->activeSelf());
    prefs.ChangeTeamMode(TeamMode::X1);
    EXPECT_EQ(config.TeamMode, TeamMode::X1) << "unchanged, and not switched to two either";

    // Closing the panel ends the castle's lock.
    panel.Hide(false);
    // Hiding has to clear the flag, or the next ordinary level would open with the castle's header
    // and locked teams.
    EXPECT_FALSE(panel.castleEvent);
    for (auto& c : prefs.selectPlayersAmountButton) EXPECT_TRUE(c.button.Get()->interactable());
    // The mark is back on the first button because the config kept X1 throughout.
    EXPECT_TRUE(prefs.selectPlayersAmountButton[0].focus.Get()->activeSelf());
}

TEST(LevelSettingsTest, TheMapPaintsEachLevelAndScrollsToTheCurrentOne) {
    Map f;
    f.SetLevel(L::level1, S::completed);
    f.SetLevel(L::level2, S::completed);
    f.SetLevel(L::level3, S::available);
    f.SetLevel(L::levelPuzzle120, S::gamePuzzleCompleted, 0, f.Now());
    // level5's table was bought in the shop while level5 is still locked: it stays to be reached.
    f.profile->GetGameLevels(GameLevel::CIRCUS).Unlocked = true;
    // level2's table is owned: once completed, the level is all done.
    f.profile->GetGameLevels(GameLevel::BAR).Unlocked = true;
    f.Build();
    auto& map = *f.built.map;
    map.CheckWorldMap();
    auto color = [&](L level) {
        return map.ButtonOf(level)
            ->_ClickButton.Get()
            ->gameObject()
            .GetComponent<platform::ui::Image>()
            ->color;
    };
    EXPECT_EQ(color(L::level2), map.sprGreen);
    // The record says only completed; owning the table is what raises it to all done on the map.
    EXPECT_EQ(map.ButtonOf(L::level2)->levelStatus, S::allCompleted);
    EXPECT_EQ(map.ButtonOf(L::level2)->_PuzzleTimeText.Get()->text(), WorldMapTexts::kCompleted);
    EXPECT_EQ(color(L::level5), map.sprGray);
    // Owning the table alone does not open a level.
    EXPECT_EQ(map.ButtonOf(L::level5)->levelStatus, S::locked);
    EXPECT_EQ(color(L::level3), map.sprGolden);
    EXPECT_EQ(color(L::level4), map.sprGray);
    EXPECT_EQ(color(L::levelPuzzle120), map.sprPurple);
    EXPECT_EQ(color(L::levelPuzzle130), map.sprGray);
    // The marker sits over level3, the last one reachable, and the map scrolls so that the level
    // at the completed count (level2 is the one counted) sits 300 from the left.
    auto* marker = map.levelMapObj.Get()->GetComponent<platform::ui::RectTransform>();
    // Positions count from zero, so index 2 belongs to level3 and index 1 below to level2.
    EXPECT_EQ(marker->anchoredPosition().x, WorldMapScreens::TrophyPosition(2).x);
    // Moving the content by 300 minus the level's x puts that level at 300: an x of 500 would give
    // -200, and 500 - 200 = 300.
    EXPECT_EQ(map.contentMapScroll.Get()->anchoredPosition().x, 300 - WorldMapScreens::TrophyPosition(1).x);
    // Only the open level's dots run.
    EXPECT_TRUE(map.ButtonOf(L::level3)->dotsRunning());
    f.backend.world.RunFor(1);
    EXPECT_FALSE(map.ButtonOf(L::level4)->dotsRunning());
    int lit = 0;
    // Each comparison adds 0 or 1, so the sum is the number of lit dots, and exactly one may be
    // lit at a time.
    for (auto& dot : map.ButtonOf(L::level3)->imgDots) lit += dot.Get()->color == map.clrDots[1];
    EXPECT_EQ(lit, 1);
}

}  // namespace
