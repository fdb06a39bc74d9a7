/*
 * Checks the score display against real engine components whose events the tests raise by hand,
 * and once against a whole offline match played by bots. The fixture builds the display with its
 * own layout code, replaces the records, the tally and the two end views with recording fakes, and
 * seats the local player on either team. Start must come before the events, because the display
 * subscribes in its Constructor and again on the game start. Tests with tables of cases mostly
 * call Reset for a new world, since panels, flags and subscriptions carry over otherwise. Score
 * animations need simulated time before their texts can be compared.
 */
#include "table/score/GameUI.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "framework/hub/HubService.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "match/engine/GameManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/MatchClient.h"
#include "match/net/TrucoRoom.h"
#include "platform/assets/Loader.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/results/MoveTowardsLayout.h"

namespace Varnel::Games {
namespace {

using framework::testing::SoundProbe;
using platform::engine::GameObject;
using Achievement = IPlayerRecords::AchievementsEnum;

// Keeps the sum of the points and the number of calls apart, so that a report of 0 points can be
// told from no report at all.
struct FakeRecords : HubService<IPlayerRecords> {
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
    void SetAchievement(AchievementsEnum key, std::int32_t points) override {
        added[key] += points;
        ++calls[key];
    }
    void SetOnlineStatus(std::int32_t s) override { status = s; }
    std::map<AchievementsEnum, int> added, calls;
    int status = 0;
};

// Counts the resets at a game start and the gain displays after a hand.
struct FakeTally : IScoreTally {
    int resets = 0, hands = 0;
    void InitializedPoints() override { ++resets; }
    void StartAnimationPoints() override { ++hands; }
};

// Keeps the outcomes in order, so a test can see both whether a view was opened and with what
// result.
struct FakeEnd : IEndGameView {
    std::vector<bool> results;
    void StartEndGame(bool won) override { results.push_back(won); }
};

// The score display on a canvas, wired to the engines of a match that nobody runs: the tests raise
// the engines' events themselves.
struct ScoreDisplay : ::testing::Test {
    std::unique_ptr<platform::ui::testing::UiTestWorld> world =
        std::make_unique<platform::ui::testing::UiTestWorld>();
    // The scope is optional so that Reset can end it before the world it refers to is replaced.
    std::optional<platform::engine::World::Scope> scope{std::in_place, *world};
    FakeRecords* records = nullptr;
    SoundProbe sounds;
    MatchManager* match = nullptr;
    GameManager* game = nullptr;
    TurnManager* turn = nullptr;
    GameRoomManager* room = nullptr;
    PlayerManager* players = nullptr;
    std::array<NetTrucoPlayer*, 4> seats{};
    GameUI* ui = nullptr;
    FakeTally tally;
    FakeEnd stats, end;
    PointsPanel* firstPanel = nullptr;
    PointsPanel* secondPanel = nullptr;

    void SetUp() override {
        auto* hub = world->CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        records = hub->AddComponent<FakeRecords>();
        sounds = SoundProbe(*hub, {Sound::Game_turn_win, Sound::Game_turn_loss, Sound::Game_turn_draw,
                                   Sound::Beans_on_receive});
        auto* engines = world->CreateGameObject("Engines");
        // The object is made inactive before the engines are added: they are here for their events
        // and fields, not to play.
        engines->SetActive(false);
        match = engines->AddComponent<MatchManager>();
        game = engines->AddComponent<GameManager>();
        turn = engines->AddComponent<TurnManager>();
        // Most tests have no room, so the display takes the variant from this field.
        turn->Mode = TrucoMode::PAULISTA_SUJO;
        auto* roomObject = world->CreateGameObject("Room");
        roomObject->SetActive(false);
        room = roomObject->AddComponent<GameRoomManager>();
        players = roomObject->AddComponent<PlayerManager>();
        for (int i = 0; i < 4; ++i) {
            auto* seatObject = world->CreateGameObject("Seat");
            seatObject->SetActive(false);
            seats[i] = seatObject->AddComponent<NetTrucoPlayer>();
            // Even seats belong to TEAM_1 and odd seats to TEAM_2.
            seats[i]->Team = i % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
        }
        players->SetScene(seats, {});
        ui = GameUI::Build(world->canvas->gameObject());
        // Taken before the game starts, because from then on the view's own members go by team and
        // may be exchanged.
        firstPanel = ui->_team1Points.Get();
        secondPanel = ui->_team2Points.Get();
        // Build leaves these three pointers unset, and the view skips whichever is null.
        ui->_pointsExp = &tally;
        ui->statisticsPanel = &stats;
        ui->endGameView = &end;
    }

