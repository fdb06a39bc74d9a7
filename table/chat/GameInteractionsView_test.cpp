/*
 * Tests the chat panels and their buttons on a real UI world with a headless offline match.
 * ChatTable seats the local player, builds the panels through BuildPair and offers taps and button
 * lookups. Most interactions are taps on the canvas, followed by checks on the panel, the figure's
 * counters, the sounds and the locks. Simulated time moves only when a test runs the world, so the
 * lock timings can be checked closely.
 */
#include "table/chat/GameInteractionsView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/testing/SoundProbe.h"
#include "framework/widgets/ButtonVN.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/IPlayerController.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/harness/HeadlessFigure.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/MatchClient.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/chat/SignalStickerButton.h"
#include "table/chat/SignalTextButton.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;

// The local controls as far as the chat needs them: the seat they play for.
class SeatOnly : public IPlayerController {
  public:
    // Read through Player() on each send, so a test can change or clear the seat after the buttons
    // are built.
    NetTrucoPlayer* seat = nullptr;
    NetTrucoPlayer* Player() const override { return seat; }
    void SetPlayer(NetTrucoPlayer* player) override { seat = player; }
    // The card, move and request calls do nothing, as no hand is played here.
    void OnReceiveCard(int, CardData) override {}
    void OnUseCard(int) override {}
    void MoveRequested(MoveInfo, std::function<void(MoveAnswer)>) override {}
    void TrucoRequested(TrucoInfo, std::function<void(TrucoAnswerId)>) override {}
    void MatchPointRequested(MatchPointInfo, std::function<void(bool)>) override {}
    void ClearRequests() override {}
};

// An offline match scene seated but not started, a hub with the back stack, the toast and the
// sounds, and the two chat panels on the canvas.
class ChatTable {
  public:
    explicit ChatTable(int teamSize) : scope_(world) {
        // Keeps expected warnings, such as the one for a refused sticker, out of the test output;
        // the destructor sets the level to Info.
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        hub->AddComponent<VNBackButton>();
        auto* messages = hub->AddComponent<VNMessages>();
        auto* toastObject = world.CreateGameObject("Toast", hub);
        toast = toastObject->AddComponent<ToastView>();
        toast->_DescText = toastObject->AddComponent<platform::ui::Label>();
        messages->toast = toast;
        // Listens for just the two sounds that the tests count: the refusal and the click.
        probe = framework::testing::SoundProbe(*hub, {Sound::Button_deny, Sound::Button_click_in});

        auto& client = world.Service<platform::rooms::Client>();
        client.setOffline(true);
        // The team mode matters here: the wiring below leaves out the room manager, so the panels
        // take their team size from the room's properties.
        client.CreateRoom("Offline", TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU,
                                                              teamSize > 1 ? TeamMode::X2 : TeamMode::X1,
                                                              GameLevel::BAR, false, 0, 0, false, ""));
        harness::MatchConfig config;
        config.teamSize = teamSize;
        match =
            std::make_unique<harness::MatchClient>(world, config, harness::MatchClient::LocalSeat::Scripted);
        // The scene starts, then the match: the room manager seats the local player.
        world.RunFrames(1);
        match->room->ForceStart();
        // Waits for the character as well as the seat, because LocalFigure reads the counters from
        // it.
        world.RunUntil(
            [&] {
                auto* local = match->players->LocalPlayer();
                return local && local->Character();
            },
            30);
        controls.seat = match->players->LocalPlayer();
        // A constructor cannot use the fatal assertions, which return from the function, so this
        // records the failure and goes on.
        if (!controls.seat) ADD_FAILURE() << "no local seat";

