// The on-device database with a new player's record tree: the one multi-path update that creates a
// player (112 paths) and the sign-in read of the whole player node, each with its completion
// delivered by a frame.
#include <benchmark/benchmark.h>

#include "platform/backend/Backend.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using namespace platform;
using namespace platform::backend;

UpdateMap NewPlayer(const std::string& uid, const std::string& number, std::int64_t now) {
    const std::string p = "Players/" + uid + "/";
    UpdateMap m = {
        {"PlayersID/" + number + "/NumberID", number},
        {"PlayersID/" + number + "/AccountUid", uid},
        {p + "User/AccountUid", uid},
        {p + "User/NumberID", number},
        {p + "User/NickName", "Dirozezed"},
        {p + "User/NickColorID", 0},
        {p + "User/PremiumTier", 0},
        {p + "User/DataRegistration", now},
        {p + "User/Level", 1},
        {p + "User/Experience", 0},
        {p + "User/AvatarID", 1},
    };
    for (auto [name, id, total] : {std::tuple{"PlayerTrophies", 30, 0}, std::tuple{"PlayerLevel", 29, 1}}) {
        std::string a = p + "User/AchievementsData/" + name + "/";
        m.push_back({a + "AchievementsEnum", id});
        m.push_back({a + "CollectedTier", 0});
        m.push_back({a + "CurrentlyTier", 0});
        m.push_back({a + "TotalReached", total});
    }
    for (auto key : {"PointsToReceive", "Points", "RewardTier", "BestPoints"})
        m.push_back({p + "User/TrophyRoadData/" + key, 0});
    m.push_back({p + "User/PreferencesData/TruqueiroEquiped", 110});
    m.push_back({p + "User/PreferencesData/RadivurirIkinEquiped", 1});
    m.push_back({p + "User/PreferencesData/TruqueiroGoldenOn", false});
    m.push_back({p + "User/PreferencesData/FrontDeckEquiped", 1});
    m.push_back({p + "User/PreferencesData/VerseDeckEquiped", 1});
    m.push_back({p + "User/OnlineStats/LastActivity", now});
    m.push_back({p + "User/OnlineStats/TimePlayed", 0});
    m.push_back({p + "User/OnlineStats/PlayingRoomID", "None"});
    m.push_back({p + "User/OnlineStats/PlayerStatus", 0});
    for (auto [key, v] :
         {std::pair{"TrucoMode", 1}, {"GameMode", 2}, {"TeamMode", 2}, {"GameRounds", 1}, {"GameLevel", 1}})
        m.push_back({p + "User/MainConfig/" + key, v});
    for (auto key : {"Beans", "Coins", "TokensDouble"}) m.push_back({p + "Currencies/" + key, 0});
    for (auto key : {"RewardSelected", "TotalNeeded", "TimesCollected", "TimeLeft"})
        m.push_back({p + "WonsGameRewards/" + key, 0});
    for (auto [key, id, value] : {std::tuple{"CanChangeName", 0, true},
                                  {"TutorialMineiro", 7, false},
                                  {"TutorialPaulistaClean", 5, false},
                                  {"TutorialPaulistaDirty", 6, false},
                                  {"TrophyRoadGames", 9, true},
                                  {"HaveDailyReward", 11, true}}) {
        m.push_back({p + "GameUtils/UtilsBool/" + key + "/Value", value});
        m.push_back({p + "GameUtils/UtilsBool/" + key + "/GameUtilsBool", id});
    }
    m.push_back({p + "GameUtils/UtilsInt/CurrentSeason/Value", 1});
    m.push_back({p + "GameUtils/UtilsInt/CurrentSeason/GameUtilsInt", 5});
    m.push_back({p + "GameUtils/UtilsInt/WheelReward/Value", 4});
    m.push_back({p + "GameUtils/UtilsInt/WheelReward/GameUtilsInt", 7});
    m.push_back({p + "TrophyCharge/Charges", 0});
    m.push_back({p + "TrophyCharge/RewardCollect", false});
    for (auto deck : {"DeckFront/Deck01/", "DeckBack/Verse01/"}) {
        m.push_back({p + deck + "DeckID", 1});
        m.push_back({p + deck + "PuzzleAmount", 0});
        m.push_back({p + deck + "Unlocked", true});
    }
    const std::string c = p + "Radivuriri/player110/";
    m.push_back({c + "TruqueiroID", 110});
    m.push_back({c + "Level", 1});
    m.push_back({c + "Experience", 0});
    m.push_back({c + "PuzzleAmount", 0});
    m.push_back({c + "RadivurirIkins/1/SkinIndex", 1});
    m.push_back({c + "TruqueiroRewards/0/Index", 0});
    m.push_back({c + "TruqueiroRewards/0/Collected", false});
    for (auto clip : {"TrucoThree", "TrucoSix", "TrucoNine", "TrucoTwelve", "Decline", "Accept"})
        m.push_back({c + "TruqueiroVoices/" + clip + "/0/VoiceIndex", 0});
    for (int i = 0; i < 7; ++i)
        m.push_back({c + "TruqueiroVoices/Team/" + std::to_string(i) + "/VoiceIndex", i});
    for (int i = 0; i < 2; ++i)
        m.push_back({c + "TruqueiroVoices/Rival/" + std::to_string(i) + "/VoiceIndex", i});
    m.push_back({c + "TruqueiroVoices/War/0/VoiceIndex", 0});
    for (int id : {1, 2}) {
        std::string a = p + "Avatar/" + std::to_string(id) + "/";
        m.push_back({a + "AvatarID", id});
        m.push_back({a + "NewItem", false});
        m.push_back({a + "HaveItem", true});
    }
    for (auto [key, v] : {std::pair<const char*, Json>{"SeasonID", 1},
                          {"Tier", 0},
                          {"Tokens", 0},
                          {"TokensToReceive", 0},
                          {"SeasonEndTime", now + 30LL * 24 * 3600 * 10'000'000},
                          {"Premium", false}})
        m.push_back({p + "Season/1/" + key, v});
    m.push_back({p + "Season/1/SeasonRewards/0/Index", 0});
    m.push_back({p + "Season/1/SeasonRewards/0/FreeCollected", false});
    m.push_back({p + "Season/1/SeasonRewards/0/PassCollected", false});
    for (auto [key, v] : {std::pair<const char*, Json>{"LevelID", 1},
                          {"PuzzleAmount", 0},
                          {"Unlocked", true},
                          {"IsNew", false}})
        m.push_back({p + "GameLevels/1/" + key, v});
    m.push_back({p + "WorldLevels/1/LevelSelected", 1});
    m.push_back({p + "WorldLevels/1/LevelStatusEnum", 2});
    return m;
}