    // A fresh world with a fresh display, for one case of a table.
    void Reset() {
        // The probe and then the scope let go of the old world before it is destroyed; the new
        // scope follows once the new world exists.
        sounds = SoundProbe();
        scope.reset();
        world = std::make_unique<platform::ui::testing::UiTestWorld>();
        scope.emplace(*world);
        // The fakes belong to the fixture and outlive the world, so their counts must be cleared
        // by hand.
        tally = {};
        stats = {};
        end = {};
        SetUp();
    }

    // The local player sits on `team`; the room manager then starts the game.
    void Start(GameTeam team) {
        // Seat 1 is the first of TEAM_2 and seat 0 the first of TEAM_1.
        players->SetLocalPlayerIndex(team == GameTeam::TEAM_2 ? 1 : 0);
        players->Init(2);
        // The teams are written again after Init, so the seats alternate when the display reads
        // them.
        for (int i = 0; i < 4; ++i) seats[i]->Team = i % 2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
        // The order matters: Constructor subscribes to the game start, and only the handler of
        // that event subscribes to BeforeStartGame.
        ui->Constructor(*room, *players, *match);
        room->OnStartGame.Invoke();
        match->BeforeStartGame.Invoke();
    }
    // Arguments go by team number and not by side, so with a local TEAM_2 the second one lands on
    // the first panel.
    void SetScores(int a, int b) { game->OnUpdatePoints.Invoke(a, b); }
    // Every bean of a rise up to 12 has landed and the fly-in has written its total.
    void Settle() {
        world->RunFor(MoveTowardGameController::kIconPause * 13 + 2 * MoveTowardGameController::kFinalWait +
                      0.2f);
    }
    int BeansInFlight(PointsPanel* p) {
        // Beans in flight are children of the digits' object, the fly-in's target, and are gone
        // once they have landed.
        return static_cast<int>(
            p->moveTowards->endPos->gameObject().GetComponentsInChildren<MoveTowardsLayout>().size());
    }
    std::string Text(PointsPanel* p) { return p->_pointsText->text(); }
};

TEST_F(ScoreDisplay, ARisingScoreFliesInAndAFallingOneIsShownAtOnce) {
    Start(GameTeam::TEAM_1);
    sounds.Clear();
    SetScores(3, 0);
    // The panel takes the new total at once while its text still shows the old one.
    EXPECT_EQ(firstPanel->teamPoints, 3);
    EXPECT_EQ(Text(firstPanel), "0");
    EXPECT_TRUE(firstPanel->Counting());
    // One bean a point, from the hand's value towards the digits.
    ASSERT_TRUE(firstPanel->towardsRect);
    EXPECT_EQ(firstPanel->towardsRect->gameObject().name(), "TurnPoints");
    // Three pauses are enough to send three beans, and the small extra keeps the check off the
    // exact frame limit.
    world->RunFor(MoveTowardGameController::kIconPause * 3 + 0.005f);
    EXPECT_EQ(BeansInFlight(firstPanel), 3);
    EXPECT_EQ(Text(firstPanel), "0") << "nothing is counted before a bean lands";
    Settle();
    EXPECT_EQ(BeansInFlight(firstPanel), 0);
    EXPECT_EQ(Text(firstPanel), "3");
    EXPECT_EQ(sounds.Played(Sound::Beans_on_receive), 3);
    EXPECT_FALSE(firstPanel->Counting());
    EXPECT_EQ(Text(secondPanel), "0");

    // The reset before a game: shown at once, the last animated score kept.
    SetScores(0, 0);
    EXPECT_EQ(Text(firstPanel), "0");
    EXPECT_EQ(firstPanel->teamPoints, 3);
    // So a later rise counts from there: one bean to 4.
    SetScores(4, 0);
    Settle();
    EXPECT_EQ(Text(firstPanel), "4");
    // The sounds were not cleared in between: three beans from the first rise and one from the
    // second make 4.
    EXPECT_EQ(sounds.Played(Sound::Beans_on_receive), 4);
}

TEST_F(ScoreDisplay, AScoreThatRisesAgainWhileCountingEndsOnTheLastOne) {
    Start(GameTeam::TEAM_1);
    SetScores(2, 0);
    // The first rise has sent its two beans but not finished when the score goes up again.
    world->RunFor(MoveTowardGameController::kIconPause * 2 + MoveTowardsLayout::kWait);
    SetScores(5, 0);
    Settle();
    EXPECT_EQ(Text(firstPanel), "5");
    // The total follows the last update, 5, not the sum of the two rises.
    EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_1), 5);
}

