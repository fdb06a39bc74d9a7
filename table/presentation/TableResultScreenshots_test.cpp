// The table drawn headless on the 540 x 960 screen in a seeded offline two-against-two match once a
// hand is scored, and the results screen at the match's end, won and lost. The frames are kept in
// the build tree's artifacts/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/presentation/testing/TableLayoutChecks.h"
#include "table/results/EndGameView.h"
#include "table/results/PointsExpPanel.h"
#include "table/results/ResultsTexts.h"
#include "table/score/GameUI.h"
#include "table/score/PointsPanel.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {
namespace {

using platform::render::Pixel;
using platform::render::Rect;
using testing::OfflineTable;
using testing::TableFrame;

// Strongly coloured: far from any grey.
bool Coloured(Pixel p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi - lo > 60;
}
bool Gold(Pixel p) {
    return p.r > 200 && p.g > 150 && p.b < 90;
}

class TableResultScreenshots : public ::testing::Test {
  protected:
    explicit TableResultScreenshots(int teamSize = 2)
        : t({.mode = TrucoMode::PAULISTA_SUJO,
             .teamSize = teamSize,
             .tutorial = KindOfTutorial::none,
             .developerViews = false,
             .autoplay = true},
            11) {
        s().turn->OnTurnFinished.Add([this](GameTeam winner, TurnPoints) {
            auto* local = s().players->LocalPlayer();
            handsWon += local && winner == local->Team;
        });
        s().room->ForceStart();
    }
    TableScene& s() { return *t.scene; }
    void Render() {
        t.world.RunFrames(1);
        shot.Read();
    }
    // Plays on to the end of the first hand the local team wins, then until both scores and the
    // local player's gain have counted up.
    void ToTheFirstScoredHand() {
        ASSERT_TRUE(t.world.RunUntil([&] { return handsWon > 0; }, 1200));
        auto* ui = s().gameUI;
        ASSERT_TRUE(t.world.RunUntil(
            [&] {
                // Every bean has landed (the fly-in still waits out its last seconds).
                auto landed = [](PointsPanel& p) { return p.GetPoints() == p.teamPoints; };
                return landed(*ui->_team1Points) && landed(*ui->_team2Points) &&
                       s().pointsExp->objExp->activeInHierarchy();
            },
            5));
    }
    // The seat sitting at the figure.
    NetTrucoPlayer* SeatOf(const TrucoCharacter& figure) {
        for (auto* seat : s().turn->Players())
            if (seat->Character() == &figure) return seat;
        return nullptr;
    }
    // Another seat's figure whose balloon shows on the screen clear of the result banner.
    TrucoCharacter* ClearSpeaker() {
        auto& screen = t.world.Service<platform::render::Renderer>().screen();
        const auto banner = shot.OfObject(*s().gameUI->_resultBannerPanel);
        for (auto* figure : s().table->Figures()) {
            auto* seat = SeatOf(*figure);
            auto* balloon = figure->Balloon();
            if (!figure->gameObject().activeInHierarchy() || !seat || seat == s().players->LocalPlayer() ||
                !balloon)
                continue;
            const auto r = shot.AroundWorld(balloon->_trucoText->transform().position(), 40);
            const bool inside = r.x >= 0 && r.y >= 0 && r.xMax() <= static_cast<float>(screen.width()) &&
                                r.yMax() <= static_cast<float>(screen.height());
            const bool underBanner = r.yMax() > banner.y && r.y < banner.yMax();
            if (inside && !underBanner) return figure;
        }
        return nullptr;
    }
    // Each active figure's pixels change when the camera leaves the figures' layer out.
    void ExpectFiguresDrawn() {
        struct Place {
            std::string name;
            Rect r;
            std::vector<Pixel> shown;
        };
        auto pixels = [&](Rect r) {
            std::vector<Pixel> out;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                    if (x >= 0 && y >= 0 && x < shot.frame->width() && y < shot.frame->height())
                        out.push_back(shot.frame->GetPixel(x, y));
            return out;
        };
        std::vector<Place> places;
        for (auto* figure : s().table->Figures()) {
            if (!figure->gameObject().activeInHierarchy()) continue;
            auto* body = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->player.Get() : nullptr;
            ASSERT_TRUE(body);
            const auto r = shot.AroundWorld(body->transform().position(), 140);
            places.push_back({figure->gameObject().name(), r, pixels(r)});
        }
        ASSERT_EQ(places.size(), 4u);
        const auto mask = s().camera->cullingMask;
        s().camera->cullingMask &= ~(1u << 8);
        Render();
        for (const auto& place : places) {
            const auto hidden = pixels(place.r);
            ASSERT_EQ(hidden.size(), place.shown.size());
            int changed = 0;
            for (std::size_t i = 0; i < hidden.size(); ++i)
                changed += TableFrame::Distance(hidden[i], place.shown[i]) > 60;
            EXPECT_GT(
                static_cast<double>(changed) / static_cast<double>(std::max<std::size_t>(hidden.size(), 1)),
                0.05)
                << place.name;
        }
        s().camera->cullingMask = mask;
    }

