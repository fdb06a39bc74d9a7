// The whole table drawn headless on the 540 x 960 screen in the sceneries of its levels, in a
// blackout match, under the first tutorial's overlay and with the glass cracked by a manilha taking
// the lead. The frames are kept in the build tree's artifacts/ for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/engine/GameRoomManager.h"
#include "match/engine/TurnManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "table/cards/TableCard.h"
#include "table/controls/UIPlayerController.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/tutorial/TutorialView.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using testing::OfflineRoomChoice;
using testing::OfflineTable;
using testing::TableFrame;
using Pixel = platform::render::Pixel;
using Rect = platform::render::Rect;

GameObject* Find(OfflineTable& t, const std::string& name) {
    GameObject* found = nullptr;
    for (auto& root : t.world.roots())
        root->Visit([&](GameObject& go) {
            if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
        });
    return found;
}

// Starts the room and waits for the dealt hand, the turned card and the legend.
void Deal(OfflineTable& t) {
    t.scene->room->ForceStart();
    ASSERT_TRUE(
        t.world.RunUntil([&] { return t.scene->legend->text().find('\n') != std::string::npos; }, 60));
    t.world.RunFor(1.0f);
}

// The band between the far seat and the side seats, where the scenery shows between the figures.
Rect Backdrop(const TableFrame& f) {
    const auto w = f.Whole();
    return {0, w.height * 0.298f, w.width, w.height * 0.07f};
}

struct LevelCase {
    GameLevel level;
    GameMode mode;
    const char* file;
};

class TableLevelScreenshots : public ::testing::Test {
  protected:
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

// The dealt table in three sceneries and in the bar with the lights off: the scenery fills the
// screen behind the table, the local hand and the turned card read on top of it, and each scenery
// looks like itself.
TEST_F(TableLevelScreenshots, TheDealtTableInItsScenery) {
    const LevelCase cases[] = {{GameLevel::BAR, GameMode::TROFEU, "table-level-bar.png"},
                               {GameLevel::MATRIX, GameMode::TROFEU, "table-level-matrix.png"},
                               {GameLevel::DARKFLOREST, GameMode::TROFEU, "table-level-darkflorest.png"},
                               {GameLevel::BAR, GameMode::BLACKOUT, "table-level-blackout.png"}};
    struct Drawn {
        std::vector<Pixel> backdrop;
        double brightness = 0;
    };
    std::vector<Drawn> drawn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        OfflineTable t({TrucoMode::PAULISTA_SUJO, 2, KindOfTutorial::none, false}, 11, {},
                       OfflineRoomChoice{c.level, c.mode, false});
        TableFrame f(t);
        Deal(t);
        f.Render();
        f.Save(c.file);
        auto* level = t.scene->levelVisuals->OpenedLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, static_cast<int>(c.level));
        const bool blackout = c.mode == GameMode::BLACKOUT;
        for (auto& light : level->_lightProbe) EXPECT_EQ(light->activeSelf(), !blackout);

        // The camera's plain green shows nowhere much.
        const Pixel plain{0x1E, 0x5A, 0x36, 255};
        EXPECT_LT(f.Share(f.Whole(), [&](Pixel p) { return TableFrame::Distance(p, plain) < 20; }), 0.2);
        // The hand and the turned card are drawn over the scenery, lights or none.
        for (const char* name : {"Card0", "Card1", "Card2"}) {
            auto* button = Find(t, name);
            ASSERT_TRUE(button) << name;
            EXPECT_GT(f.Share(f.OfObject(*button), TableFrame::Whiteish), 0.3) << name;
        }
        ASSERT_TRUE(t.scene->visuals->TurnCard());
        EXPECT_GT(f.Brightness(f.AroundWorld(t.scene->visuals->TurnCard()->transform().position(), 30)),
                  f.Brightness(Backdrop(f)))
            << "the turned card stands out of the scenery";

        Drawn d;
        const auto strip = Backdrop(f);
        for (int y = static_cast<int>(strip.y); y < static_cast<int>(strip.yMax()); y += 4)
            for (int x = 0; x < static_cast<int>(strip.width); x += 4)
                d.backdrop.push_back(f.Frame()->GetPixel(x, y));
        d.brightness = f.Brightness(strip);
        drawn.push_back(std::move(d));
    }
    ASSERT_EQ(drawn.size(), 4u);
    // Each scenery is its own picture behind the table.
    auto differs = [&](size_t a, size_t b) {
        int changed = 0;
        for (size_t i = 0; i < drawn[a].backdrop.size(); ++i)
            changed += TableFrame::Distance(drawn[a].backdrop[i], drawn[b].backdrop[i]) > 60;
        return static_cast<double>(changed) / static_cast<double>(drawn[a].backdrop.size());
    };
    EXPECT_GT(differs(0, 1), 0.3) << "bar and matrix";
    EXPECT_GT(differs(0, 2), 0.3) << "bar and dark forest";
    EXPECT_GT(differs(1, 2), 0.3) << "matrix and dark forest";
    // The blackout bar's scenery is clearly darker than the lit one; the table on it is not.
    EXPECT_LT(drawn[3].brightness, drawn[0].brightness * 0.75);
}