// A fall while a rise is still flying in stays: no bean or final write brings the old score back.
TEST_F(ScoreDisplay, AFallDuringAFlyInIsNotOverwritten) {
    Start(GameTeam::TEAM_1);
    SetScores(6, 0);
    // About half of the six beans are out when the score falls, so there are landings and a final
    // write left to suppress.
    world->RunFor(MoveTowardGameController::kIconPause * 3);
    SetScores(0, 0);
    EXPECT_FALSE(firstPanel->Counting());
    Settle();
    EXPECT_EQ(Text(firstPanel), "0");
    EXPECT_EQ(BeansInFlight(firstPanel), 0);
}

// Panels are chosen by side and totals by team: a score of 5 to 9 reads 9 on the first panel for a
// local TEAM_2, while TEAM_1 still reports 5.
TEST_F(ScoreDisplay, TheFirstPanelShowsTheLocalTeamOnEitherSide) {
    for (auto local : {GameTeam::TEAM_1, GameTeam::TEAM_2}) {
        SCOPED_TRACE(static_cast<int>(local));
        Reset();
        Start(local);
        SetScores(5, 9);
        Settle();
        EXPECT_EQ(ui->GetPlayerTeam(), local);
        EXPECT_EQ(Text(firstPanel), local == GameTeam::TEAM_1 ? "5" : "9");
        EXPECT_EQ(Text(secondPanel), local == GameTeam::TEAM_1 ? "9" : "5");
        EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_1), 5);
        EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_2), 9);
        // Values that are not a single side have no panel and read 0.
        EXPECT_EQ(ui->GetTeamPoins(GameTeam::NONE), 0);
        EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_BOTH), 0);
        EXPECT_EQ(ui->lastPoint01, 5);
        EXPECT_EQ(ui->lastPoint02, 9);
        // The local team's colours on the local panel.
        auto blue = firstPanel->_team1Color[0];
        // Colours stay with the team, so the first panel is blue only when the local player is on
        // TEAM_1.
        bool localBlue = firstPanel->_pointsText->gradient().topLeft == blue;
        EXPECT_EQ(localBlue, local == GameTeam::TEAM_1);
        // A second game start keeps the panels where they are.
        room->OnStartGame.Invoke();
        SetScores(6, 9);
        Settle();
        // If the second start exchanged the panels again, a local TEAM_2 would now read 6 here.
        EXPECT_EQ(Text(firstPanel), local == GameTeam::TEAM_1 ? "6" : "9");
    }
}