    OfflineTable t;
    TableFrame shot{t.world, *t.scene};
    int handsWon = 0;
};

TEST_F(TableResultScreenshots, AfterAScoredHand) {
    t.world.Service<platform::render::Renderer>();
    ASSERT_NO_FATAL_FAILURE(ToTheFirstScoredHand());
    auto* speaker = ClearSpeaker();
    ASSERT_TRUE(speaker);
    SeatOf(*speaker)->PlayVoice(VoiceClip::Rival, 0);
    // Short of the next hand, which clears the round bullets and the gain.
    t.world.RunFor(0.1f);
    Render();
    shot.Save("table-hand-result.png");
    testing::ExpectTableLayout(shot, s());

    // Four assembled figures, the left ones turned round.
    int left = 0;
    for (auto* figure : s().table->Figures()) {
        auto* v = figure->GetPlayerVisuals();
        ASSERT_TRUE(v && v->_Torso && v->_Torso->sprite) << figure->gameObject().name();
        const bool turned = PlayerVisuals::IsLeft(v->position);
        left += turned;
        EXPECT_EQ(v->_Torso->transform().IsMirrored(), turned) << figure->gameObject().name();
    }
    EXPECT_EQ(left, 2);

    // Both scores counted up to the game's, the winners' above 0, drawn.
    auto& ui = *s().gameUI;
    int total = 0;
    for (auto team : {GameTeam::TEAM_1, GameTeam::TEAM_2}) {
        // The first panel always shows the local team.
        auto* panel = team == ui.GetPlayerTeam() ? ui._team1Points.Get() : ui._team2Points.Get();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->_pointsText->text(), std::to_string(s().game->TeamPoints(team)));
        EXPECT_TRUE(shot.HasText(shot.OfObject(panel->_pointsText->gameObject())))
            << panel->gameObject().name();
        total += s().game->TeamPoints(team);
    }
    EXPECT_GT(total, 0);

    // The rounds' bullets: the played rounds are coloured, the ones left over are not.
    int set = 0;
    for (auto& ref : ui._roundPoints->_pointsSprites) {
        if (!ref || !ref->gameObject().activeInHierarchy()) continue;
        const double coloured = shot.Share(shot.OfObject(ref->gameObject()), Coloured);
        if (ref->sprite == ui._roundPoints->_defaulSprite) {
            EXPECT_LT(coloured, 0.2);
        } else {
            ++set;
            EXPECT_GT(coloured, 0.2) << "a played round's bullet";
        }
    }
    EXPECT_GT(set, 0);

    // The winner's banner over the table.
    ASSERT_TRUE(ui._resultBannerPanel->activeInHierarchy());
    EXPECT_EQ(ui._resultBanner->text(), ui.LastResultMessage());
    EXPECT_NE(ui._resultBanner->text().find("turno"), std::string::npos) << ui._resultBanner->text();
    EXPECT_TRUE(shot.HasText(shot.OfObject(ui._resultBanner->gameObject())));

    // The local player's experience gain.
    auto& gain = *s().pointsExp;
    EXPECT_TRUE(gain.objExp->activeInHierarchy());
    EXPECT_FALSE(gain.txtPointsExp->text().empty());
    EXPECT_TRUE(shot.HasText(shot.OfObject(gain.txtPointsExp->gameObject())));

    // The line's caption in the speaker's balloon.
    auto* balloon = speaker->Balloon();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->CaptionShown());
    const auto caption = s().table->GetClipText(SeatOf(*speaker)->VoiceId(), VoiceClip::Rival, 0);
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(balloon->_trucoText->text(), caption);
    EXPECT_TRUE(shot.HasText(shot.AroundWorld(balloon->_trucoText->transform().position(), 50)));

    ExpectFiguresDrawn();
}

// While a seat's line plays the figure's mouth is open and its head takes the speaking steps; both
// stop with the line.
TEST_F(TableResultScreenshots, TheMouthMovesWhileALinePlaysOnTheTable) {
    ASSERT_NO_FATAL_FAILURE(ToTheFirstScoredHand());
    auto* speaker = ClearSpeaker();
    ASSERT_TRUE(speaker);
    auto& v = *speaker->GetPlayerVisuals();
    ASSERT_EQ(v._Mouths.size(), 2u);
    const auto closed = v._Mouths[0], open = v._Mouths[1];
    ASSERT_EQ(v._Mouth->sprite, closed);
    SeatOf(*speaker)->PlayVoice(VoiceClip::Rival, 0);
    t.world.RunFrames(1);
    ASSERT_TRUE(speaker->_audio->isPlaying());
    std::vector<std::shared_ptr<platform::render::Sprite>> mouth;
    int headSteps = 0;
    bool speaking = false;
    ASSERT_TRUE(t.world.RunUntil(
        [&] {
            if (mouth.empty() || mouth.back() != v._Mouth->sprite) mouth.push_back(v._Mouth->sprite);
            const bool now = v._animHead->GetCurrentAnimatorStateInfo(0).IsName("Speak_CLIP");
            headSteps += now && !speaking;
            speaking = now;
            return !speaker->_audio->isPlaying() && v._Mouth->sprite == closed;
        },
        20));
    // Open from the start, then shut and open again with each step of the head, closed at the end.
    ASSERT_GE(mouth.size(), 4u) << "the mouth never moved while the line played";
    EXPECT_EQ(mouth.front(), open);
    EXPECT_EQ(mouth.back(), closed);
    for (size_t i = 1; i < mouth.size(); ++i) EXPECT_NE(mouth[i], mouth[i - 1]);
    EXPECT_GE(headSteps, 1);
    t.world.RunFor(1);
    EXPECT_EQ(v._Mouth->sprite, closed);
}

