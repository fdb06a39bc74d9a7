/*
 * Keeps a ranking list for each period, read once from the database and then followed by live
 * listeners. UpdatePath and UpdateRetrievalParams choose what to read; Update then starts
 * RefreshScores, which either reuses the period's cached entries or runs GetInitialTopScores. Both
 * ways end in SetTopScores, which sorts the entries into the shown list and attaches the
 * listeners. Database callbacks only change lists and set flags, and Update turns the flags into
 * events on a later frame.
 */
#include "menus/rankings/LeaderboardController.h"

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

using platform::backend::DbEvent;
using platform::backend::Json;
using platform::backend::Task;
using platform::backend::TaskSource;

namespace {

// Highest score first. The sort is stable, so a newcomer appended at the end ranks behind entries
// that already had the same score.
void SortByScore(std::vector<UserScore>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const UserScore& a, const UserScore& b) { return a.Score > b.Score; });
}

bool Holds(const std::vector<UserScore>& list, const std::string& account) {
    return std::any_of(list.begin(), list.end(), [&](const UserScore& s) { return s.AccountUid == account; });
}

}  // namespace

// The pointer leads into this object and lives only as long as it does. Null means the period has
// no list, a result AddScore also uses to refuse such a period.
std::vector<UserScore>* TopScoreArgs::Of(RankingSelected period) {
    switch (period) {
        case RankingSelected::Daily:
            return &TopScoresDaily;
        case RankingSelected::Monthly:
            return &TopScoresMonthly;
        case RankingSelected::Yearly:
            return &TopScoresYearly;
        case RankingSelected::Subs:
            return &TopScoresSubs;
        case RankingSelected::ClubMonthly:
            return &TopScoresClubMonthly;
        default:
            return nullptr;
    }
}

const std::vector<UserScore>* TopScoreArgs::Of(RankingSelected period) const {
    // The other overload only picks an address and changes nothing, so casting const away is
    // harmless here, and the result is const again.
    return const_cast<TopScoreArgs*>(this)->Of(period);
}

size_t LeaderboardController::Index(RankingSelected period) {
    const auto value = static_cast<size_t>(period);
    // A value outside the array shares slot 0, so the per-period arrays are never indexed past
    // their end.
    return value < kPeriods ? value : 0;
}

std::int32_t LeaderboardController::ClampCount(std::int32_t count) {
    // A negative count becomes 0, which matters because the count is later cast to size_t, where a
    // negative number would turn into a huge limit.
    return std::clamp(count, 0, kMaxCount);
}

platform::engine::Event<const TopScoreArgs&>& LeaderboardController::TopScoresUpdated(
    RankingSelected period) {
    return updated_[Index(period)];
}

const std::vector<UserScore>& LeaderboardController::TopScores(RankingSelected period) const {
    return topScores_[Index(period)];
}

platform::backend::Database* LeaderboardController::database() const {
    auto* backend = world().FindService<platform::backend::Backend>();
    return backend ? &backend->database() : nullptr;
}

// Only records the choice; it neither clears a cache nor asks for a refresh. UpdateRetrievalParams
// compares against the path stored here, so passing it the same path afterwards does not count as
// a change.
void LeaderboardController::UpdatePath(const std::string& path, RankingSelected period) {
    AllScoreDataPathInternal = path;
    rankingSelected_ = period;
}

void LeaderboardController::UpdateRetrievalParams(const std::string& path, std::int32_t count) {
    const auto clamped = ClampCount(count);
    // The comparison uses the clamped count, so two different requests above kMaxCount are the
    // same request. A change, or a refresh already pending, drops the cached entries of every
    // period, since they were read with the old settings.
    refreshScores = refreshScores || path != AllScoreDataPathInternal || clamped != ScoresToRetrieveInternal;
    if (refreshScores) {
        for (auto& dictionary : userScores_) dictionary.clear();
        scoreRead_.fill(false);
        Shown().clear();
    }
    AllScoreDataPathInternal = path;
    ScoresToRetrieveInternal = clamped;
}

// Forgets the current period alone. With its read mark gone, the next RefreshScores queries the
// database instead of rebuilding from the cache.
void LeaderboardController::ReadAfresh() {
    Read().clear();
    scoreRead_[Index(rankingSelected_)] = false;
    refreshScores = true;
}