TEST_F(ScoreDisplay, GameStartShowsTheViewStartsTheClockAndResetsTheTally) {
    EXPECT_FALSE(ui->shown());
    Start(GameTeam::TEAM_1);
    EXPECT_TRUE(ui->shown());
    EXPECT_EQ(tally.resets, 1);
    // 4 is the status the display sends at the game start.
    EXPECT_EQ(records->status, 4);
    EXPECT_TRUE(ui->gameTimerController->isTimerStart);
    // Slightly more than two seconds, so that frame rounding cannot leave the clock at 00:01.
    world->RunFor(2.05f);
    EXPECT_EQ(ui->gameTimerController->_gameTimer->text(), "00:02");
}

TEST_F(ScoreDisplay, RoundBulletsShowTheWinnerWithItsSound) {
    struct Case {
        GameTeam local, winner;
        // A pointer to the sprite field lets the table name the expected picture although each
        // case builds a new row.
        BulletPoints::SpritePtr BulletPoints::*sprite;
        Sound sound;
    };
    const Case cases[] = {
        {GameTeam::TEAM_1, GameTeam::TEAM_1, &BulletPoints::_team1Sprite, Sound::Game_turn_win},
        {GameTeam::TEAM_1, GameTeam::TEAM_2, &BulletPoints::_team2Sprite, Sound::Game_turn_loss},
        {GameTeam::TEAM_1, GameTeam::NONE, &BulletPoints::_drawSprite, Sound::Game_turn_draw},
        {GameTeam::TEAM_2, GameTeam::TEAM_2, &BulletPoints::_team1Sprite, Sound::Game_turn_win},
        {GameTeam::TEAM_2, GameTeam::TEAM_1, &BulletPoints::_team2Sprite, Sound::Game_turn_loss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.local) << " " << static_cast<int>(c.winner));
        Reset();
        Start(c.local);
        auto& bullets = *ui->_roundPoints;
        ASSERT_NE(bullets.*c.sprite, nullptr);
        // Starting the game may have played sounds, so the count begins here.
        sounds.Clear();
        // Round 2 belongs to bullet 1, so bullet 0 must keep its empty picture.
        turn->OnRoundFinish.Invoke(c.winner, 2);
        EXPECT_EQ(bullets._pointsSprites[1]->sprite, bullets.*c.sprite);
        EXPECT_EQ(bullets._pointsSprites[0]->sprite, bullets._defaulSprite);
        EXPECT_EQ(sounds.Played(c.sound), 1);
        // Rounds outside the hand are ignored.
        turn->OnRoundFinish.Invoke(c.winner, 0);
        // Rounds 0 and 4 would be bullets -1 and 3, outside the row's 0 to 2.
        turn->OnRoundFinish.Invoke(c.winner, 4);
        // The new hand empties the row, including the bullet filled above.
        turn->OnTurnStarted.Invoke({}, {}, nullptr, GameTeam::NONE);
        for (auto& b : bullets._pointsSprites) EXPECT_EQ(b->sprite, bullets._defaulSprite);
    }
}

TEST_F(ScoreDisplay, ThePartsSitInTheTopBandWithoutOverlapping) {
    Start(GameTeam::TEAM_1);
    // One frame gives the layout a chance to run before positions are measured.
    world->RunFrames(1);
    using platform::ui::testing::WorldRect;
    auto rectOf = [](platform::engine::Component& c) {
        return WorldRect(*c.gameObject().GetComponent<platform::ui::RectTransform>());
    };
    const std::pair<const char*, platform::render::Rect> parts[] = {
        {"local score", rectOf(*firstPanel)},
        {"rival score", rectOf(*secondPanel)},
        {"hand value",
         WorldRect(*ui->_turnPointsText->gameObject().parent()->GetComponent<platform::ui::RectTransform>())},
        {"round bullets", rectOf(*ui->_roundPoints)},
        {"game bullets", rectOf(*ui->_gamePoints)},
        {"clock", rectOf(*ui->gameTimerController)},
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const auto& [name, r] = parts[i];
        SCOPED_TRACE(name);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, 1080);
        // Heights count from the bottom of the 1920 canvas, so the top fifth begins at 1536.
        EXPECT_GE(r.y, 1920 * 0.8f);
        EXPECT_LE(r.y + r.height, 1920);
        // Starting at i + 1 compares each pair once and no part with itself.
        for (std::size_t j = i + 1; j < std::size(parts); ++j) {
            const auto& o = parts[j].second;
            // Two rectangles are apart when one ends before the other begins on either axis;
            // touching edges are allowed.
            bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y ||
                         o.y + o.height <= r.y;
            EXPECT_TRUE(apart) << "overlaps " << parts[j].first;
        }
    }
}

