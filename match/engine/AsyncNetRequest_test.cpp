/*
 * Checks the life of a seat request: answered, answered before the wait, timed out, defaulted, and
 * a forbidden raise taken as an accept. The fixture runs requests on a TestWorld clock, with a
 * Waiter component whose routine suspends on the request and records when it came back and whether
 * an answer was there. Tests move time by running frames, then read the waiter's records and the
 * request. The last two tests use no world and hand the request a bare Clock.
 */
#include "match/engine/AsyncNetRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "match/engine/MatchPointRequest.h"
#include "match/engine/MoveRequest.h"
#include "match/engine/TrucoRequest.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace Varnel::Games;
using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

// Waits on a request as the hand engine does: yield it, default it if nobody answered, read it.
template <class Request>
struct Waiter : Component {
    // Empty until the wait ends, so a test can tell a routine still waiting from one that resumed
    // at time or frame zero.
    std::optional<double> resumedAt;
    std::optional<std::int64_t> resumedFrame;
    bool wasAnswered = false;

    // The shared_ptr is taken by value so the suspended routine keeps its own share of the request
    // and cannot outlive it.
    Routine Wait(std::shared_ptr<Request> request) {
        co_await request;
        resumedAt = World::Current()->clock().timeAsDouble();
        resumedFrame = World::Current()->clock().frameCount();
        // Must be read before AutoRespond, which marks an unanswered request as answered and would
        // hide a timeout.
        wasAnswered = request->IsAnswered();
        request->AutoRespond();
    }
};

MoveInfo Move(float timer) {
    return MoveInfo{timer, TrucoMode::PAULISTA_SUJO, {}, TurnPoints::NORMAL, false, true};
}
// The two payloads differ in the hand's value as well as in the flag: TRUCO when a raise is
// allowed, TRIPLE when it is not.
TrucoInfo Truco(bool canRaise) {
    return TrucoInfo{
        TrucoMode::PAULISTA_SUJO, {}, canRaise ? TurnPoints::TRUCO : TurnPoints::TRIPLE, canRaise, 15, 0};
}

class RequestLifecycle : public ::testing::Test {
  protected:
    RequestLifecycle() : scope_(world_) {}

    template <class Request>
    Waiter<Request>* StartWaiting(std::shared_ptr<Request> request) {
        auto* waiter = world_.CreateGameObject("waiter")->AddComponent<Waiter<Request>>();
        // The body runs at once up to its first real wait; AnAnswerBeforeTheWaitSkipsIt depends on
        // this, expecting a resume in frame 0 with no frame run.
        waiter->StartRoutine(waiter->Wait(request));
        return waiter;
    }

    // Declared before scope_, which is built from it and has to be destroyed first.
    TestWorld world_;
    World::Scope scope_;
};

}  // namespace

TEST_F(RequestLifecycle, AnsweredInTheFirstFrameReleasesTheWaitAtTheNextCheck) {
    auto request = std::make_shared<MoveRequest>(Move(15), MoveAnswer(MoveAnswerId::PLAY, 0, false));
    auto* waiter = StartWaiting(request);
    EXPECT_FALSE(waiter->resumedAt);
    world_.RunFrames(1);
    // The answer arrives between frames 1 and 2, so the suspended routine sees it only when frame
    // 2 checks the wait again.
    request->Respond(MoveAnswer(MoveAnswerId::PLAY, 2, true));
    EXPECT_FALSE(request->keepWaiting());
    world_.RunFrames(1);
    ASSERT_TRUE(waiter->resumedFrame);
    EXPECT_EQ(*waiter->resumedFrame, 2);
    EXPECT_TRUE(waiter->wasAnswered);
    EXPECT_EQ(request->Answer(), MoveAnswer(MoveAnswerId::PLAY, 2, true));
}

TEST_F(RequestLifecycle, AnAnswerBeforeTheWaitSkipsIt) {
    auto request =
        std::make_shared<MatchPointRequest>(MatchPointInfo{15, TrucoMode::MINEIRO, {}, TurnPoints::NORMAL});
    request->Respond(true);
    auto* waiter = StartWaiting(request);
    ASSERT_TRUE(waiter->resumedFrame);
    EXPECT_EQ(*waiter->resumedFrame, 0);
    EXPECT_TRUE(request->Answer());
}

TEST_F(RequestLifecycle, UnansweredTimesOutAtItsEndTimeAndTakesTheDefault) {
    world_.RunFor(2);  // the limit counts from creation, whatever the clock reads then
    const double created = world_.clock().timeAsDouble();
    MoveAnswer fallback(MoveAnswerId::PLAY, 1, false);
    auto request = std::make_shared<MoveRequest>(Move(15), fallback);
    EXPECT_DOUBLE_EQ(request->EndTime(), created + 15);
    EXPECT_EQ(request->MaxWait(), 15);
    world_.RunFor(5);  // the seat may begin waiting later; the limit does not move
    auto* waiter = StartWaiting(request);
    // Now about 14.5 seconds after creation (5 + 9.5), just short of the limit of 15; the further
    // second below crosses it.
    world_.RunFor(9.5f);
    EXPECT_FALSE(waiter->resumedAt);
    EXPECT_TRUE(request->keepWaiting());
    world_.RunFor(1);
    ASSERT_TRUE(waiter->resumedAt);
    EXPECT_GE(*waiter->resumedAt, created + 15);
    // One frame before the resume the clock was still below the end time, so the wait ended on the
    // first frame that reached it.
    EXPECT_LT(*waiter->resumedAt - world_.frameDelta(), created + 15);
    EXPECT_FALSE(waiter->wasAnswered);
    EXPECT_TRUE(request->IsAnswered());
    EXPECT_EQ(request->Answer(), fallback);
}

