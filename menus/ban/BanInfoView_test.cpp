/*
 * Checks the ban rules on plain values first, then the view on a built screen with a database and
 * a clock the test controls. BanScreen writes entries as the operator, and Drain lets the reports
 * and frames run before anything is checked. Time moves only through Pass, so the seconds left can
 * be worked out exactly. The last test builds the menu's online entry points around the same
 * screen and compares their messages with the one BanCheck gives.
 */
#include "menus/ban/BanInfoView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/time/TimersController.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyViews.h"
#include "menus/PlayerRoomController.h"
#include "menus/ban/BanRules.h"
#include "menus/ban/BanTexts.h"
#include "menus/settings/SettingsScreens.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {

using platform::backend::Json;
constexpr std::int64_t kSecond = DateTime::kTicksPerSecond;

// start is in ticks but seconds is a length in whole seconds; the description stays empty.
Violations Entry(const char* id, std::int64_t start, std::int64_t seconds) {
    return {id, start, "", seconds};
}

TEST(BanRules, ParseTakesWholeNumbersAndTexts) {
    struct Case {
        const char* what;
        Json child;
        bool parsed;
    };
    // The start and the length are required and must be whole numbers. The id may be missing, but
    // when present it has to be a text, and a child that is not an object is rejected outright.
    const Case cases[] = {
        {"every field",
         {{"ViolationID", "v1"}, {"ViolationDateTime", 5}, {"ViolationDesc", "x"}, {"BanTime", 60}},
         true},
        {"only the times", {{"ViolationDateTime", 5}, {"BanTime", 60}}, true},
        {"no start", {{"BanTime", 60}}, false},
        {"no length", {{"ViolationDateTime", 5}}, false},
        {"a text start", {{"ViolationDateTime", "5"}, {"BanTime", 60}}, false},
        {"a fraction", {{"ViolationDateTime", 5}, {"BanTime", 1.5}}, false},
        {"an object id", {{"ViolationID", {{"a", 1}}}, {"ViolationDateTime", 5}, {"BanTime", 60}}, false},
        {"a number", Json(7), false},
        {"a list", Json::array({1, 2}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(BanRules::Parse(c.child).has_value(), c.parsed) << c.what;
}

TEST(BanRules, TheNewestEntryNeedsAStrictlyLaterStart) {
    const std::vector<Violations> entries = {Entry("a", 10, 1), Entry("b", 30, 2), Entry("c", 30, 3),
                                             Entry("d", 20, 4)};
    // "b" and "c" both start at 30. "c" comes later in the list but is not strictly later in time,
    // so "b" stays; "d" at 20 is older than both.
    EXPECT_EQ(BanRules::GetLastViolation(entries)->ViolationID, "b");
    EXPECT_FALSE(BanRules::GetLastViolation({}).has_value());
}

TEST(BanRules, EvaluateAtNow) {
    const std::int64_t now = 1'000'000 * kSecond;
    struct Case {
        const char* what;
        Violations entry;
        std::int64_t endTicks;
        bool ahead;
    };
    // The first case ends at now - 100 + 3600, which is 3500 s ahead. The second ended 3600 s ago
    // and gives 0. A start equal to now still counts as ahead, because a ban needs a start
    // strictly before now. The endless length would overflow if turned into ticks, so its end is
    // expected at the largest value.
    const Case cases[] = {
        {"started 100 s ago, 3600 s", Entry("a", now - 100 * kSecond, 3600), now + 3500 * kSecond, false},
        {"started 7200 s ago, 3600 s", Entry("a", now - 7200 * kSecond, 3600), 0, false},
        {"starts later", Entry("a", now + 50 * kSecond, 3600), 0, true},
        {"starts now", Entry("a", now, 3600), 0, true},
        {"an endless length", Entry("a", now - kSecond, INT64_MAX), INT64_MAX, false},
    };
    for (const auto& c : cases) {
        auto state = BanRules::Evaluate(c.entry, now);
        EXPECT_EQ(state.endTicks, c.endTicks) << c.what;
        EXPECT_EQ(state.startAhead, c.ahead) << c.what;
    }
    EXPECT_FLOAT_EQ(BanRules::RemainingSeconds(now + 3500 * kSecond, now), 3500.0f);
    // Half a second left shows as 1, so the countdown does not read zero while the ban still runs.
    EXPECT_FLOAT_EQ(BanRules::RemainingSeconds(now + kSecond / 2, now), 1.0f) << "rounded up";
    EXPECT_FLOAT_EQ(BanRules::RemainingSeconds(now, now), 0.0f);
}

// The server-based clock, set by the test.
struct FakeOnlineTime : IOnlineTime {
    std::int64_t ticks = 0;
    DateTime GetTime() const override { return DateTime(ticks); }
};

// A signed-in player's records on the on-device backend, the home's play button and the ban
// notice built as the menu builds it; the operator writes the entries.
struct BanScreen : records_testing::RecordsFixture {
    // The order matters: the profile and the clock are registered before the notice is built,
    // because the view looks up the profile when it is enabled and reads the clock in its
    // handlers. The last Drain gives the first report time to arrive.
    BanScreen() : scope(world()) {
        OpenGate();
        LoadDefaults();
        Drain();
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        VNTools::Register<VNProfileController>(profile.get());
        // Far larger than the longest offset the tests subtract, 7200 s, so start ticks stay
        // positive.
        clock.ticks = 700'000'000 * kSecond;
        VNTools::Register<IOnlineTime>(&clock);
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        play = world().CreateGameObject("HomePlay", canvas);
        view = SettingsScreens::BuildBanNotice(world(), *canvas, *play);
        Drain();
    }
    // The registry holds a plain pointer to the clock member, which is destroyed before the base
    // fixture, so it is taken out first.
    ~BanScreen() { VNTools::Unregister<IOnlineTime>(&clock); }

    void Write(const std::string& id, Json value) {
        // Awaiting finishes the write; the Drain after it lets the view's listener hear of it.
        backend.Await(backend.UpdateAsOperator({{"Players/" + uid + "/Violations/" + id, std::move(value)}}));
        Drain();
    }
    // A negative secondsAgo puts the start in the future: -60 means 60 s from now.
    void WriteBan(const std::string& id, std::int64_t secondsAgo, std::int64_t length) {
        Write(id, {{"ViolationID", id},
                   {"ViolationDateTime", clock.ticks - secondsAgo * kSecond},
                   {"ViolationDesc", "teste"},
                   {"BanTime", length}});
    }
    // The clock moves on and the frame runs.
    void Pass(std::int64_t seconds) {
        // Moved before the frame runs, so that LateUpdate already sees the new time.
        clock.ticks += seconds * kSecond;
        Drain();
    }
    bool PlayShown() const { return play->activeSelf(); }
    bool BannedShown() const { return view->_bannedButton->activeSelf(); }
    std::string Countdown() const { return view->_banTimerText.front()->text(); }

    platform::engine::World::Scope scope;
    FakeOnlineTime clock;
    platform::engine::GameObject* canvas = nullptr;
    platform::engine::GameObject* play = nullptr;
    BanInfoView* view = nullptr;
};

TEST(BanInfoView, NoEntryKeepsThePlayButton) {
    BanScreen s;
    EXPECT_TRUE(s.PlayShown());
    EXPECT_FALSE(s.BannedShown());
    EXPECT_FALSE(BanCheck::OnlineRefusal());
}

TEST(BanInfoView, TheNewestEntryDecides) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Json>> children;  // seconds ago, length
        bool banned;
        std::int64_t secondsLeft;
    };
    // Cases hold offsets, not ticks, because the clock they are measured from belongs to the
    // BanScreen made later for each case.
    auto ban = [](std::int64_t ago, std::int64_t length) { return Json{{"ago", ago}, {"length", length}}; };
    // With equal starts the key order decides: "a" runs 3600 s and has 3500 left, while a 60 s ban
    // that began 100 s ago is over. In the case after those, the older entry would still have 3100
    // s to run, but the newer one ended 90 s ago and wins, so play is allowed.
    const Case cases[] = {
        {"started 100 s ago for 3600 s", {{"v1", ban(100, 3600)}}, true, 3500},
        {"starts in the future", {{"v1", ban(-60, 3600)}}, false, 0},
        {"served: 7200 s ago for 3600 s", {{"v1", ban(7200, 3600)}}, false, 0},
        {"equal starts: the first in node order (running)",
         {{"a", ban(100, 3600)}, {"b", ban(100, 60)}},
         true,
         3500},
        {"equal starts: the first in node order (served)",
         {{"a", ban(100, 60)}, {"b", ban(100, 3600)}},
         false,
         0},
        {"a later served entry wins over an older running one",
         {{"a", ban(500, 3600)}, {"b", ban(100, 10)}},
         false,
         0},
        {"a bad child is skipped", {{"a", Json("junk")}, {"b", ban(100, 3600)}}, true, 3500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case, so no entry or end tick carries over from the one before.
        BanScreen s;
        for (const auto& [id, spec] : c.children) {
            // A spec that is not an object is the unreadable child itself and is written
            // unchanged.
            if (!spec.is_object()) {
                s.Write(id, spec);
                continue;
            }
            // Entries go in one at a time and each write is reported, so a ban shown after the
            // first can be lifted by the second. Only the final state is checked.
            s.WriteBan(id, spec["ago"].get<std::int64_t>(), spec["length"].get<std::int64_t>());
        }
        s.Drain();
        EXPECT_EQ(s.BannedShown(), c.banned);
        EXPECT_EQ(s.PlayShown(), !c.banned);
        if (c.banned) {
            // The clock has not moved since the write, so the time left is exact to the tick.
            EXPECT_EQ(s.view->RemainingTicks(), c.secondsLeft * kSecond);
            EXPECT_EQ(s.Countdown(), TimersController::ConvertTime(static_cast<float>(c.secondsLeft)));
            EXPECT_EQ(*BanCheck::OnlineRefusal(),
                      platform::engine::Format(BanTexts::kRefused, s.Countdown()));
        }
    }
}

TEST(BanInfoView, TheCountdownEndsTheBanAndSurvivesTheEntriesRemoval) {
    BanScreen s;
    s.WriteBan("v1", 100, 3600);
    ASSERT_TRUE(s.BannedShown());
    // Every entry removed: the running ban keeps counting.
    s.Write("v1", nullptr);
    EXPECT_TRUE(s.BannedShown());
    // 3500 s were left: 3400 pass and leave 100, then 99 leave 1, and the last second brings the
    // end to now, which is when LateUpdate clears it.
    s.Pass(3400);
    EXPECT_EQ(s.Countdown(), TimersController::ConvertTime(100));
    s.Pass(99);
    EXPECT_TRUE(s.BannedShown());
    EXPECT_EQ(s.Countdown(), TimersController::ConvertTime(1));
    s.Pass(1);
    EXPECT_FALSE(s.BannedShown());
    EXPECT_TRUE(s.PlayShown());
    EXPECT_FALSE(BanCheck::OnlineRefusal());
}

TEST(BanInfoView, AFutureStartIsLookedAtAgainWhenItComes) {
    BanScreen s;
    s.WriteBan("v1", -60, 600);
    EXPECT_TRUE(s.PlayShown());
    // Brings the clock exactly to the start. LateUpdate asks for a time strictly later, so the
    // entry keeps waiting; one second more starts the ban with 599 of its 600 s left.
    s.Pass(60);
    EXPECT_TRUE(s.PlayShown()) << "the start is now, not before";
    s.Pass(1);
    EXPECT_TRUE(s.BannedShown());
    EXPECT_EQ(s.view->RemainingTicks(), 599 * kSecond);
}

TEST(BanInfoView, ListensOnlyWhileEnabled) {
    BanScreen s;
    // Disabling removes the listener and the registration, so the write below goes unheard and
    // BanCheck finds no view.
    s.view->gameObject().SetActive(false);
    s.WriteBan("v1", 100, 3600);
    EXPECT_FALSE(BanCheck::OnlineRefusal()) << "a disabled notice is not asked";
    // The new listener is told of the entry already in the node, with no further write needed.
    s.view->gameObject().SetActive(true);
    s.Drain();
    EXPECT_TRUE(s.BannedShown()) << "the first report after enabling";
}

// Quick match (and the world map's online play, which goes through it), lobby join, room creation
// and private join: each says why and goes no further; without the ban they go on as before.
TEST(BanInfoView, EveryOnlineWayIntoAMatchIsRefusedWhileBanned) {
    BanScreen s;
    // The quick match refusal goes through VNMessages on the hub, so it needs a toast there; the
    // lobby panels are read through their own toast views.
    auto* hub = VNTools::Instance()->gameObject().AddComponent<VNMessages>();
    auto* toastObject = s.world().CreateGameObject("Toast", s.canvas);
    auto* toast = toastObject->AddComponent<ToastView>();
    toast->_DescText =
        s.world().CreateGameObject("ToastText", toastObject)->AddComponent<platform::ui::Label>();
    hub->toast = toast;
    auto* menu = s.world().CreateGameObject("Menu", s.canvas);
    auto* quick = menu->AddComponent<PlayerRoomController>();
    auto* manager = menu->AddComponent<LobbyManager>();
    manager->connectOnWake = false;
    auto lobby = LobbyScreens::BuildLobby(s.world(), *s.canvas, manager);
    s.Drain();
    auto text = [](LobbyPanel& panel) { return panel.toastView->_DescText->text(); };

    s.WriteBan("v1", 100, 3600);
    ASSERT_TRUE(s.view->banned());
    // Taken once and compared with each message below. This works because the clock stands still
    // until Pass, so the time in the text cannot change between the attempts.
    const std::string refusal = *BanCheck::OnlineRefusal();
    EXPECT_EQ(refusal, platform::engine::Format(BanTexts::kRefused, TimersController::ConvertTime(3500)));
    quick->PlayButton();
    EXPECT_EQ(toast->_DescText->text(), refusal);
    // The refusal comes before any search starts, not only as a message beside it.
    EXPECT_FALSE(quick->Searching());
    lobby.join->JoinRow(0);
    EXPECT_EQ(text(*lobby.join), refusal);
    lobby.create->CreateRoom();
    EXPECT_EQ(text(*lobby.create), refusal);
    lobby.privateRoom->TryJoinRoom();
    EXPECT_EQ(text(*lobby.privateRoom), refusal);

    // Exactly the time that was left, so the ban ends in this frame.
    s.Pass(3500);
    ASSERT_FALSE(s.view->banned());
    quick->PlayButton();
    EXPECT_NE(toast->_DescText->text(), refusal) << "no room server here: the usual notice";
    // Still holds the refusal from before. Emptied so that the check fails only if CreateRoom
    // writes the refusal again.
    lobby.create->toastView->_DescText->setText("");
    lobby.create->CreateRoom();
    EXPECT_NE(text(*lobby.create), refusal);
}

}  // namespace