        // Stands in for the table's touch areas, so a test can see whether an open panel disables
        // them.
        tapArea = world.CreateGameObject("TableCard")->AddComponent<platform::ui::TapArea>();
        config_ =
            &world
                 .MakeRect("Config", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 800}, {100, 100})
                 ->gameObject();
        config_->AddComponent<platform::ui::Image>();
        configButton = config_->AddComponent<platform::ui::Button>();

        GameInteractionsView::Wiring wiring;
        // The buttons keep this pointer, so controls has to live as long as they are used; both
        // belong to the fixture.
        wiring.controller = &controls;
        wiring.table = match->table;
        wiring.tapAreas = {tapArea};
        wiring.configButton = configButton;
        views = GameInteractionsView::BuildPair(world.canvas->gameObject(), wiring);
        // Lets the new views run Start, which decides whether the partner's open button is
        // visible, before a test looks at it.
        world.RunFrames(1);
    }
    ~ChatTable() {
        // Ends the match while the world, declared earlier and so destroyed later, still exists.
        match->Destroy();
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    // Needs a seat whose character is a HeadlessFigure, so it must not be called once a test has
    // cleared the seat.
    harness::HeadlessFigure& LocalFigure() {
        return *dynamic_cast<harness::HeadlessFigure*>(controls.seat->Character());
    }
    GameInteractionsView& red() { return *views[0]; }
    GameInteractionsView& blue() { return *views[1]; }

    // A real tap on the centre of an object's rectangle.
    void TapOn(GameObject& object) {
        auto r = platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
        // The tap goes through the world's input and not straight to the object, so a disabled
        // button does not react. A rectangle at x 100 with width 140 is tapped at x 170.
        world.Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    void Open(GameInteractionsView& view) { TapOn(view._OpenButton->gameObject()); }

    template <class T>
    std::vector<T*> Buttons(GameInteractionsView& view) {
        // Passing true also finds the buttons of a panel that is not open.
        return view.gameObject().GetComponentsInChildren<T>(true);
    }
    // Gives null when the panel has no such button, so callers must ask the panel that holds the
    // signal: STK_OKAY is on red, HEARTS on blue.
    SignalStickerButton* Sticker(GameInteractionsView& view, StickersSignal signal) {
        for (auto* b : Buttons<SignalStickerButton>(view))
            if (b->_signal == signal) return b;
        return nullptr;
    }
    // The clip alone is not enough, since each clip has three lines; the index, 0 to 2, picks one.
    SignalTextButton* Line(GameInteractionsView& view, VoiceClip clip, int index) {
        for (auto* b : Buttons<SignalTextButton>(view))
            if (b->_signal == clip && b->_index == index) return b;
        return nullptr;
    }

    platform::ui::testing::UiTestWorld world;
    // Declared after world because it is constructed from it; members are initialised in order of
    // declaration.
    platform::engine::World::Scope scope_;
    std::unique_ptr<harness::MatchClient> match;
    SeatOnly controls;
    ToastView* toast = nullptr;
    framework::testing::SoundProbe probe;
    platform::ui::TapArea* tapArea = nullptr;
    GameObject* config_ = nullptr;
    platform::ui::Button* configButton = nullptr;
    std::array<GameInteractionsView*, 2> views{};
};

bool OpenButtonShown(GameInteractionsView& v) {
    // Asks for the state in the hierarchy, so an inactive parent would count as hidden too.
    return v._OpenButton->gameObject().activeInHierarchy();
}

TEST(GameInteractionsView, PartnerPanelOnlyInTwoAgainstTwo) {
    struct Case {
        int teamSize;
        bool partnerShown;
    };
    // The two sizes lie on either side of the limit in Start, which hides the blue button below 2.
    for (auto c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.teamSize);
        ChatTable t(c.teamSize);
        EXPECT_TRUE(OpenButtonShown(t.red()));
        EXPECT_EQ(OpenButtonShown(t.blue()), c.partnerShown);
    }
}