struct Setup {
    engine::testing::TestWorld world;
    Backend* backend;
    std::string uid;

    Setup() {
        BackendOptions options;
        options.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
        auto signIn = backend->auth().SignInAnonymously();
        while (!signIn.IsDone()) world.RunFrames(1);
        uid = signIn.Result()->Uid();
    }
};

const std::int64_t kNow = (1'700'000'000LL + 62'135'596'800LL) * 10'000'000LL;

void BM_NewPlayerUpdate(benchmark::State& state) {
    Setup s;
    int number = 10'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        auto update = NewPlayer(s.uid, std::to_string(number++), kNow);
        state.ResumeTiming();
        auto task = s.backend->database().Root().Update(update);
        s.world.RunFrames(1);
        if (!task.IsCompleted()) state.SkipWithError(task.Failure().message.c_str());
    }
    state.counters["paths"] = static_cast<double>(NewPlayer(s.uid, "10000000", kNow).size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewPlayerUpdate)->Unit(benchmark::kMicrosecond);

void BM_WholePlayerNodeRead(benchmark::State& state) {
    Setup s;
    auto write = s.backend->database().Root().Update(NewPlayer(s.uid, "10000000", kNow));
    s.world.RunFrames(1);
    if (!write.IsCompleted()) state.SkipWithError(write.Failure().message.c_str());
    auto node = s.backend->database().Child("Players/" + s.uid);
    size_t children = 0;
    for (auto _ : state) {
        auto task = node.Get();
        s.world.RunFrames(1);
        children = task.Result().ChildrenCount();
        benchmark::DoNotOptimize(children);
    }
    state.counters["children"] = static_cast<double>(children);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholePlayerNodeRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
