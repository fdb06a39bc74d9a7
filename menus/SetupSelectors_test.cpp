/*
 * Presses the setup buttons of a lobby built from its real layouts, then checks the panels, the
 * player's config in memory and the stored records. MatchSetup supplies the profile, catalogue and
 * panels, while small fakes stand in for the top bar, the room controller and the clock. Flags and
 * records are set before a panel opens, because opening is what reads them into the buttons. Run
 * advances one frame, and Drain comes before each look at stored data. Toasts are cleared before a
 * tap so that the text found afterwards belongs to that tap.
 */
#include "menus/SetupSelectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/IOnlineTime.h"
#include "framework/panels/ToastView.h"
#include "framework/settings/VNGameController.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyViews.h"
#include "menus/extras/EventsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/menu/IMainTopView.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/trophyroad/testing/TrophyTesting.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/WorldMapScreens.h"

namespace {
namespace G = Varnel::Games;
using G::GameLevel;
using G::GameMode;
using G::GameRounds;
using G::TeamMode;
using G::TrucoMode;

// The top bar's title stack.
struct FakeTopView : IMainTopView {
    // Each push is kept, in call order, so a title pushed twice shows up as two entries.
    std::vector<std::string> titles;
    int pops = 0;
    void ShowPanel(const std::string& title, HeaderAlign, bool) override { titles.push_back(title); }
    void HidePanel(bool) override { ++pops; }
};

// The quick match's seam: the world-map preferences ask it to rebuild the join list after a change.
struct FakeRoomController : IPlayerRoomController {
    // Empty by default, in which case rebuild requests are ignored.
    std::function<void()> onSetup;
    void JoinRoomSetup() override {
        if (onSetup) onSetup();
    }
    void PlayButton() override {}
};

// A signed-in player's records, the shipped catalogue and the lobby's panels (no room service).
struct MatchSetup : trophy_testing::MenuFixture {
    MatchSetup() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        // The win-point labels ask this controller when they start; without it they would read
        // "+0".
        hub->gameObject().AddComponent<VNGameController>();
        VNTools::Register<IMainTopView>(&top);
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        lobby = LobbyScreens::BuildLobby(world(), *canvas, nullptr);
        // Gives the create panel the same definitions that Needed() reads, so expected and
        // displayed piece counts share one source.
        lobby.create->catalogue = &definitions;
        // No room service here: the panels keep their content in sight rather than the notice.
        for (LobbyPanel* panel :
             {static_cast<LobbyPanel*>(lobby.join), static_cast<LobbyPanel*>(lobby.create)}) {
            // The currency id is ignored: each balance reads 100.
            panel->balanceOf = [](std::int32_t) { return 100; };
            panel->noConnection = {};
        }
        // One frame lets the built components start, which is when the trophy buttons fill in
        // their win points.
        Run();
    }
    ~MatchSetup() {
        // The canvas goes first, while the profile, the hub and the fake top bar still exist, as
        // components being destroyed may still reach for them. The top bar is a member, so it must
        // leave the registry before it is destroyed.
        world().DestroyImmediate(canvas);
        VNTools::Unregister<IMainTopView>(&top);
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    void Run() { backend.world.RunFrames(1); }
    MainConfig& Config() { return profile->User()->MainConfig; }
    // Changes the value in place and tells nobody; a panel already open keeps its old lock until
    // it next checks.
    void SetFlag(GameUtilsBool key, bool on) { profile->GameUtils()->GetUtilsBool(key).Value = on; }
    // Also empty when the panel has no toast or the toast no label.
    static std::string Toast(LobbyPanel& panel) {
        auto* toast = panel.toastView.Get();
        auto* label = toast ? toast->_DescText.Get() : nullptr;
        return label ? label->text() : std::string();
    }
    static void ClearToast(LobbyPanel& panel) {
        if (auto* t = panel.toastView.Get()) t->_DescText->setText("");
    }
    // Looks among the shown cells only: null while the panel is closed, when the cells are in the
    // pool.
    SelectLevelButton* Cell(GameLevel level) {
        for (auto* cell : lobby.create->ShownCells())
            if (cell->gameLevel == level) return cell;
        return nullptr;
    }
    std::int32_t Needed(GameLevel level) { return definitions.gameLevel.GetValue(level).PuzzleToUnlock; }

    FakeTopView top;
    platform::engine::GameObject* canvas = nullptr;
    LobbyScreens::Lobby lobby;
};

// Checks just that the five row tables build without throwing, all on the one canvas that already
// holds the fixture's lobby.
TEST(SetupSelectors, EveryLayoutBuilds) {
    MatchSetup f;
    for (auto rows :
         {LobbyScreens::LobbyRows(), LobbyScreens::CreateRoomRows(), LobbyScreens::PrivateRoomRows(),
          LobbyScreens::LevelCellRows(), LobbyScreens::LobbyFilterRows()})
        EXPECT_NO_THROW(G::UiLayout::Build(f.world(), *f.canvas, rows, ScreenTheme()));
}

// Which panels a selector is wired to, and what each of them holds after one tap.
TEST(SetupSelectors, ATapForwardsItsValueToEveryWiredPanelAndToNoOther) {
    struct Case {
        const char* why;
        bool create, join, prefs;
    } cases[] = {
        {"the create panel alone", true, false, false},
        {"the join panel alone", false, true, false},
        {"the world-map preferences alone", false, false, true},
        {"the join panel and the preferences", false, true, true},
        {"all three", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MatchSetup f;
        auto* object = f.world().CreateGameObject("Selectors", f.canvas);
        auto* prefs = object->AddComponent<GamePreferencesController>();
        auto* button = object->AddComponent<platform::ui::Button>();
        // Switched off before the selectors are added, so that they wake only once their fields
        // are set. Awake then finds _ClickButton and wires it; woken at once, it would find the
        // button empty.
        object->SetActive(false);
        auto* team = object->AddComponent<SelectPlayersAmountButton>();
        auto* variant = object->AddComponent<SelectTrucoModeButton>();
        auto* rounds = object->AddComponent<SelectGameRoundsButton>();
        // All three selectors listen to the same button, so the single press below sends a team, a
        // variant and a number of games.
        team->_ClickButton = variant->_ClickButton = rounds->_ClickButton = button;
        team->teamMode = TeamMode::X2;
        variant->trucoMode = TrucoMode::MINEIRO;
        rounds->gameRounds = GameRounds::Three;
        for (SetupSelector* s : std::initializer_list<SetupSelector*>{team, variant, rounds})
            if (c.create) s->createRoomView = f.lobby.create;
        if (c.join) team->joinRoomView = variant->joinRoomView = rounds->joinRoomView = f.lobby.join;
        // The rounds selector has no link to the preferences, which is why the expected GameRounds
        // further down depends on the join panel alone.
        if (c.prefs) team->gamePreferencesController = variant->gamePreferencesController = prefs;
        object->SetActive(true);
        f.Run();
        button->Press();

        // The join panel and the preferences write the player's config, while the create panel
        // keeps its choice to itself. Wired to the create panel alone, a tap must therefore leave
        // the config as it was.
        const bool config = c.join || c.prefs;
        // Comparing two booleans checks both directions: a wired panel must hold the new value and
        // an unwired one must not. This relies on X2, MINEIRO and Three differing from the
        // starting values.
        EXPECT_EQ(f.lobby.create->teamModeSelected == TeamMode::X2, c.create);
        EXPECT_EQ(f.lobby.create->trucoModeSelected == TrucoMode::MINEIRO, c.create);
        EXPECT_EQ(f.lobby.create->gameRoundsSelected == GameRounds::Three, c.create);
        EXPECT_EQ(f.Config().TeamMode == TeamMode::X2, config);
        EXPECT_EQ(f.Config().TrucoMode == TrucoMode::MINEIRO, config);
        EXPECT_EQ(f.Config().GameRounds == GameRounds::Three, c.join) << "games: the join panel only";
        EXPECT_EQ(f.lobby.join->filters.teamMode == TeamMode::X2, c.join);
        EXPECT_EQ(f.lobby.join->filters.trucoMode == TrucoMode::MINEIRO, c.join);
        // The filters change the saved choice in memory only.
        f.Drain();
        // Checked in each case, including those where the config in memory did change to X2.
        EXPECT_NE(f.Stored("User/MainConfig/TeamMode").dump(), "2");
    }
}

// The order matters because the preferences' change asks the room controller for a rebuild. If the
// preferences ran first, that rebuild would see the join panel's previous team.
TEST(SetupSelectors, ATeamButtonWiredToTheJoinPanelAndThePreferencesUpdatesTheJoinPanelFirst) {
    MatchSetup f;
    FakeRoomController room;
    VNTools::Register<IPlayerRoomController>(&room);
    std::vector<TeamMode> joinFiltersWhenPrefsRan;
    // Takes a snapshot at the moment of the rebuild request; reading the filter after the tap
    // would give X2 in either order.
    room.onSetup = [&] { joinFiltersWhenPrefsRan.push_back(f.lobby.join->filters.teamMode); };
    auto* object = f.world().CreateGameObject("Team", f.canvas);
    object->SetActive(false);
    auto* prefs = object->AddComponent<GamePreferencesController>();
    auto* button = object->AddComponent<platform::ui::Button>();
    auto* team = object->AddComponent<SelectPlayersAmountButton>();
    team->_ClickButton = button;
    team->teamMode = TeamMode::X2;
    team->joinRoomView = f.lobby.join;
    team->gamePreferencesController = prefs;
    object->SetActive(true);
    f.Run();
    button->Press();
    // Done before the ASSERT, which can leave the test early: `room` is a local, and the registry
    // would be left pointing at it.
    VNTools::Unregister<IPlayerRoomController>(&room);
    // One tap must ask for exactly one rebuild; the index below also depends on it.
    ASSERT_EQ(joinFiltersWhenPrefsRan.size(), 1u);
    EXPECT_EQ(joinFiltersWhenPrefsRan[0], TeamMode::X2) << "the join panel had its new filters already";
}

// Two separate locks are crossed here: the player's EventModes flag, copied into the `blocked`
// object when the panel opens, and the menu's window, asked at the tap. With the flag off and the
// window open, the window lets the tap pass and the lock object refuses it. With the flag on and
// the window closed, the window refuses first, with its own message. A missing window refuses
// nothing.
TEST(SetupSelectors, TheBlackoutModeIsLockedWhileThePlayersEventsAreClosed) {
    struct Case {
        const char* why;
        bool eventModes;
        int window;  // -1 no event window, 0 closed, 1 open
        std::string_view toast;
        bool chosen;
    } cases[] = {
        {"events closed, window open", false, 1, "modo de jogo bloqueado.", false},
        {"events closed, no window", false, -1, "modo de jogo bloqueado.", false},
        {"events open, window closed", true, 0, "Evento não está ativo no momento.", false},
        {"events open, window open", true, 1, "", true},
        {"events open, no window", true, -1, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MatchSetup f;
        f.SetFlag(GameUtilsBool::EventModes, c.eventModes);
        auto& create = *f.lobby.create;
        auto* blackout = create.selectGameModeButton[1].Get();
        ASSERT_EQ(blackout->_GameMode, GameMode::BLACKOUT);
        // For -1 the function stays empty, so the selector skips the window question. The answer
        // is captured by value and belongs to this case alone.
        if (c.window >= 0) blackout->eventsController = [open = c.window == 1] { return open; };
        // Must follow SetFlag, since the opening brings the lock object in line with the flag.
        create.OpenPanel(GameMode::TROFEU);
        f.Run();
        EXPECT_EQ(blackout->blocked->activeSelf(), !c.eventModes);
        EXPECT_FALSE(create.selectGameModeButton[0]->IsBlocked()) << "the trophy mode is never locked";
        MatchSetup::ClearToast(create);
        blackout->_ClickButton->Press();
        EXPECT_EQ(MatchSetup::Toast(create), c.toast);
        EXPECT_EQ(create.gameModeSelected == GameMode::BLACKOUT, c.chosen);
        EXPECT_EQ(blackout->_focus->activeSelf(), c.chosen);
    }
}

// The server-based clock the menu's event window reads.
struct ServerNow : IOnlineTime {
    // Set per case, so the result doesn't depend on the day the tests run.
    DateTime now;
    DateTime GetTime() const override { return now; }
};

// The first and third cases share the same closed day. Destroying the events object takes its
// refusal with it, and as the player's flag is on, the tap then goes through. The selector must
// therefore cope with a window that has gone before it.
TEST(SetupSelectors, TheMenusEventWindowReachesTheBlackoutSelector) {
    struct Case {
        const char* why;
        DateTime now;
        bool windowGone;
        std::string_view toast;
        bool chosen;
    };
    const Case cases[] = {
        {"Monday: closed", DateTime(2026, 12, 28, 10), false, "Evento não está ativo no momento.", false},
        {"Saturday: open", DateTime(2026, 12, 26, 10), false, "", true},
        {"a closed window gone with its menu", DateTime(2026, 12, 28, 10), true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MatchSetup f;
        ServerNow clock;
        clock.now = c.now;
        VNTools::Register<IOnlineTime>(&clock);
        // Opens the player's own lock in all three cases, leaving the window as the only thing
        // that can refuse.
        f.SetFlag(GameUtilsBool::EventModes, true);
        auto& create = *f.lobby.create;
        auto* events = f.world().CreateGameObject("Events", f.canvas)->AddComponent<EventsController>();
        // The trophy button is informed as well, although its tap never asks; the last check of
        // each case depends on that.
        for (auto& selector : create.selectGameModeButton) events->Inform(*selector);
        f.Run();
        if (c.windowGone) f.world().DestroyImmediate(&events->gameObject());
        create.OpenPanel(GameMode::TROFEU);
        f.Run();
        MatchSetup::ClearToast(create);
        create.selectGameModeButton[1]->_ClickButton->Press();
        EXPECT_EQ(MatchSetup::Toast(create), c.toast);
        EXPECT_EQ(create.gameModeSelected == GameMode::BLACKOUT, c.chosen);
        create.selectGameModeButton[0]->_ClickButton->Press();
        EXPECT_EQ(create.gameModeSelected, GameMode::TROFEU) << "the trophy mode never asks the window";
        // The clock is local to the loop body, so it leaves the registry before the next case
        // registers its own.
        VNTools::Unregister<IOnlineTime>(&clock);
    }
}

TEST(SetupSelectors, TheTrophyModeShowsTheWinPointsOfAMatch) {
    MatchSetup f;
    // Expected text and labels come from the same rule, so this proves that both labels are filled
    // and formatted, whatever the number of points.
    const auto points = VNTools::GameController()->GetGameTrophyPoints(VNGameController::LevelSelected::none);
    const auto expected = "+" + std::to_string(points);
    EXPECT_EQ(f.lobby.create->selectGameModeButton[0]->_totalTrophyText->text(), expected);
    EXPECT_EQ(f.lobby.join->_TrophyRoadButton->_textTotalTrophy->text(), expected);
}

TEST(SetupSelectors, TheTablesListInTheirOrderWithTheUnlockedAndTheCompleteOnesFirst) {
    MatchSetup f;
    const auto order = CreateRoomView::LevelOrder();
    ASSERT_EQ(order.size(), 21u);
    EXPECT_EQ(order[0], GameLevel::SALLOON);
    EXPECT_EQ(order[1], GameLevel::HOME);
    EXPECT_EQ(order[2], GameLevel::BAR);
    EXPECT_EQ(order[3], GameLevel::SCHOOL);
    EXPECT_EQ(order[20], GameLevel::MOON);

    // The values are level, pieces owned, unlocked and new. Together they cover unlocked without
    // pieces, unlocked and complete, locked with some pieces, and locked but complete. The other
    // 17 tables have no record and count as locked with 0 pieces.
    f.profile->SetGameLevels({{GameLevel::SALLOON, 0, true, false},
                              {GameLevel::BAR, f.Needed(GameLevel::BAR), true, false},
                              {GameLevel::PARK, 3, false, false},
                              {GameLevel::BEACH, f.Needed(GameLevel::BEACH), false, true}});
    f.lobby.create->OpenPanel(GameMode::TROFEU);
    f.Run();
    auto cells = f.lobby.create->ShownCells();
    ASSERT_EQ(cells.size(), 21u);
    // Complete but locked ahead of the unlocked ones (the last moved ends first), then the rest in order.
    std::vector<GameLevel> shown;
    for (auto* cell : cells) shown.push_back(cell->gameLevel);
    std::vector<GameLevel> expected = {GameLevel::BEACH, GameLevel::BAR, GameLevel::SALLOON};
    // The three moved tables are skipped and the other 18 keep their listed order. PARK's 3 pieces
    // earn it no place at the front.
    for (auto level : order)
        if (level != GameLevel::BEACH && level != GameLevel::BAR && level != GameLevel::SALLOON)
            expected.push_back(level);
    EXPECT_EQ(shown, expected);
    auto* park = f.Cell(GameLevel::PARK);
    EXPECT_EQ(park->_PuzzleText->text(), "3/" + std::to_string(f.Needed(GameLevel::PARK)));
    EXPECT_TRUE(park->_SliderPuzzle->activeSelf());
    // PARK is locked but not dimmed: the overlay offers the unlock, so it waits until the pieces
    // are complete.
    EXPECT_FALSE(park->_dimed->activeSelf());
    EXPECT_TRUE(f.Cell(GameLevel::SALLOON)->_focus->activeSelf()) << "the saved table";

    // Closing pools the cells; the next opening shows the same 21 again.
    f.lobby.create->Hide(false);
    EXPECT_TRUE(f.lobby.create->ShownCells().empty());
    EXPECT_EQ(f.lobby.create->_pool.size(), 21u);
    f.lobby.create->OpenPanel(GameMode::TROFEU);
    EXPECT_EQ(f.lobby.create->ShownCells().size(), 21u);
    // An empty pool together with 21 shown cells means that the pooled cells were taken back into
    // use rather than new ones built beside them.
    EXPECT_TRUE(f.lobby.create->_pool.empty());
}

TEST(SetupSelectors, ACompleteLockedTableIsDimmedUntilItsUnlockThenSelectable) {
    MatchSetup f;
    const auto needed = f.Needed(GameLevel::BEACH);
    // SALLOON is the saved table and unlocked, so a refused tap on BEACH has a valid choice to
    // fall back on.
    f.profile->SetGameLevels({{GameLevel::SALLOON, 0, true, false}, {GameLevel::BEACH, needed, false, true}});
    auto& create = *f.lobby.create;
    create.OpenPanel(GameMode::TROFEU);
    f.Run();
    auto* beach = f.Cell(GameLevel::BEACH);
    ASSERT_NE(beach, nullptr);
    EXPECT_TRUE(beach->_dimed->activeSelf());
    // At exactly the needed number the table counts as complete, so slider and picture give way to
    // the overlay.
    EXPECT_FALSE(beach->_SliderPuzzle->activeSelf());
    EXPECT_FALSE(beach->puzzleImage->gameObject().activeSelf());

    // Locked: refused, the saved table stays.
    MatchSetup::ClearToast(create);
    beach->_ClickButton->Press();
    EXPECT_EQ(MatchSetup::Toast(create), "Nivel ainda nao desbloqueado.");
    EXPECT_EQ(f.Config().GameLevel, GameLevel::SALLOON);

    // Presses the overlay's own button, a different one from the cell's: the unlock doesn't choose
    // the table, which takes the further tap below.
    beach->_unlockButton->Press();
    EXPECT_FALSE(beach->_dimed->activeSelf());
    // Complete and unlocked shows neither overlay nor slider.
    EXPECT_FALSE(beach->_SliderPuzzle->activeSelf());
    const auto& record = f.profile->GetGameLevels(GameLevel::BEACH);
    EXPECT_TRUE(record.Unlocked);
    EXPECT_FALSE(record.IsNew);
    // Now among the unlocked tables: reordered after the tables' other unlocked one.
    auto cells = create.ShownCells();
    EXPECT_EQ(cells[0]->gameLevel, GameLevel::BEACH);
    EXPECT_EQ(cells[1]->gameLevel, GameLevel::SALLOON);

    // `beach` was found before the unlock and is still used here, so reordering has to move the
    // existing cells and not rebuild them.
    beach->_ClickButton->Press();
    EXPECT_EQ(f.Config().GameLevel, GameLevel::BEACH);
    EXPECT_EQ(create.LevelChoice(), GameLevel::BEACH);
    EXPECT_TRUE(beach->_focus->activeSelf());
    EXPECT_FALSE(f.Cell(GameLevel::SALLOON)->_focus->activeSelf());
    // Unlike the lobby's filters, both the unlock and the chosen table must reach the store once
    // the pending writes are drained.
    f.Drain();
    EXPECT_EQ(
        f.Stored("GameLevels/" + std::to_string(static_cast<int>(GameLevel::BEACH)) + "/Unlocked").dump(),
        "true");
    EXPECT_EQ(f.Stored("User/MainConfig/GameLevel").dump(),
              std::to_string(static_cast<int>(GameLevel::BEACH)));
}

// The variant goes from MINEIRO, taken from the config, to PAULISTA_LIMPO by a tap. The config is
// then changed to PAULISTA_SUJO while the panel is hidden, and the second opening must still show
// PAULISTA_LIMPO.
TEST(SetupSelectors, TheCreatePanelTakesThePlayersChoicesAtItsFirstOpeningOnly) {
    MatchSetup f;
    // Set before the first opening, the one time the panel reads them.
    f.Config().TrucoMode = TrucoMode::MINEIRO;
    f.Config().TeamMode = TeamMode::X2;
    auto& create = *f.lobby.create;
    create.OpenPanel(GameMode::TROFEU);
    EXPECT_EQ(create.trucoModeSelected, TrucoMode::MINEIRO);
    EXPECT_EQ(create.teamModeSelected, TeamMode::X2);
    // Button 2 is MINEIRO's; the marks must follow the choice taken from the config, with no tap
    // involved.
    EXPECT_TRUE(create.selectTrucoModeButton[2]->_focus->activeSelf());
    EXPECT_FALSE(create.selectTrucoModeButton[0]->_focus->activeSelf());
    create.selectTrucoModeButton[1]->_ClickButton->Press();
    EXPECT_EQ(create.trucoModeSelected, TrucoMode::PAULISTA_LIMPO);
    EXPECT_TRUE(create.selectTrucoModeButton[1]->_focus->activeSelf());
    EXPECT_FALSE(create.selectTrucoModeButton[2]->_focus->activeSelf());
    create.Hide(false);
    f.Config().TrucoMode = TrucoMode::PAULISTA_SUJO;
    create.OpenPanel(GameMode::TROFEU);
    EXPECT_EQ(create.trucoModeSelected, TrucoMode::PAULISTA_LIMPO) << "kept from the panel's last opening";
}

TEST(SetupSelectors, ALockedModeOfferedToTheCreatePanelFallsBackToTheTrophyMode) {
    // Saved (first opening) or passed on by the browser, the blackout is no choice while it is locked.
    for (bool eventModes : {false, true}) {
        SCOPED_TRACE(eventModes);
        MatchSetup f;
        f.SetFlag(GameUtilsBool::EventModes, eventModes);
        // The saved mode and the one passed to OpenPanel are both the blackout, so neither can
        // supply the trophy mode: with the flag off it has to come from the panel's fallback.
        f.Config().GameMode = GameMode::BLACKOUT;
        auto& create = *f.lobby.create;
        create.OpenPanel(GameMode::BLACKOUT);
        f.Run();
        // No event window is set up here, so the player's flag alone decides. The focus marks must
        // agree with the mode really chosen, not with the one asked for.
        const auto want = eventModes ? GameMode::BLACKOUT : GameMode::TROFEU;
        EXPECT_EQ(create.gameModeSelected, want);
        EXPECT_EQ(create.selectGameModeButton[0]->_focus->activeSelf(), want == GameMode::TROFEU);
        EXPECT_EQ(create.selectGameModeButton[1]->_focus->activeSelf(), want == GameMode::BLACKOUT);
    }
}

TEST(SetupSelectors, TheTrophyEntryBeforeTheTutorialChangesNothing) {
    struct Case {
        const char* why;
        bool tutorialDone;
    } cases[] = {{"tutorial not done", false}, {"tutorial done", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MatchSetup f;
        f.SetFlag(GameUtilsBool::TrophyRoadGames, c.tutorialDone);
        auto& join = *f.lobby.join;
        // Mode, rounds and team all start away from what the trophy entry would set or assume, so
        // a change, or a value wrongly reset, is visible.
        f.Config().GameMode = GameMode::BLACKOUT;
        f.Config().GameRounds = GameRounds::Three;
        f.Config().TeamMode = TeamMode::X2;
        join.Show();
        EXPECT_EQ(join._TrophyRoadButton->BlockedImage->activeSelf(), !c.tutorialDone);
        // Puts the same blackout, X2 and 3 games into the filters. A refused tap must leave that
        // 3; an accepted one turns it into 1, along with GameRounds::One in the config.
        join.Setup(TrucoMode::MINEIRO, GameMode::BLACKOUT, TeamMode::X2, 3);
        MatchSetup::ClearToast(join);
        join._TrophyRoadButton->_ClickButton->Press();
        EXPECT_EQ(MatchSetup::Toast(join), c.tutorialDone ? "" : "Termine o tutorial antes.");
        const auto mode = c.tutorialDone ? GameMode::TROFEU : GameMode::BLACKOUT;
        EXPECT_EQ(f.Config().GameMode, mode);
        EXPECT_EQ(f.Config().GameRounds, c.tutorialDone ? GameRounds::One : GameRounds::Three);
        // X2 is expected in both cases: the entry sets mode and rounds but passes the saved team
        // on.
        EXPECT_EQ(f.Config().TeamMode, TeamMode::X2);
        EXPECT_EQ(join.filters.gameMode, mode);
        EXPECT_EQ(join.filters.bestOf, c.tutorialDone ? 1 : 3);
        EXPECT_EQ(join._TrophyRoadButton->_FocusImage->activeSelf(), c.tutorialDone);
    }
}

TEST(SetupSelectors, TheLobbyPushesItsTitleAndOffersItsFiltersOnlyWithTheFilterOff) {
    MatchSetup f;
    auto& join = *f.lobby.join;
    join.Show();
    // Opened twice on purpose: a second push would leave a title behind, as closing takes off only
    // one.
    join.Show();
    ASSERT_EQ(f.top.titles, std::vector<std::string>{"LOBBY"}) << "one title however often it opens";
    auto* mineiro = join.selectTrucoModeButton[2].Get();
    auto* sujo = join.selectTrucoModeButton[0].Get();
    EXPECT_TRUE(mineiro->_ClickButton->interactable());
    EXPECT_TRUE(sujo->_focus->activeSelf());
    mineiro->_ClickButton->Press();
    EXPECT_EQ(f.Config().TrucoMode, TrucoMode::MINEIRO);
    EXPECT_EQ(join.filters.trucoMode, TrucoMode::MINEIRO);
    EXPECT_TRUE(mineiro->_focus->activeSelf());
    EXPECT_FALSE(sujo->_focus->activeSelf());

    // With the filter off the buttons can't be tapped, and no mark remains, not even on the
    // MINEIRO just chosen.
    join._filterOffToogle->Press();
    for (auto& b : join.selectTrucoModeButton) {
        EXPECT_FALSE(b->_ClickButton->interactable());
        EXPECT_FALSE(b->_focus->activeSelf());
    }
    for (auto& b : join.selectPlayersAmountButton) EXPECT_FALSE(b->_ClickButton->interactable());

    join.Hide(false);
    // The matching check for closing: a second Hide must not pop a title belonging to another
    // panel.
    join.Hide(false);
    EXPECT_EQ(f.top.pops, 1);
    f.Drain();
    EXPECT_NE(f.Stored("User/MainConfig/TrucoMode").dump(),
              std::to_string(static_cast<int>(TrucoMode::MINEIRO)))
        << "the lobby's filters are not saved";
}

// The preferences and the added selectors both know the same buttons. If each answered a tap, the
// room controller would be asked twice, so the count of setups shows that only one route is
// active.
TEST(SetupSelectors, TheWorldMapsLevelPanelForwardsThroughTheSelectorsOnce) {
    MatchSetup f;
    FakeRoomController room;
    VNTools::Register<IPlayerRoomController>(&room);
    int setups = 0;
    room.onSetup = [&] { ++setups; };
    const auto built = WorldMapScreens::Build(f.world(), *f.canvas);
    auto& prefs = *built.panel->gamePreferencesController.Get();
    // Run before the panel is shown and only once, as each call adds another set of selectors.
    ForwardThroughSelectors(prefs);
    f.Run();
    built.panel->Show();
    for (auto& c : prefs.selectPlayersAmountButton) {
        auto* selector = c.button->gameObject().GetComponent<SelectPlayersAmountButton>();
        ASSERT_NE(selector, nullptr);
        // The selector's team must equal the number in the preferences' own entry, since it was
        // cast from it.
        EXPECT_EQ(static_cast<std::int16_t>(selector->teamMode), c.value);
    }
    auto& pair = prefs.selectPlayersAmountButton[1];
    pair.button->Press();
    VNTools::Unregister<IPlayerRoomController>(&room);
    EXPECT_EQ(f.Config().TeamMode, TeamMode::X2);
    // The mark sits in the preferences' entry, not in the selector, whose own _focus is never set
    // on this path.
    EXPECT_TRUE(pair.focus->activeSelf());
    EXPECT_FALSE(prefs.selectPlayersAmountButton[0].focus->activeSelf());
    EXPECT_EQ(setups, 1) << "one tap, one change";
}

}  // namespace

// Walks the mode from trophy to club and back. The picker is judged by activeInHierarchy, which is
// false too when a parent is hidden, so it tells whether the picker can really be seen.
TEST(SetupSelectors, TheClubTrophyPickerShowsOnlyForTheClubModeAndStepsThere) {
    MatchSetup f;
    auto& create = *f.lobby.create;
    create.OpenPanel(GameMode::TROFEU);
    f.Run();
    ASSERT_EQ(create.ClubOjbs.size(), 1u);
    auto* club = create.ClubOjbs[0].Get();
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->name(), "CreateClub");
    EXPECT_FALSE(club->activeInHierarchy());
    // The mode is changed on the panel directly, without a mode button, so no lock or window is
    // involved.
    create.ChangeGameMode(GameMode::CLUBGAME);
    f.Run();
    ASSERT_TRUE(club->activeInHierarchy());
    auto* value = f.world().Find("CreateClubValue")->GetComponent<platform::ui::Label>();
    EXPECT_EQ(value->text(), "0");
    f.world().Find("CreateClubLeft")->GetComponent<platform::ui::Button>()->Press();
    // A press to the left at 0 goes to 15000 and not below zero.
    EXPECT_EQ(value->text(), "15000");
    create.ChangeGameMode(GameMode::TROFEU);
    // No frame runs in between: leaving the club mode must hide the picker at once.
    EXPECT_FALSE(club->activeInHierarchy());
}