// The results screen over the table at the match's end: the header word, the trophies, every
// player's slot, each team's row centred on the screen, and the most valuable player's mark.
struct EndCase {
    bool won;
    int teamSize;
    const char* file;
};
class TableMatchEndScreenshots : public TableResultScreenshots,
                                 public ::testing::WithParamInterface<EndCase> {
  protected:
    TableMatchEndScreenshots() : TableResultScreenshots(GetParam().teamSize) {}
};

TEST_P(TableMatchEndScreenshots, TheResultsShowTheHeaderTrophiesSlotsAndMvp) {
    const auto c = GetParam();
    // A hand is played so that the tally has something to show, then the developer's end button.
    ASSERT_NO_FATAL_FAILURE(ToTheFirstScoredHand());
    ASSERT_EQ(s().players->LocalPlayer()->Team, GameTeam::TEAM_1);
    if (c.won)
        s().game->ForceWin();
    else
        s().game->ForceLoss();
    auto& view = *s().endGameView;
    ASSERT_TRUE(t.world.RunUntil([&] { return view._ContinueButton->gameObject().activeInHierarchy(); }, 30));
    t.world.Service<platform::render::Renderer>();
    t.world.RunFor(0.5f);
    Render();
    shot.Save(c.file);

    EXPECT_EQ(view._HeaderText->text(), c.won ? ResultsTexts::kWin : ResultsTexts::kDefeat);
    EXPECT_TRUE(shot.HasText(shot.OfObject(view._HeaderText->gameObject())));
    auto* trophy = view.trophyImage->GetComponentInChildren<platform::ui::RectTransform>();
    ASSERT_TRUE(trophy);
    EXPECT_GT(shot.Share(shot.OfObject(trophy->gameObject()), Gold), 0.2);
    EXPECT_TRUE(shot.HasText(shot.OfObject(view._HeaderPointsText->gameObject())));
    int slots = 0, mvps = 0;
    std::vector<TableFrame::Region> shown;
    const float middle = static_cast<float>(shot.frame->width()) / 2;
    for (std::size_t row = 0; row < 2; ++row) {
        std::vector<Rect> inRow;
        for (std::size_t i = row * 2; i < row * 2 + 2; ++i)
            if (auto& ref = view.teamsSlots[i]; ref && ref->gameObject().activeInHierarchy()) {
                inRow.push_back(shot.OfObject(ref->gameObject()));
                shown.push_back({"slot " + std::to_string(i), inRow.back()});
                EXPECT_TRUE(shot.Inside(inRow.back())) << "slot " << i;
            }
        ASSERT_FALSE(inRow.empty()) << "row " << row;
        // The row's slots together sit in the middle: one slot on the centre line, two either side.
        const float left = inRow.front().x, right = inRow.back().xMax();
        EXPECT_NEAR((left + right) / 2, middle, 1.5f) << "row " << row << " is off the middle";
        if (inRow.size() == 2) {
            EXPECT_LE(inRow.front().xMax(), middle) << "row " << row << ": the left slot crosses the middle";
        }
    }
    ASSERT_NO_FATAL_FAILURE(TableFrame::ExpectApart(shown));
    for (auto& ref : view.teamsSlots) {
        ASSERT_TRUE(ref);
        if (!ref->gameObject().activeInHierarchy()) continue;
        ++slots;
        EXPECT_TRUE(shot.HasText(shot.OfObject(ref->_UserName->gameObject()))) << ref->gameObject().name();
        if (ref->mvpObject->activeInHierarchy()) {
            ++mvps;
            EXPECT_GT(shot.Share(shot.OfObject(*ref->mvpObject), Gold), 0.3);
        }
    }
    EXPECT_EQ(slots, 2 * c.teamSize);
    EXPECT_GE(mvps, 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TableMatchEndScreenshots,
                         ::testing::Values(EndCase{true, 2, "table-match-end-win.png"},
                                           EndCase{false, 2, "table-match-end-loss.png"},
                                           EndCase{true, 1, "table-match-end-win-1v1.png"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.won ? "Won" : "Lost") +
                                    (info.param.teamSize > 1 ? "TwoAgainstTwo" : "OneAgainstOne");
                         });

}  // namespace
}  // namespace Varnel::Games