// The first tutorial's lit-card step: the balloon's text, the pointing finger and the one card to
// play lit while the others are dimmed.
TEST_F(TableLevelScreenshots, TheFirstTutorialsLitCardStep) {
    OfflineTable t({TrucoMode::PAULISTA_SUJO, 1, KindOfTutorial::firstTutorial, false}, 11, {},
                   OfflineRoomChoice{GameLevel::BAR, GameMode::TUTORIAL, false});
    auto* view = t.scene->controls.tutorial;
    ASSERT_TRUE(view);
    // What the saved game mode and variant of a tutorial match give at wake.
    view->kindOfTutorial = KindOfTutorial::firstTutorial;
    TableFrame f(t);
    Deal(t);
    // Two continue clicks, each once the step is old enough: the card to play is lit.
    for (int i = 0; i < 2 && view->tutorialIndex < 3; ++i) {
        t.world.RunFor(0.5f);
        view->ClickButton();
    }
    ASSERT_EQ(view->tutorialIndex, 3);
    t.world.RunFor(0.5f);
    f.Render();
    f.Save("table-tutorial.png");

    auto* balloon = view->_panelBalloon.Get();
    ASSERT_TRUE(balloon && balloon->activeInHierarchy());
    EXPECT_FALSE(view->_textBalloon->text().empty());
    EXPECT_TRUE(f.HasText(f.OfObject(view->_textBalloon->gameObject()))) << "the balloon's text";
    auto* finger = view->_FingerUIImage.Get();
    ASSERT_TRUE(finger && finger->gameObject().activeInHierarchy());
    auto* card0 = Find(t, "Card0");
    auto* card1 = Find(t, "Card1");
    ASSERT_TRUE(card0 && card1);
    const double lit = f.Brightness(f.OfObject(*card0)), dimmed = f.Brightness(f.OfObject(*card1));
    EXPECT_GT(lit, dimmed + 30) << "the card to play is lit, the others dimmed";

    // The finger and the balloon are really drawn: their places change once they are hidden.
    const Rect fingerAt = f.OfObject(finger->gameObject()), balloonAt = f.OfObject(*balloon);
    const auto shown = f.Frame();
    finger->gameObject().SetActive(false);
    balloon->SetActive(false);
    f.Render();
    auto changed = [&](Rect r) {
        int n = 0, diff = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                if (x < 0 || y < 0 || x >= shown->width() || y >= shown->height()) continue;
                ++n;
                diff += TableFrame::Distance(shown->GetPixel(x, y), f.Frame()->GetPixel(x, y)) > 60;
            }
        return n ? static_cast<double>(diff) / n : 0;
    };
    EXPECT_GT(changed(fingerAt), 0.1) << "the finger";
    EXPECT_GT(changed(balloonAt), 0.3) << "the balloon";
}

// A bot-played match until a manilha takes the lead: the cracked glass lies over the whole table,
// cards and all, and goes again.
TEST_F(TableLevelScreenshots, AManilhaTakingTheLeadCracksTheScreen) {
    platform::engine::testing::TestWorldSettings ws;
    ws.frameDelta = 1.0f / 30.0f;
    TableConfig config{TrucoMode::PAULISTA_SUJO, 2, KindOfTutorial::none, false};
    config.autoplay = true;
    OfflineTable t(config, 11, ws);
    TableFrame f(t);
    ASSERT_TRUE(t.scene->levelVisuals->_brokenScreen.Get());
    auto& broken = *t.scene->levelVisuals->_brokenScreen.Get();
    t.scene->room->ForceStart();
    ASSERT_TRUE(t.world.RunUntil([&] { return broken.gameObject().activeSelf(); }, 1800))
        << "no manilha took the lead";
    t.world.RunFor(0.1f);
    ASSERT_TRUE(broken.gameObject().activeSelf());
    f.Render();
    f.Save("table-broken-screen.png");
    ASSERT_FALSE(t.scene->visuals->TableCards().empty()) << "the cards played so far lie under the glass";
    const auto cracked = f.Frame();
    broken.gameObject().SetActive(false);
    f.Render();
    const auto clear = f.Frame();
    broken.gameObject().SetActive(true);
    // The cracks are bright lines over the whole screen: each third of it gains near-white pixels.
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        int gained = 0;
        const int from = third * clear->height() / 3, to = (third + 1) * clear->height() / 3;
        for (int y = from; y < to; y += 2)
            for (int x = 0; x < clear->width(); x += 2)
                gained += TableFrame::NearWhite(cracked->GetPixel(x, y)) &&
                          !TableFrame::NearWhite(clear->GetPixel(x, y));
        EXPECT_GT(gained, 100);
    }
    // It shows for a moment only.
    ASSERT_TRUE(t.world.RunUntil([&] { return !broken.gameObject().activeSelf(); }, 3));
}

}  // namespace
}  // namespace Varnel::Games
