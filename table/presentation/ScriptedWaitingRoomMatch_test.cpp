// The offline quick match as a player meets it: the waiting room opens over the table, searches,
// seats its bots one by one, counts down and plays its start animation; the table then opens in the
// room's scenery and the match is played to its end through pointer events only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/harness/MatchSim.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/presentation/testing/TableRecorder.h"
#include "table/waiting/StartingGameView.h"

namespace Varnel::Games {
namespace {

int FakeUsers(GameRoomManager& room) {
    const auto& seats = room.PlayerData();
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](auto& e) { return e.second.FakeUser; }));
}

TEST(ScriptedWaitingRoomMatch, TheQuickMatchStartsFromTheWaitingRoomAndIsPlayedToTheEnd) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    constexpr std::uint64_t kSeed = 7;
    platform::engine::testing::TestWorldSettings ws;
    ws.frameDelta = 1.0f / 20.0f;
    testing::OfflineTable t({TrucoMode::MINEIRO, 2, KindOfTutorial::none, false}, kSeed, ws,
                            {GameLevel::STADIUM, GameMode::TROFEU, true});
    auto& s = *t.scene;
    t.world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    testing::TableRecorder recorder(t.world, *s.turn, *s.game, *s.match);
    // As the match scene opens it: over the table's canvas.
    auto* view = StartingGameView::Build(s.canvas->gameObject(), *s.room, s.players);
    float startAt = -1;
    s.room->OnStartGame.Add([&] { startAt = t.world.clock().time(); });

    // The waiting room, watched frame by frame: the status line, the bots as they sit down.
    struct Seated {
        int bots;
        float at;
    };
    std::vector<std::string> lines;
    std::vector<Seated> seated;
    bool figuresShownEarly = false, sceneryEarly = false;
    ASSERT_TRUE(t.world.RunUntil(
        [&] {
            const auto line = view->_TimerText->text();
            if (lines.empty() || lines.back() != line) lines.push_back(line);
            const int bots = FakeUsers(*s.room);
            if (seated.empty() ? bots > 0 : bots != seated.back().bots)
                seated.push_back({bots, t.world.clock().time()});
            if (startAt < 0) {
                figuresShownEarly |= (s.camera->cullingMask & LevelVisuals::PlayerLayer()) != 0;
                sceneryEarly |= s.levelVisuals->OpenedLevel() != nullptr;
            }
            return !view->shown();
        },
        60));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(StartingGameView::SearchingPlayers));
    EXPECT_TRUE(has(StartingGameView::TextAllFound));
    for (int n : {3, 2, 1}) EXPECT_TRUE(has(StartingGameView::CountDownText(n))) << n;
    // One bot a tick, each in a frame of its own, until the three free seats are taken.
    ASSERT_EQ(seated.size(), 3u);
    for (size_t i = 0; i < seated.size(); ++i) {
        EXPECT_EQ(seated[i].bots, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_GE(seated[i].at - seated[i - 1].at, 0.9f) << i;
        }
    }
    ASSERT_GE(startAt, 0) << "the countdown's forced start";
    EXPECT_GT(startAt, seated.back().at + 3.0f);
    EXPECT_EQ(view->animStart->currentStateName(), StartingGameView::kStartFinishState)
        << "the start animation ran to its end";
    EXPECT_FALSE(figuresShownEarly) << "the seated figures showed in the waiting room";
    EXPECT_FALSE(sceneryEarly);
    ASSERT_NE(s.levelVisuals->OpenedLevel(), nullptr);
    EXPECT_EQ(s.levelVisuals->OpenedLevel()->id, static_cast<int>(GameLevel::STADIUM));
    EXPECT_NE(s.camera->cullingMask & LevelVisuals::PlayerLayer(), 0u);

    // The match, by the local player's pointer.
    testing::PointerPlayer player(t, kSeed);
    const double limit = 4 * 3600;
    while (!recorder.log.matchWinner && t.world.clock().timeAsDouble() < limit) {
        player.Step();
        t.world.RunFrames(1);
    }
    ASSERT_TRUE(recorder.log.matchWinner) << "the match did not end";
    EXPECT_FALSE(view->shown()) << "the waiting room stays closed over the match";

    const auto result = recorder.Result(*s.game, t.world.clock().timeAsDouble());
    for (const auto& broken : testing::TableRecorder::Broken(TrucoMode::MINEIRO, 2, result))
        ADD_FAILURE() << broken;
    EXPECT_GE(std::max(result.team1, result.team2), 12);
    EXPECT_GT(player.counts.taps + player.counts.drags, 0);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

}  // namespace
}  // namespace Varnel::Games
