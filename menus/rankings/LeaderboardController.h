#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menus/rankings/UserScore.h"
#include "platform/backend/Database.h"
#include "platform/backend/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// The list of one period as an update event hands it over (only the raised period's list is set).
struct TopScoreArgs {
    std::vector<UserScore> TopScoresDaily, TopScoresMonthly, TopScoresYearly, TopScoresSubs,
        TopScoresClubMonthly;
    std::vector<UserScore>* Of(RankingSelected period);
    const std::vector<UserScore>* Of(RankingSelected period) const;
};

struct UserScoreArgs {
    UserScore Score;
    std::string Message;
};

// Reads the best entries of the selected period once, follows them with a live query limited to the
// same count, and writes entries. Database reports only change the lists and set the hand-over flags;
// every event is raised from the per-frame step, which runs while enabled and ready.
class LeaderboardController : public platform::engine::Component {
  public:
    static constexpr std::int32_t kDefaultCount = 20;
    static constexpr std::int32_t kMaxCount = 100;

    platform::engine::Event<const UserScoreArgs&> ScoreAdded;
    platform::engine::Event<> RankingInitialized;
    platform::engine::Ref<platform::engine::GameObject> panelLoading;
    bool readyToInitialize = false;

    // The period's update event (None has one too, raised with no list).
    platform::engine::Event<const TopScoreArgs&>& TopScoresUpdated(RankingSelected period);
    // The shown list of a period, best first.
    const std::vector<UserScore>& TopScores(RankingSelected period) const;

    void UpdatePath(const std::string& path, RankingSelected period);
    const std::string& AllScoreDataPath() const { return AllScoreDataPathInternal; }
    void SetAllScoreDataPath(const std::string& path) {
        UpdateRetrievalParams(path, ScoresToRetrieveInternal);
    }
    std::int32_t ScoresToRetrieve() const { return ScoresToRetrieveInternal; }
    void SetScoresToRetrieve(std::int32_t count) { UpdateRetrievalParams(AllScoreDataPathInternal, count); }
    void UpdateRetrievalParams(const std::string& path, std::int32_t count);
    RankingSelected rankingSelected() const { return rankingSelected_; }
    // The next step reads the selected period from the database again, whatever was read before.
    void ReadAfresh();
    // The last read of the database failed (cleared by the next read that succeeds).
    bool readFailed() const { return readFailed_; }
    bool refreshDue() const { return refreshScores; }

    // Writes the entry under "Ranking/{period}/{account}". Completes with the entry, or nothing when
    // the write failed or the period is none.
    platform::backend::Task<std::optional<UserScore>> AddScore(const UserScore& score,
                                                               RankingSelected period);

    static std::int32_t ClampCount(std::int32_t count);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    using Dictionary = std::map<std::string, UserScore>;
    static constexpr size_t kPeriods = 6;

    void RefreshScores();
    void SetTopScores();
    platform::engine::Routine GetInitialTopScores();
    void OnScoreAdded(const platform::backend::DbEvent& event);
    void OnScoreRemoved(const platform::backend::DbEvent& event);
    void DetachLiveQuery();
    std::vector<UserScore>& Shown() { return topScores_[Index(rankingSelected_)]; }
    Dictionary& Read() { return userScores_[Index(rankingSelected_)]; }
    static size_t Index(RankingSelected period);
    platform::backend::Database* database() const;

    std::array<platform::engine::Event<const TopScoreArgs&>, kPeriods> updated_;
    std::array<std::vector<UserScore>, kPeriods> topScores_;
    std::array<Dictionary, kPeriods> userScores_;
    std::array<bool, kPeriods> scoreRead_{};
    std::string AllScoreDataPathInternal;
    RankingSelected rankingSelected_ = RankingSelected::None;
    std::int32_t ScoresToRetrieveInternal = kDefaultCount;
    bool refreshScores = false;
    bool sendScoreAddedEvent = false;
    bool sendUpdateTopScoresEvent = false;
    bool callAction = false;
    bool readFailed_ = false;
    UserScoreArgs userScoreArgs;
    std::optional<platform::backend::Query> currentNewScoreQuery;
    platform::backend::ListenerHandle addedHandle_ = 0, removedHandle_ = 0;
    platform::engine::RoutineHandle reading_;
};