void LeaderboardController::Update() {
    if (!readyToInitialize) return;
    if (!callAction) {
        callAction = true;
        RankingInitialized.Invoke();
    }
    // A refresh takes the whole frame, so the list it prepares is announced by a later Update at
    // the earliest.
    if (refreshScores) {
        RefreshScores();
        refreshScores = false;
        return;
    }
    if (sendScoreAddedEvent) {
        // Each flag is cleared before its event is raised, so a handler that causes another change
        // can set it again. An added score goes first, and a pending list update waits for the
        // next frame.
        sendScoreAddedEvent = false;
        ScoreAdded.Invoke(userScoreArgs);
    } else if (sendUpdateTopScoresEvent) {
        sendUpdateTopScoresEvent = false;
        if (auto* loading = panelLoading.Get()) loading->SetActive(false);
        // Only the selected period's list is filled in; the others stay empty, and for a period
        // without a list the event still goes out with nothing in it.
        TopScoreArgs args;
        if (auto* list = args.Of(rankingSelected_)) *list = Shown();
        TopScoresUpdated(rankingSelected_).Invoke(args);
    }
}

void LeaderboardController::RefreshScores() {
    auto& read = scoreRead_[Index(rankingSelected_)];
    // A period already read is rebuilt from its cache with no query; RankingSelected::None keeps
    // no cache and is queried each time.
    if (rankingSelected_ != RankingSelected::None && read) {
        SetTopScores();
        return;
    }
    read = true;
    // The routine looks at rankingSelected_ again after its wait, so an older one left running
    // would file its entries under whichever period is selected by then.
    StopRoutine(reading_);
    reading_ = StartRoutine(GetInitialTopScores());
}

platform::engine::Routine LeaderboardController::GetInitialTopScores() {
    auto* db = database();
    // Even without a database or path the routine goes through SetTopScores, because that raises
    // the update which makes Update hide the loading panel.
    if (!db || AllScoreDataPathInternal.empty()) {
        readFailed_ = true;
        SetTopScores();
        co_return;
    }
    const auto count = static_cast<size_t>(ScoresToRetrieveInternal);
    auto task =
        db->Child(AllScoreDataPathInternal).OrderByChild(UserScore::ScorePath).LimitToLast(count).Get();
    while (!task.IsDone()) co_await platform::engine::NextFrame{};
    readFailed_ = !task.IsCompleted();
    if (readFailed_) {
        platform::engine::Log::Warning("Ranking: the read of {} failed: {}", AllScoreDataPathInternal,
                                       task.Failure().message);
        SetTopScores();
        co_return;
    }
    std::vector<UserScore> entries;
    for (const auto& child : task.Result().Children())
        if (auto score = UserScore::CreateScoreFromRecord(child)) entries.push_back(std::move(*score));
    // The query sorts upwards and keeps the end, so the best come last. With a count of 3, scores
    // 10, 20, 30, 40 arrive as 20, 30, 40 and are turned into 40, 30, 20.
    std::reverse(entries.begin(), entries.end());
    if (rankingSelected_ != RankingSelected::None) {
        auto& dictionary = Read();
        for (auto& entry : entries) {
            // An account listed twice keeps its first (best) entry.
            dictionary.try_emplace(entry.AccountUid, entry);
            if (dictionary.size() >= count) break;
        }
    }
    SetTopScores();
}

void LeaderboardController::SetTopScores() {
    // The lists of all periods are emptied but only the selected one is refilled; the others come
    // back from their cache when selected again.
    for (auto& list : topScores_) list.clear();
    DetachLiveQuery();
    auto& shown = Shown();
    for (const auto& [account, entry] : Read()) shown.push_back(entry);
    SortByScore(shown);
    auto* db = database();
    if (db && !AllScoreDataPathInternal.empty() && rankingSelected_ != RankingSelected::None) {
        auto query = db->Child(AllScoreDataPathInternal).OrderByChild(UserScore::ScorePath);
        // Listening starts at the lowest shown score: with 40, 30 and 20 on display it starts at
        // 20, so lower entries are not reported. Entries already on display are ignored by
        // OnScoreAdded.
        if (!shown.empty()) query = query.StartAt(Json(shown.back().Score));
        // Limited like the read, so the listener never reports the whole period.
        query = query.LimitToLast(static_cast<size_t>(ScoresToRetrieveInternal));
        // The callbacks hold a Ref rather than this, and do nothing once the controller is gone.
        platform::engine::Ref<LeaderboardController> self(this);
        addedHandle_ = query.OnChildAdded([self](const DbEvent& e) {
            if (auto* c = self.Get()) c->OnScoreAdded(e);
        });
        removedHandle_ = query.OnChildRemoved([self](const DbEvent& e) {
            if (auto* c = self.Get()) c->OnScoreRemoved(e);
        });
        currentNewScoreQuery = query;
    }
    sendUpdateTopScoresEvent = true;
}