// Whatever is sent, from whichever panel: the seat sends it, the panel raises it and closes, and
// both open buttons lock for 2 s with a full ring that drains.
TEST(GameInteractionsView, SendingClosesThePanelAndLocksBothOpenButtons) {
    // Exactly one of sticker and line is set in each case; it picks both the button to tap and the
    // event to expect.
    struct Case {
        const char* what;
        int panel;
        std::optional<StickersSignal> sticker;
        std::optional<VoiceClip> line;
    };
    const Case cases[] = {
        {"sticker", 0, StickersSignal::STK_OKAY, {}}, {"rival line", 0, {}, VoiceClip::Rival},
        {"war cry", 0, {}, VoiceClip::War},           {"partner signal", 1, StickersSignal::ACE, {}},
        {"team line", 1, {}, VoiceClip::Team},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so no lock or sound count carries over from the one before.
        ChatTable t(2);
        auto& view = *t.views[c.panel];
        std::vector<StickersSignal> rival;
        std::vector<VoiceClip> team;
        // Both events are watched on the panel that sends, as stickers raise OnSendRival and lines
        // OnSendTeam on either panel.
        view.OnSendRival.Add([&](StickersSignal s) { rival.push_back(s); });
        view.OnSendTeam.Add([&](VoiceClip v) { team.push_back(v); });

        t.Open(view);
        ASSERT_TRUE(view.shown());
        // The counters are compared with their values before the tap, so earlier signals or voices
        // do not matter.
        const int signals = t.LocalFigure().signals;
        const int voices = t.LocalFigure().voices;
        if (c.sticker) {
            t.TapOn(t.Sticker(view, *c.sticker)->gameObject());
            EXPECT_EQ(rival, std::vector<StickersSignal>{*c.sticker});
            EXPECT_EQ(t.LocalFigure().signals, signals + 1);
        } else {
            t.TapOn(t.Line(view, *c.line, 1)->gameObject());
            EXPECT_EQ(team, std::vector<VoiceClip>{*c.line});
            EXPECT_EQ(t.LocalFigure().voices, voices + 1);
            EXPECT_EQ(t.probe.Played(Sound::Button_click_in), 2);  // the open click and the line's
        }
        EXPECT_FALSE(view.shown());
        // The twin is checked as well, though nothing was sent from it.
        for (auto* v : t.views) {
            EXPECT_TRUE(v->Locked());
            EXPECT_FALSE(v->_OpenButton->interactable());
            EXPECT_TRUE(v->_timerSlider->gameObject().activeInHierarchy());
            // The tolerance of 0.02 leaves room for about 0.04 seconds of the 2-second drain to
            // have passed during the tap.
            EXPECT_NEAR(v->_timerSlider->fillAmount(), 1.0f, 0.02f);
        }
        t.world.RunFor(1.0f);
        // One second is half of the lock, so half of the ring should be left.
        EXPECT_NEAR(t.red()._timerSlider->fillAmount(), 0.5f, 0.05f);
        // Brings the total to 2.05 seconds, just past the end of the lock.
        t.world.RunFor(1.05f);
        for (auto* v : t.views) {
            EXPECT_FALSE(v->Locked());
            EXPECT_TRUE(v->_OpenButton->interactable());
            EXPECT_FALSE(v->_timerSlider->gameObject().activeInHierarchy());
        }
    }
}

TEST(GameInteractionsView, TheTwinsLockRestartsFromFull) {
    ChatTable t(2);
    // Calls StartTimer directly to lock red alone, which leaves blue free to send later.
    t.red().StartTimer(GameInteractionsView::kLockSeconds);
    t.world.RunFor(1.5f);
    // After 1.5 of 2 seconds a quarter of the ring is left, 1 - 1.5 / 2 = 0.25, so a refill will
    // be plain to see.
    ASSERT_LT(t.red()._timerSlider->fillAmount(), 0.3f);

    // Opens the blue panel without a tap on its open button. The send that follows locks both
    // panels and so restarts red's countdown.
    t.blue().ShowWithoutSound();
    t.TapOn(t.Sticker(t.blue(), StickersSignal::HEARTS)->gameObject());
    EXPECT_NEAR(t.red()._timerSlider->fillAmount(), 1.0f, 0.02f);
    // The first lock would have ended 0.5 s from here; the new one runs its full 2 s.
    t.world.RunFor(1.5f);
    // Fails if the first countdown survives the restart, since its completion would have unlocked
    // the button by now.
    EXPECT_TRUE(t.red().Locked());
    EXPECT_FALSE(t.red()._OpenButton->interactable());
    // 1.5 + 0.55 = 2.05 seconds after the send, so the second lock is over too.
    t.world.RunFor(0.55f);
    EXPECT_FALSE(t.red().Locked());
    EXPECT_TRUE(t.red()._OpenButton->interactable());
}

TEST(GameInteractionsView, ALockedLineOnlyTellsThePlayer) {
    ChatTable t(1);
    t.match->table->linesPerKind = 1;  // the record holds only the first line of each kind
    bool sent = false;
    t.red().OnSendTeam.Add([&](VoiceClip) { sent = true; });
    t.Open(t.red());
    // Index 2 is the third line, beyond the single one the record holds; index 0 further down is
    // the one that stays available.
    auto* locked = t.Line(t.red(), VoiceClip::Rival, 2);
    ASSERT_TRUE(locked->IsLocked());
    EXPECT_TRUE(locked->_locked->activeInHierarchy());

    const int voices = t.LocalFigure().voices;
    const int balloons = t.LocalFigure().balloons;
    t.TapOn(locked->gameObject());
    EXPECT_EQ(t.toast->_DescText->text(), "Fala não desbloqueada.");
    EXPECT_EQ(t.probe.Played(Sound::Button_deny), 1);
    // A refused line must leave no trace besides the toast and the sound: no event, no voice, no
    // balloon, no lock, and the panel stays open so that another line can be picked.
    EXPECT_FALSE(sent);
    EXPECT_EQ(t.LocalFigure().voices, voices);
    EXPECT_EQ(t.LocalFigure().balloons, balloons);
    EXPECT_TRUE(t.red().shown());
    for (auto* v : t.views) EXPECT_FALSE(v->Locked());

    auto* open = t.Line(t.red(), VoiceClip::Rival, 0);
    EXPECT_FALSE(open->IsLocked());
    EXPECT_FALSE(open->_locked->activeInHierarchy());
}