// Team 1 wins, but the local side is NONE, so the row can call it neither a win nor a loss.
TEST(BulletRow, AMyTeamOfNeitherSideShowsTheDrawBullet) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* go = world.CreateGameObject("Row");
    auto* row = go->AddComponent<BulletPoints>();
    platform::assets::SpriteLoader sprites;
    row->_team1Sprite = sprites.Load(ScoreTexts::kBulletWin);
    row->_drawSprite = sprites.Load(ScoreTexts::kBulletDraw);
    ASSERT_NE(row->_drawSprite, nullptr);
    row->_pointsSprites.emplace_back(world.CreateGameObject("b", go)->AddComponent<platform::ui::Image>());
    row->SetWinner(0, GameTeam::TEAM_1, GameTeam::NONE);
    EXPECT_EQ(row->_pointsSprites[0]->sprite, row->_drawSprite);
    // A length of 0 hides even the first bullet.
    row->Init(0);
    EXPECT_FALSE(row->_pointsSprites[0]->gameObject().activeSelf());
}

TEST_F(ScoreDisplay, TheHandValueFollowsTheStakeAndTheVariant) {
    struct Case {
        TrucoMode mode;
        TurnPoints stake;
        int value;
    };
    const Case cases[] = {
        {TrucoMode::PAULISTA_SUJO, TurnPoints::NORMAL, 1}, {TrucoMode::PAULISTA_SUJO, TurnPoints::TRUCO, 3},
        {TrucoMode::PAULISTA_SUJO, TurnPoints::DOUBLE, 6}, {TrucoMode::PAULISTA_SUJO, TurnPoints::TRIPLE, 9},
        {TrucoMode::PAULISTA_SUJO, TurnPoints::MAX, 12},   {TrucoMode::MINEIRO, TurnPoints::NORMAL, 2},
        {TrucoMode::MINEIRO, TurnPoints::TRUCO, 4},        {TrucoMode::MINEIRO, TurnPoints::MAX, 12},
    };
    Start(GameTeam::TEAM_1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << static_cast<int>(c.stake));
        // There is no room here, so changing the turn manager's variant is enough to change the
        // value of the next stake.
        turn->Mode = c.mode;
        turn->OnRaiseTurnPoints.Invoke(c.stake);
        EXPECT_EQ(ui->tento, c.value);
        EXPECT_EQ(ui->_turnPointsText->text(), std::to_string(c.value));
        // A value of 4 expects beans 0 to 3 on and the remaining ones off.
        for (std::size_t i = 0; i < ui->_turnBeansPoints.size(); ++i)
            EXPECT_EQ(ui->_turnBeansPoints[i]->activeSelf(), static_cast<int>(i) < c.value) << i;
    }
    // A new hand shows its base value again; a stake out of range changes nothing.
    turn->Mode = TrucoMode::PAULISTA_LIMPO;
    // The last case left 12 on display, so a 1 here must come from the new hand.
    turn->OnTurnStarted.Invoke({}, {}, nullptr, GameTeam::NONE);
    EXPECT_EQ(ui->tento, 1);
    // 9 is not a defined stake, so the display logs a warning and keeps the 1 instead of looking
    // up a value.
    turn->OnRaiseTurnPoints.Invoke(static_cast<TurnPoints>(9));
    EXPECT_EQ(ui->tento, 1);
}

