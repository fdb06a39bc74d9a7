/*
 * Drives the panel through its requests in a test world, with simulated frames and taps, and reads
 * the outcome from its labels, images and the back button's blocked flag. The cases cover the
 * texts for each stake, the countdown, the answer buttons and the match point question. Some tests
 * call the panel directly, while those that tap its buttons send the request through the
 * controller, so its forwarding is exercised too. A recording catalogue shows which character's
 * picture was asked for.
 */
#include "table/controls/TrucoPanel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/controls/ControlsTexts.h"
#include "table/controls/testing/ControlsTestWorld.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {
namespace {

using testing::ControlsTestWorld;
namespace T = ControlsTexts;

// The table's catalogue, noting whose picture the panel asks for.
struct PictureCatalogue : PlaceholderSeatCatalogue {
    using PlaceholderSeatCatalogue::PlaceholderSeatCatalogue;
    // Has to run before the request under test, because the panel looks the catalogue up each time
    // it opens. The returned pointer lets the test read what was recorded.
    static std::shared_ptr<PictureCatalogue> Install(ControlsTestWorld& w) {
        auto catalogue = std::make_shared<PictureCatalogue>(w);
        SeatCatalogue::Set(w, catalogue);
        return catalogue;
    }
    // Gives the same picture for every id, so the list of ids is what tells whether the right
    // character was asked for.
    std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) override {
        asked.push_back(characterId);
        return picture;
    }
    std::vector<int> asked;
    std::shared_ptr<platform::render::Sprite> picture = ControlsTestWorld::MakeSprite();
};

TEST(TrucoPanel, ShowsTheCallersCataloguePicture) {
    ControlsTestWorld w;
    auto catalogue = PictureCatalogue::Install(w);
    TrucoInfo info;
    info.TruqueiroID = 150;
    info.Timer = 15;
    w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
    w.RunFrames(1);
    // Comparing the whole list also proves that one opening asks for one picture only.
    EXPECT_EQ(catalogue->asked, std::vector<int>{150});
    EXPECT_EQ(w.panel->_imagePlayer->sprite, catalogue->picture);
}

// One call as the panel receives it, with the two texts and the raise button state it should lead
// to.
struct StakeCase {
    const char* name;
    TurnPoints stake;
    bool canRaise;
    std::string question;
    std::string raiseLabel;
};

TEST(TrucoPanel, AsksByTheStakeBeforeTheCall) {
    using platform::engine::Format;
    // The stake is the one before the call, so the raise label is two steps above it: at NORMAL
    // the question is truco and the raise is six. The value -7 becomes -6 for the raise label, and
    // neither is in the maps, so both texts fall back.
    const StakeCase cases[] = {
        {"normal", TurnPoints::NORMAL, true, "É Truco! Vai encarar?", "Pedir Seis!"},
        {"truco", TurnPoints::TRUCO, true, "Seis! Vai encarar?", "Pedir Nove!"},
        {"double", TurnPoints::DOUBLE, true, "Nove! Vai encarar?", "Pedir Doze!"},
        {"triple", TurnPoints::TRIPLE, false, "Doze! Vai encarar?", T::missingMessage},
        {"max", TurnPoints::MAX, false, T::missingMessage, T::missingMessage},
        {"off the table", static_cast<TurnPoints>(-7), false, T::missingMessage, T::missingMessage},
    };
    ControlsTestWorld w;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrucoInfo info;
        info.Points = c.stake;
        info.CanRaise = c.canRaise;
        info.Timer = 15;
        w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
        w.RunFrames(1);
        EXPECT_TRUE(w.panel->shown());
        EXPECT_EQ(w.panel->_messageText.Get()->text(), c.question);
        EXPECT_EQ(w.panel->_messageUpgradeText.Get()->text(), c.raiseLabel);
        EXPECT_EQ(w.panel->_raiseButton.Get()->gameObject().activeSelf(), c.canRaise);
        // The same panel serves all the cases, so each one starts from a closed panel.
        w.panel->ClosePanel();
    }
}

TEST(TrucoPanel, CountsDownFromTheTimeThenClosesWithoutAnswering) {
    ControlsTestWorld w;
    int answers = 0;
    TrucoInfo info;
    info.Timer = 15;
    w.panel->TrucoRequested(info, [&](TrucoAnswerId) { ++answers; });
    auto* number = w.panel->_timeSliderText.Get();
    auto* fill = w.panel->_timerSlider.Get();
    // Read before any frame has run: the label still holds the plain time, 15, and not yet the
    // count from ten.
    EXPECT_EQ(number->text(), "15");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);

    std::vector<int> shown;
    float lastFill = 1;
    // The 30 second limit ends the loop even if the panel never closes.
    while (w.panel->shown() && w.clock().time() < 30) {
        w.RunFrames(1);
        // The frame that closes the panel is left out, so only numbers seen while it was open are
        // collected.
        if (!w.panel->shown()) break;
        int n = std::stoi(number->text());
        // Many frames show the same number, so only changes are stored.
        if (shown.empty() || shown.back() != n) shown.push_back(n);
        EXPECT_LE(fill->fillAmount(), lastFill);
        lastFill = fill->fillAmount();
    }
    EXPECT_FALSE(w.panel->shown());
    EXPECT_NEAR(w.clock().time(), 15, 0.1);
    // Rounding gives 10 and 0 half the time of the others: over 15 seconds, 10 lasts until v drops
    // below 0.95, about 0.75 seconds, while 9 lasts about 1.5.
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(w.back->buttonBlocked) << "the back key works again once it closes";
}