TEST_F(RequestLifecycle, OfflineMoveTimeNeverRunsOutInPractice) {
    auto request = std::make_shared<MoveRequest>(Move(9999), MoveAnswer{});
    auto* waiter = StartWaiting(request);
    // Half an hour is 1800 seconds, well under the 9999 given as the limit.
    world_.RunFor(30 * 60);
    EXPECT_TRUE(request->keepWaiting());
    EXPECT_FALSE(waiter->resumedAt);
}

TEST_F(RequestLifecycle, AutoRespondAfterAnAnswerKeepsIt) {
    auto request = std::make_shared<MoveRequest>(Move(15), MoveAnswer(MoveAnswerId::PLAY, 0, false));
    EXPECT_EQ(request->Answer(), MoveAnswer{});  // the zero value until answered
    request->Respond(MoveAnswer(MoveAnswerId::TRUCO));
    request->Respond(MoveAnswer(MoveAnswerId::GIVE_UP));  // a later answer replaces the first
    // The default is PLAY, so finding GIVE_UP afterwards shows that AutoRespond left the given
    // answer alone.
    request->AutoRespond();
    EXPECT_EQ(request->Answer().Id, MoveAnswerId::GIVE_UP);
}

TEST_F(RequestLifecycle, DefaultsOfTheTrucoAndMatchPointRequests) {
    auto truco = std::make_shared<TrucoRequest>(Truco(true));
    auto matchPoint =
        std::make_shared<MatchPointRequest>(MatchPointInfo{15, TrucoMode::MINEIRO, {}, TurnPoints::NORMAL});
    auto* trucoWaiter = StartWaiting(truco);
    auto* matchPointWaiter = StartWaiting(matchPoint);
    world_.RunFor(15.1f);
    ASSERT_TRUE(trucoWaiter->resumedAt);
    ASSERT_TRUE(matchPointWaiter->resumedAt);
    EXPECT_EQ(truco->Answer(), TrucoAnswerId::DECLINE);
    EXPECT_FALSE(matchPoint->Answer());
    // False is also what Answer() returns before any response, so only IsAnswered shows that the
    // default was really applied.
    EXPECT_TRUE(matchPoint->IsAnswered());
}

TEST(TrucoRequest, ARaiseThePayloadForbidsIsTakenAsAccept) {
    struct Case {
        bool canRaise;
        TrucoAnswerId given;
        TrucoAnswerId taken;
        bool logged;
    };
    const Case cases[]{
        {true, TrucoAnswerId::RAISE_VALUE, TrucoAnswerId::RAISE_VALUE, false},
        {false, TrucoAnswerId::RAISE_VALUE, TrucoAnswerId::ACCEPT, true},
        {false, TrucoAnswerId::ACCEPT, TrucoAnswerId::ACCEPT, false},
        {false, TrucoAnswerId::DECLINE, TrucoAnswerId::DECLINE, false},
    };
    Clock clock;
    for (auto& c : cases) {
        // Created anew for each case, so the error count starts from zero and one case's log
        // cannot satisfy the next.
        LogCapture log;
        TrucoRequest request(Truco(c.canRaise), &clock);
        // Through the interface a seat holds, so the override must apply.
        IAsyncNetRequest<TrucoAnswerId>& seatView = request;
        seatView.Respond(c.given);
        EXPECT_EQ(request.Answer(), c.taken);
        EXPECT_EQ(log.Contains("tentou tar raise"), c.logged);
        EXPECT_EQ(log.Count(LogLevel::Error), c.logged ? 1 : 0);
    }
}

TEST(AsyncNetRequest, RunsOnAnInjectedClockAndNeedsOne) {
    Clock clock;
    MatchPointRequest request(MatchPointInfo{1, TrucoMode::MINEIRO, {}, TurnPoints::NORMAL}, &clock);
    clock.BeginFrame(0.5f, false);
    EXPECT_TRUE(request.keepWaiting());
    // Two steps of 0.5 bring the clock exactly to the limit of 1; the wait ends there because
    // keepWaiting needs the time to be strictly below the end.
    clock.BeginFrame(0.5f, false);
    EXPECT_FALSE(request.keepWaiting());
    // Running out of time does not answer a request by itself; that takes a call to AutoRespond.
    EXPECT_FALSE(request.IsAnswered());

    // With a current world the constructor would take that world's clock and not throw, so the
    // check below means something only without one.
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_THROW(MatchPointRequest(MatchPointInfo{1, TrucoMode::MINEIRO, {}, TurnPoints::NORMAL}),
                 std::logic_error);
}