TEST_F(ScoreDisplay, ComingFromBehindIsBookedOnlyAfterTrailing) {
    struct Case {
        const char* name;
        GameTeam local;
        std::vector<std::pair<int, int>> scores;
        bool fromBehind;
    };
    // The first pair of each case sets the stored scores and the second is judged against them.
    // The last case ends on 15, since passing the limit counts like reaching it, yet the tie still
    // rules a comeback out.
    const Case cases[] = {
        {"trailing, then 12", GameTeam::TEAM_1, {{5, 8}, {12, 8}}, true},
        {"from a tie", GameTeam::TEAM_1, {{8, 8}, {12, 8}}, false},
        {"leading", GameTeam::TEAM_1, {{9, 3}, {12, 3}}, false},
        {"the rivals come back", GameTeam::TEAM_1, {{3, 9}, {3, 12}}, false},
        {"trailing on team 2", GameTeam::TEAM_2, {{8, 5}, {8, 12}}, true},
        {"tie on team 2", GameTeam::TEAM_2, {{6, 6}, {6, 15}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The display sets the comeback flag but does not clear it, so one true case would spoil
        // those after it.
        Reset();
        Start(c.local);
        for (auto [a, b] : c.scores) SetScores(a, b);
        EXPECT_EQ(ui->achievementsController->winComingFromBehind, c.fromBehind);
    }
}

TEST_F(ScoreDisplay, APerfectGameIsReadFromTheScores) {
    struct Case {
        const char* name;
        GameTeam local, winner;
        int a, b;
        int perfect;
    };
    const Case cases[] = {
        {"won 12 to 0", GameTeam::TEAM_1, GameTeam::TEAM_1, 12, 0, 1},
        {"won 12 to 4", GameTeam::TEAM_1, GameTeam::TEAM_1, 12, 4, 0},
        {"lost 0 to 12", GameTeam::TEAM_1, GameTeam::TEAM_2, 0, 12, 0},
        {"won 12 to 0 on team 2", GameTeam::TEAM_2, GameTeam::TEAM_2, 0, 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(c.local);
        // No time is run after this, so a check that read the panels' texts would take 12 to 4 for
        // a perfect game.
        SetScores(c.a, c.b);
        // The panels are still counting up from 0 when the game completes.
        match->OnGameComplete.Invoke(c.winner);
        EXPECT_EQ(records->added[Achievement::PerfectGame], c.perfect);
        // A game that is not perfect must leave this achievement without a call, not report it
        // with 0.
        EXPECT_EQ(records->calls[Achievement::PerfectGame], c.perfect);
        EXPECT_EQ(records->added[Achievement::PerfectGameTwice], c.perfect);
        // The twice-in-a-row achievement gets one call in each case, carrying 0 points when the
        // game was not perfect.
        EXPECT_EQ(records->calls[Achievement::PerfectGameTwice], 1);
    }
}

TEST_F(ScoreDisplay, EachRoundHandAndGameEndShowsItsBanner) {
    // With the local player on TEAM_2, that team must get the local name: the names follow the
    // side and not the team number.
    Start(GameTeam::TEAM_2);
    auto& banner = *ui->_resultBanner;
    EXPECT_FALSE(banner.gameObject().activeInHierarchy());
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[&] { turn->OnRoundFinish.Invoke(GameTeam::TEAM_2, 1); }, "Time Azul venceu a rodada!"},
        {[&] { turn->OnRoundFinish.Invoke(GameTeam::TEAM_1, 2); }, "Time Vermelho venceu a rodada!"},
        {[&] { turn->OnRoundFinish.Invoke(GameTeam::NONE, 3); }, "A rodada empatou!"},
        {[&] { turn->OnTurnFinished.Invoke(GameTeam::TEAM_2, TurnPoints::TRUCO); },
         "Time Azul venceu o turno!"},
        {[&] { turn->OnTurnFinished.Invoke(GameTeam::NONE, TurnPoints::NORMAL); }, "O turno empatou!"},
        {[&] { match->OnGameComplete.Invoke(GameTeam::TEAM_1); }, "Time Vermelho venceu o jogo!"},
    };
    for (const auto& [raise, text] : steps) {
        raise();
        EXPECT_EQ(banner.text(), text);
        EXPECT_TRUE(banner.gameObject().activeInHierarchy());
        // Half the banner time passes between steps. Without the cancelled hide, the first
        // banner's timer would run out at the end of the second step and take the new text down.
        world->RunFor(GameUI::kBannerSeconds / 2);
        EXPECT_TRUE(banner.gameObject().activeInHierarchy());
    }
    world->RunFor(GameUI::kBannerSeconds + 0.1f);
    EXPECT_FALSE(banner.gameObject().activeInHierarchy());
    // Two of the six steps end a hand, the draw included, and each starts the gain display.
    EXPECT_EQ(tally.hands, 2);
}

TEST_F(ScoreDisplay, TheEndOfTheMatchOpensTheResults) {
    Start(GameTeam::TEAM_2);
    // Fills a bullet first, so the check after the finish shows that the row was really emptied.
    turn->OnRoundFinish.Invoke(GameTeam::TEAM_2, 1);
    match->OnPreFinishGame.Invoke(GameTeam::TEAM_2);
    for (auto& b : ui->_roundPoints->_pointsSprites) EXPECT_EQ(b->sprite, ui->_roundPoints->_defaulSprite);
    EXPECT_FALSE(ui->gameTimerController->isTimerStart);
    // The clock stops at once, but the statistics wait 0.2 seconds; the run of 0.25 below goes
    // just past that.
    EXPECT_TRUE(stats.results.empty());
    world->RunFor(0.25f);
    EXPECT_EQ(stats.results, std::vector<bool>{true});
    turn->OnGameFinish.Invoke(GameTeam::TEAM_1);
    // The other end view is opened by the turn manager's event, without a wait, and TEAM_1 is the
    // rival here.
    EXPECT_EQ(end.results, std::vector<bool>{false});
}

TEST_F(ScoreDisplay, EnginesThatGoFirstLeaveNoHandlerBehind) {
    Start(GameTeam::TEAM_1);
    // The engines go before the view, so its stored removals find their sources gone and must
    // leave those events alone.
    world->DestroyImmediate(&turn->gameObject());
    world->DestroyImmediate(&room->gameObject());
    world->DestroyImmediate(&ui->gameObject());
    // There is nothing to compare: reaching this line without a crash is the result.
    SUCCEED();
}

TEST_F(ScoreDisplay, GameBulletsOnlyInABestOfThreeRoom) {
    // Outside a best-of-three room the row stays hidden.
    Start(GameTeam::TEAM_1);
    EXPECT_FALSE(ui->_gamePoints->gameObject().activeSelf());
    for (bool best : {false, true}) {
        SCOPED_TRACE(best);
        Reset();
        auto& client = world->Service<platform::rooms::Client>();
        client.setOffline(true);
        // The room must exist before Start, because Constructor reads its best-of-three setting
        // just once.
        client.CreateRoom("Offline",
                          TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X2,
                                                   GameLevel::BAR, best, 0, 0, false, ""));
        Start(GameTeam::TEAM_1);
        auto& games = *ui->_gamePoints;
        EXPECT_EQ(games.gameObject().activeSelf(), best);
        int shown = 0;
        // activeSelf ignores a hidden parent, so the single bullet is counted even when the row
        // itself is off.
        for (auto& b : games._pointsSprites) shown += b->gameObject().activeSelf();
        EXPECT_EQ(shown, best ? 3 : 1);
        // The room's variant values the hand.
        turn->OnRaiseTurnPoints.Invoke(TurnPoints::NORMAL);
        // The room plays MINEIRO while the turn manager still says PAULISTA_SUJO, which would give
        // 1; the 2 shows that the room goes first.
        EXPECT_EQ(ui->tento, 2);
        if (best) {
            match->OnGameComplete.Invoke(GameTeam::TEAM_1);
            // The first completed game fills bullet 0, with the win picture for the local team.
            EXPECT_EQ(games._pointsSprites[0]->sprite, games._team1Sprite);
        }
    }
}

}  // namespace
}  // namespace Varnel::Games