TEST(TrucoPanel, HalfwayThroughShowsFive) {
    ControlsTestWorld w;
    TrucoInfo info;
    info.Timer = 15;
    w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
    w.RunFor(7.5f);
    EXPECT_EQ(w.panel->_timeSliderText.Get()->text(), "5");
    EXPECT_NEAR(w.panel->_timerSlider.Get()->fillAmount(), 0.5f, 0.01f);
}

TEST(TrucoPanel, ATimeThatIsNoTimeClosesAtOnce) {
    // None of the three is greater than zero, NaN included since its comparisons are false, so
    // each becomes a countdown of 0.
    for (float t : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(t);
        ControlsTestWorld w;
        TrucoInfo info;
        info.Timer = t;
        w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
        EXPECT_EQ(w.panel->_timeSliderText.Get()->text(), "0");
        w.RunFrames(2);
        EXPECT_FALSE(w.panel->shown());
    }
}

TEST(TrucoPanel, EachButtonAnswersOnceAndCloses) {
    struct Case {
        const char* name;
        // A pointer to member lets the table name a button before the panel of each case exists.
        platform::engine::Ref<platform::ui::Button> TrucoPanel::*button;
        TrucoAnswerId answer;
    };
    for (auto c : {Case{"accept", &TrucoPanel::_acceptButton, TrucoAnswerId::ACCEPT},
                   Case{"decline", &TrucoPanel::_declineButton, TrucoAnswerId::DECLINE},
                   Case{"raise", &TrucoPanel::_raiseButton, TrucoAnswerId::RAISE_VALUE}}) {
        SCOPED_TRACE(c.name);
        ControlsTestWorld w;
        std::vector<TrucoAnswerId> answers;
        TrucoInfo info;
        info.CanRaise = true;
        info.Timer = 15;
        w.controller->TrucoRequested(info, [&](TrucoAnswerId a) { answers.push_back(a); });
        w.RunFrames(1);
        EXPECT_TRUE(w.back->buttonBlocked) << "the back key cannot skip the answer";
        auto& button = w.panel->*c.button;
        auto centre = w.CentreOf(button.Get()->gameObject());
        w.Tap(centre);
        // The first tap closed the panel, so this one must not add a second answer.
        w.Tap(centre);
        EXPECT_EQ(answers, std::vector<TrucoAnswerId>{c.answer});
        EXPECT_FALSE(w.panel->shown());
        EXPECT_FALSE(w.back->buttonBlocked);
    }
}

TEST(TrucoPanel, TheHandAtMatchPointAsksWithoutRaise) {
    struct Case {
        const char* name;
        platform::engine::Ref<platform::ui::Button> TrucoPanel::*button;
        bool accepted;
    };
    for (auto c : {Case{"accept", &TrucoPanel::_acceptButton, true},
                   Case{"decline", &TrucoPanel::_declineButton, false}}) {
        SCOPED_TRACE(c.name);
        ControlsTestWorld w;
        auto catalogue = PictureCatalogue::Install(w);
        std::vector<bool> answers;
        MatchPointInfo info;
        info.Timer = 15;
        // The answer arrives as a bool: true for accept, false for decline.
        w.controller->MatchPointRequested(info, [&](bool a) { answers.push_back(a); });
        w.RunFrames(1);
        EXPECT_EQ(w.panel->_messageText.Get()->text(), T::matchPointMessage);
        EXPECT_EQ(w.panel->_messageUpgradeText.Get()->text(), "");
        EXPECT_FALSE(w.panel->_raiseButton.Get()->gameObject().activeSelf());
        EXPECT_EQ(catalogue->asked, std::vector<int>{TrucoPanel::kMatchPointCharacter});
        w.Tap(w.CentreOf((w.panel->*c.button).Get()->gameObject()));
        EXPECT_EQ(answers, std::vector<bool>{c.accepted});
    }
}

// The first countdown has one second left when it is closed. If it lived on, it would fire one
// second into the second opening, well inside the three seconds run here, while the second
// countdown still has 12 to go.
TEST(TrucoPanel, AStaleCountdownDoesNotCloseALaterOpening) {
    ControlsTestWorld w;
    TrucoInfo info;
    info.Timer = 2;
    w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
    w.RunFor(1);
    w.panel->ClosePanel();
    info.Timer = 15;
    w.panel->TrucoRequested(info, [](TrucoAnswerId) {});
    w.RunFor(3);
    EXPECT_TRUE(w.panel->shown());
}

}  // namespace
}  // namespace Varnel::Games