TEST(GameInteractionsView, CaptionsAreTheLocalCharactersLines) {
    ChatTable t(1);
    // Opening matters here, because CheckOpenPanel refreshes the captions for the character in the
    // seat.
    t.Open(t.red());
    EXPECT_EQ(t.Line(t.red(), VoiceClip::War, 1)->_buttonText->text(),
              t.match->table->GetClipText(t.controls.seat->TruqueiroEquiped(), VoiceClip::War, 1));
    // Without this, two empty texts would pass the comparison above.
    EXPECT_FALSE(t.Line(t.red(), VoiceClip::War, 1)->_buttonText->text().empty());
}

TEST(GameInteractionsView, AnOpenPanelSwitchesOffTheTableAndTheSettingsButton) {
    ChatTable t(2);
    int configClicks = 0;
    t.configButton->onClick.Add([&] { ++configClicks; });

    struct Case {
        const char* how;
        std::function<void(ChatTable&, GameInteractionsView&)> close;
    };
    // Each way of closing has to give the table and the settings button back, so all of them run
    // through the same checks.
    const Case cases[] = {
        {"close button",
         [](ChatTable& t, GameInteractionsView& v) { t.TapOn(v._CloseButtons[0]->gameObject()); }},
        {"back key", [](ChatTable&, GameInteractionsView&) { VNTools::BackButton()->ClickReturn(); }},
        {"sending",
         [](ChatTable& t, GameInteractionsView& v) {
             t.TapOn(t.Sticker(v, StickersSignal::STK_LOVE)->gameObject());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        t.world.RunFor(2.1f);  // past any lock
        t.Open(t.red());
        ASSERT_TRUE(t.red().shown());
        EXPECT_FALSE(t.tapArea->enabled());
        // The first tap must be ignored while the panel is open; the same tap after closing must
        // count once.
        t.TapOn(*t.config_);
        EXPECT_EQ(configClicks, 0);

        c.close(t, t.red());
        EXPECT_FALSE(t.red().shown());
        EXPECT_TRUE(t.tapArea->enabled());
        t.TapOn(*t.config_);
        EXPECT_EQ(configClicks, 1);
        // The table is shared by all the cases, so the count starts again for the next one.
        configClicks = 0;
    }
}

TEST(SignalStickerButton, ValuesThatAreNoStickerSendNothing) {
    ChatTable t(1);
    auto* button = t.Sticker(t.red(), StickersSignal::STK_CRY);
    int raised = 0;
    button->OnSend.Add([&](StickersSignal) { ++raised; });
    const int signals = t.LocalFigure().signals;
    // These all fail Sendable: 99 lies just below the sticker range that starts at 100, while 111
    // and 5000 are inside it but have no enum name.
    for (int bad : {-1, 9, 99, 111, 5000}) {
        SCOPED_TRACE(bad);
        button->_signal = static_cast<StickersSignal>(bad);
        // Presses the button directly, because the panel was not opened and a tap would not reach
        // it.
        button->_button->Press();
    }
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(t.LocalFigure().signals, signals);
    // With no OnSend raised, the panel's handler never runs, so nothing gets locked.
    EXPECT_FALSE(t.red().Locked());
}

TEST(SignalStickerButton, WithoutASeatNothingIsSent) {
    ChatTable t(1);
    // The controller stays in place and only its seat is empty, which is the second of the two
    // null cases Send handles.
    t.controls.seat = nullptr;
    int raised = 0;
    auto* sticker = t.Sticker(t.red(), StickersSignal::STK_OKAY);
    sticker->OnSend.Add([&](StickersSignal) { ++raised; });
    sticker->_button->Press();
    auto* line = t.Line(t.red(), VoiceClip::Rival, 0);
    line->OnSend.Add([&](VoiceClip) { ++raised; });
    // The text button has to follow the same rule as the sticker button, so both feed one counter.
    line->_button->Press();
    EXPECT_EQ(raised, 0);
    for (auto* v : t.views) EXPECT_FALSE(v->Locked());
}

}  // namespace
}  // namespace Varnel::Games