namespace Varnel::Games {
namespace {

// A whole offline match of bots: the display follows the real engines' events to the results.
TEST(ScoreDisplayMatch, FollowsAWholeOfflineMatch) {
    const auto mode = TrucoMode::MINEIRO;
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    auto* hub = world.CreateGameObject("Hub");
    hub->AddComponent<VNTools>();
    auto* records = hub->AddComponent<FakeRecords>();
    harness::MatchConfig config;
    config.mode = mode;
    config.teamSize = 2;
    auto& client = world.Service<platform::rooms::Client>();
    client.setOffline(true);
    // The room is created before the display is wired, so both take the variant from the same
    // properties.
    client.CreateRoom("Offline", TrucoRoom::CreateOptions(mode, GameMode::TROFEU, TeamMode::X2,
                                                          GameLevel::BAR, false, 0, 0, false, ""));
    harness::MatchClient mc(world, config);
    auto* ui = GameUI::Build(world.canvas->gameObject());
    FakeTally tally;
    FakeEnd stats, end;
    ui->_pointsExp = &tally;
    ui->statisticsPanel = &stats;
    ui->endGameView = &end;
    ui->Constructor(*mc.room, *mc.players, *mc.match);
    int bestTento = 0;
    // Keeps the highest hand value seen at a stake event for the check near the end.
    mc.turn->OnRaiseTurnPoints.Add([&](TurnPoints) { bestTento = std::max(bestTento, ui->tento); });
    world.RunFrames(1);
    mc.room->ForceStart();
    // The match is over for this test when the statistics open, shortly after the pre-finish
    // event.
    ASSERT_TRUE(world.RunUntil([&] { return !stats.results.empty(); }, 3600));
    GameTeam local = mc.players->LocalTeam();
    GameTeam winner = mc.game->GetWinnerByPoints();
    ASSERT_NE(winner, GameTeam::NONE);
    int a = mc.game->TeamPoints(GameTeam::TEAM_1), b = mc.game->TeamPoints(GameTeam::TEAM_2);
    EXPECT_EQ(ui->lastPoint01, a);
    EXPECT_EQ(ui->lastPoint02, b);
    // Totals are right as soon as the last update arrives; the shown points below need the fly-in
    // time first.
    EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_1), a);
    EXPECT_EQ(ui->GetTeamPoins(GameTeam::TEAM_2), b);
    world.RunFor(MoveTowardGameController::kIconPause * 13 + 2 * MoveTowardGameController::kFinalWait + 0.2f);
    EXPECT_EQ(ui->_team1Points->GetPoints(), a);
    EXPECT_EQ(ui->_team2Points->GetPoints(), b);
    EXPECT_EQ(stats.results, std::vector<bool>{winner == local});
    // The hand engine announces a finished game only to a master that took over the match.
    EXPECT_TRUE(end.results.empty());
    EXPECT_EQ(tally.resets, 1);
    // The table's log is the reference: each hand played must have started one gain display.
    EXPECT_EQ(tally.hands, static_cast<int>(mc.table->Log().hands.size()));
    EXPECT_EQ(records->calls[Achievement::PerfectGameTwice], 1);
    EXPECT_TRUE(ui->shown());
    EXPECT_FALSE(ui->gameTimerController->isTimerStart);
    // The clock stopped with the match but keeps its time, so the length of play can still be
    // read.
    EXPECT_GT(ui->gameTimerController->GetGameTimer(), 10.0f);
    // The bots may play a match without a raise. If there was one, a MINEIRO hand went from 2 to
    // at least 4.
    if (mc.table->Log().stakeRaises > 0) {
        EXPECT_GE(bestTento, 4);
    }
    mc.Destroy();
}

}  // namespace
}  // namespace Varnel::Games
