// The table drawn headless on the 540 x 960 screen in a seeded offline two-against-two match: after
// the deal, with the answer panel open, and with a round on the table. The frames are kept in the
// build tree's artifacts/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/cards/TableCard.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/presentation/testing/TableLayoutChecks.h"
#include "table/score/GameTimerController.h"
#include "table/score/GameUI.h"
#include "table/score/PointsPanel.h"
#include "table/seats/MaoOnzePlayerView.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {
namespace {

using platform::render::Pixel;
using platform::render::Rect;
using testing::OfflineTable;

using testing::TableFrame;

int Distance(Pixel a, Pixel b) {
    return TableFrame::Distance(a, b);
}
bool Whiteish(Pixel p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
// The placeholder backs are blue.
bool Blueish(Pixel p) {
    return p.b > 120 && p.b > p.r + 40;
}

class TableScreenshots : public ::testing::Test {
  protected:
    TableScreenshots() : t({TrucoMode::PAULISTA_SUJO, 2, KindOfTutorial::none, false}, 11) {}

    void Deal() {
        t.world.Service<platform::render::Renderer>();
        t.scene->room->ForceStart();
        ASSERT_TRUE(t.world.RunUntil([&] { return s().legend->text().find('\n') != std::string::npos; }, 60));
        // The deck goes back and the hand's buttons settle.
        t.world.RunFor(1.0f);
    }
    TableScene& s() { return *t.scene; }
    void Render() {
        t.world.RunFrames(1);
        shot.Read();
        frame = shot.frame;
    }
    void Save(const std::string& name) { shot.Save(name); }
    Rect AroundWorld(platform::engine::Vector3 p, float size) { return shot.AroundWorld(p, size); }
    Rect OfObject(platform::engine::GameObject& object) { return shot.OfObject(object); }
    double Share(Rect r, const std::function<bool(Pixel)>& test) { return shot.Share(r, test); }
    bool HasText(Rect r) { return shot.HasText(r); }
    platform::engine::GameObject* Find(const std::string& name) { return shot.Find(name); }

    OfflineTable t;
    TableFrame shot{t.world, *t.scene};
    std::shared_ptr<platform::render::Texture> frame;
};

TEST_F(TableScreenshots, AfterTheDeal) {
    Deal();
    Render();
    Save("table-deal.png");
    auto* local = s().players->LocalPlayer();
    ASSERT_TRUE(local);
    for (auto* seat : s().turn->Players()) {
        for (const auto& ref : seat->Cards()) {
            ASSERT_TRUE(ref);
            if (seat == local) continue;
            // The middle of a held card is its back, whoever holds it on this screen.
            EXPECT_GT(Share(AroundWorld(ref->transform().position(), 6), Blueish), 0.5)
                << "seat " << s().turn->GetPlayerId(seat);
        }
    }
    for (const char* name : {"Card0", "Card1", "Card2"}) {
        auto* button = Find(name);
        ASSERT_TRUE(button) << name;
        EXPECT_GT(Share(OfObject(*button), Whiteish), 0.3) << name << ": the local player's face";
    }
    ASSERT_TRUE(s().visuals->TurnCard());
    EXPECT_GT(Share(AroundWorld(s().visuals->TurnCard()->transform().position(), 40), Whiteish), 0.3);
    const auto legendAt = s().legend->transform().position();
    EXPECT_TRUE(HasText(AroundWorld(legendAt, 120)));

    // The score display: the stake and both teams' scores.
    ASSERT_TRUE(s().gameUI && s().gameUI->_turnPointsText);
    EXPECT_TRUE(HasText(OfObject(s().gameUI->_turnPointsText->gameObject()))) << "the stake";
    for (auto* panel : {s().gameUI->_team1Points.Get(), s().gameUI->_team2Points.Get()}) {
        ASSERT_TRUE(panel);
        EXPECT_TRUE(HasText(OfObject(panel->gameObject()))) << panel->gameObject().name();
    }
    // The scenery covers the camera's plain background.
    const Pixel plain = Pixel{0x1E, 0x5A, 0x36, 255};
    EXPECT_LT(Share({0, 0, static_cast<float>(frame->width()), static_cast<float>(frame->height())},
                    [&](Pixel p) { return Distance(p, plain) < 20; }),
              0.2);
    // The seated figures are drawn: their places change when the camera leaves their layer out.
    struct Place {
        std::string name;
        Rect r;
        std::vector<Pixel> shown;
    };
    std::vector<Place> places;
    auto pixels = [&](Rect r) {
        std::vector<Pixel> out;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (x >= 0 && y >= 0 && x < frame->width() && y < frame->height())
                    out.push_back(frame->GetPixel(x, y));
        return out;
    };
    for (auto* figure : s().table->Figures()) {
        if (!figure->gameObject().activeInHierarchy()) continue;
        // The held cards cover most of the figure: look at a wide square around it.
        auto* body = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->player.Get() : nullptr;
        ASSERT_TRUE(body);
        const auto r = AroundWorld(body->transform().position(), 140);
        places.push_back({figure->gameObject().name(), r, pixels(r)});
    }
    ASSERT_EQ(places.size(), 4u);
    s().camera->cullingMask &= ~(1u << 8);
    Render();
    for (const auto& place : places) {
        const auto hidden = pixels(place.r);
        ASSERT_EQ(hidden.size(), place.shown.size());
        int changed = 0;
        for (std::size_t i = 0; i < hidden.size(); ++i) changed += Distance(hidden[i], place.shown[i]) > 60;
        EXPECT_GT(hidden.empty() ? 0 : static_cast<double>(changed) / static_cast<double>(hidden.size()),
                  0.05)
            << place.name;
    }
}

TEST_F(TableScreenshots, TheAnswerPanelAsksAndCountsDown) {
    Deal();
    TrucoInfo info;
    info.Mode = TrucoMode::PAULISTA_SUJO;
    info.Points = TurnPoints::NORMAL;
    info.CanRaise = true;
    info.Timer = 15;
    bool answered = false;
    s().controls.controller->TrucoRequested(info, [&](TrucoAnswerId) { answered = true; });
    t.world.RunFor(1.0f);
    Render();
    Save("table-truco.png");
    auto* message = Find("MessageText");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetComponent<platform::ui::Label>()->text(), "É Truco! Vai encarar?");
    EXPECT_TRUE(HasText(OfObject(*message)));
    auto* count = Find("TimeSliderText");
    ASSERT_TRUE(count);
    EXPECT_TRUE(HasText(OfObject(*count)));
    EXPECT_FALSE(answered);
}

TEST_F(TableScreenshots, APlayedRoundWithACoveredCard) {
    Deal();
    auto cards = s().turn->TurnCards;
    // Round two: seats 0 to 3 played, then seats 0, 1 and 2 again, seat 1 face down.
    const std::vector<std::int32_t> used{0, 3, 6, 9, 1, 4, 7};
    cards[4] = CardData::Null;
    s().visuals->RecoverTurn(TurnRecoverPoint::NEXT_MOVE, GameTeam::NONE, s().turn->Players()[3],
                             s().turn->Players()[3], cards, used, -1, GameTeam::NONE);
    t.world.RunFor(0.5f);
    Render();
    Save("table-play.png");
    testing::ExpectTableLayout(shot, s());
    ASSERT_EQ(s().visuals->TableCards().size(), 3u);
    for (const auto& ref : s().visuals->TableCards()) {
        ASSERT_TRUE(ref);
        const bool covered = !ref->ContentVisible();
        EXPECT_EQ(covered, ref->Owner() == s().turn->Players()[1]);
        // The back's emblem and the face's pip sit in the middle: a wider look tells them apart.
        const auto r = AroundWorld(ref->transform().position(), 40);
        if (covered)
            EXPECT_GT(Share(r, Blueish), 0.4) << "the covered card lies face down";
        else
            EXPECT_GT(Share(r, Whiteish), 0.3) << "a face up card";
    }
}

// At match point the local player sees his partner's hand over the partner's balloon, across the
// table: all of it on the screen and clear of the score display.
TEST_F(TableScreenshots, ThePartnersHandAtMatchPointShowsWhole) {
    Deal();
    auto* local = s().players->LocalPlayer();
    ASSERT_TRUE(local);
    s().visuals->ShowMatchPointBalloons(local->Team);
    auto* partner = s().table->Figures()[2];
    auto* balloon = partner->Balloon();
    ASSERT_TRUE(balloon && balloon->maoOnzePlayerView && balloon->maoOnzePlayerView->IsShown());
    Render();
    auto& ui = *s().gameUI;
    const std::vector<testing::TableFrame::Region> hud{
        {"the local score", OfObject(ui._team1Points->gameObject())},
        {"the rivals' score", OfObject(ui._team2Points->gameObject())},
        {"the stake", OfObject(ui._turnPointsText->gameObject())},
        {"the clock", OfObject(ui.gameTimerController->gameObject())}};
    auto& cards = *balloon->maoOnzePlayerView;
    for (auto& ref : cards._CardsImage) {
        ASSERT_TRUE(ref && ref->sprite);
        const auto r = shot.OfSprite(*ref);
        EXPECT_TRUE(shot.Inside(r)) << "a card of the partner's hand is cut by the screen's edge";
        for (const auto& part : hud)
            EXPECT_FALSE(testing::TableFrame::Overlap(part.r, r)) << "a card under " << part.name;
        EXPECT_GT(Share(r, Whiteish), 0.3) << "the card's face shows";
    }
}

}  // namespace
}  // namespace Varnel::Games