void LeaderboardController::OnScoreAdded(const DbEvent& event) {
    if (event.failed()) return;
    auto score = UserScore::CreateScoreFromRecord(event.snapshot);
    if (!score) return;
    if (rankingSelected_ != RankingSelected::None) {
        auto& shown = Shown();
        // An account already on display keeps the entry it has.
        if (Holds(shown, score->AccountUid)) return;
        Read().try_emplace(score->AccountUid, *score);
        shown.push_back(std::move(*score));
        SortByScore(shown);
        // With a count of 3, adding 35 to 40, 30, 20 gives 40, 35, 30, 20 and the cut drops 20.
        // Only the shown list is cut; the cache keeps the entry.
        if (shown.size() > static_cast<size_t>(ScoresToRetrieveInternal))
            shown.resize(static_cast<size_t>(ScoresToRetrieveInternal));
    }
    sendUpdateTopScoresEvent = true;
}

void LeaderboardController::OnScoreRemoved(const DbEvent& event) {
    if (event.failed()) return;
    auto score = UserScore::CreateScoreFromRecord(event.snapshot);
    if (!score) return;
    auto& shown = Shown();
    // An account that is not on display, such as one just cut by OnScoreAdded, leaves no gap and
    // needs no new read.
    if (!Holds(shown, score->AccountUid)) return;
    std::erase_if(shown, [&](const UserScore& s) { return s.AccountUid == score->AccountUid; });
    // The place it leaves goes to the next entry of the period, which only a new read finds.
    ReadAfresh();
}

// May be called repeatedly: handles of 0 mean no listener, and the query is dropped at the end, so
// OnDestroy after OnDisable finds nothing left to do.
void LeaderboardController::DetachLiveQuery() {
    if (currentNewScoreQuery) {
        if (addedHandle_) currentNewScoreQuery->Off(addedHandle_);
        if (removedHandle_) currentNewScoreQuery->Off(removedHandle_);
    }
    addedHandle_ = removedHandle_ = 0;
    currentNewScoreQuery.reset();
}

void LeaderboardController::OnDisable() {
    // The listeners stay off until a later refresh reaches SetTopScores.
    DetachLiveQuery();
}

void LeaderboardController::OnDestroy() {
    DetachLiveQuery();
}

Task<std::optional<UserScore>> LeaderboardController::AddScore(const UserScore& score,
                                                               RankingSelected period) {
    auto* backend = world().FindService<platform::backend::Backend>();
    const auto path = RankingPath(period);
    // A refused score yields a task already completed with an empty optional, the same answer as a
    // failed write, so callers have one case to handle.
    if (!backend || path.empty() || score.AccountUid.empty() || !TopScoreArgs().Of(period))
        return Task<std::optional<UserScore>>::FromResult(backend ? backend->dispatcher() : nullptr,
                                                          std::optional<UserScore>{});
    TaskSource<std::optional<UserScore>> source(backend->dispatcher());
    platform::engine::Ref<LeaderboardController> self(this);
    // The write's completion already runs on the main thread; nothing waits for it.
    backend->database()
        .Child(path)
        .Child(score.AccountUid)
        .Set(score.ToDictionary())
        .ContinueWith([self, source, score](const Task<void>& write) mutable {
            if (!write.IsCompleted()) {
                source.Complete(std::optional<UserScore>{});
                return;
            }
            // The controller may be destroyed while the write is under way; the caller's task is
            // completed either way. ScoreAdded itself is raised by the next suitable Update.
            if (auto* c = self.Get()) {
                c->userScoreArgs = UserScoreArgs{score, {}};
                c->sendScoreAddedEvent = true;
            }
            source.Complete(std::optional<UserScore>{score});
        });
    return source.task();
}
