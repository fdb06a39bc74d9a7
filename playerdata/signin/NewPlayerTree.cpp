/*
 * Turns a fixed table of leaves into the multi-path update that creates a player. Each leaf pairs
 * a path with a function that takes its value from Inputs, so constants and per-player values go
 * through the same loop. The table is made once and shared by later builds; Build completes each
 * path with the uid or the number and asks the leaf for its value. Nothing here reads a
 * preference, a clock or the database: what varies arrives in Inputs, and the result is plain
 * data.
 */
#include "playerdata/signin/NewPlayerTree.h"

#include <functional>

#include "playerdata/records/RecordWriter.h"

using platform::backend::Json;

namespace {

using Inputs = NewPlayerTree::Inputs;
using Source = std::function<Json(const Inputs&)>;

// One leaf: its path (at the root, or under the player's node) and where its value comes from.
struct Leaf {
    // True leaves the path without a prefix; false puts Players/{uid}/ in front of it.
    bool atRoot;
    std::string path;
    Source value;
};

// The closure owns the value and returns a copy on each call, so the shared table can serve any
// number of builds.
Source Const(Json value) {
    return [value = std::move(value)](const Inputs&) { return value; };
}
// Takes a pointer to a member, not a value: the table fixes which field to read, and the number is
// read from the Inputs of each build. A stored 2 gives false, just as 0 does.
Source PrefFlag(int Inputs::*pref) {
    return [pref](const Inputs& in) { return Json(in.*pref == 1); };
}

// The list below holds 75 leaves, the voices add 16 and the tail 21, which makes the 112 of
// kPaths. A leaf added or removed needs kPaths changed with it, because a test compares the two.
std::vector<Leaf> MakeTable() {
    // No path repeats or lies beneath another, so the order of the entries does not affect the
    // resulting tree. Some values belong together: User/Level and the PlayerLevel achievement's
    // TotalReached both start at 1, and the equipped truqueiro 110, skin 1 and decks 1 have their
    // own nodes further down.
    std::vector<Leaf> t = {
        {true, "PlayersID/{n}/NumberID", [](const Inputs& in) { return Json(in.number); }},
        {true, "PlayersID/{n}/AccountUid", [](const Inputs& in) { return Json(in.uid); }},
        {false, "User/AccountUid", [](const Inputs& in) { return Json(in.uid); }},
        {false, "User/NumberID", [](const Inputs& in) { return Json(in.number); }},
        {false, "User/NickName", [](const Inputs& in) { return Json(in.nickName); }},
        {false, "User/NickColorID", Const(0)},
        {false, "User/PremiumTier", Const(0)},
        {false, "User/DataRegistration", [](const Inputs& in) { return Json(in.registrationTicks); }},
        {false, "User/Level", Const(1)},
        {false, "User/Experience", Const(0)},
        {false, "User/AvatarID", Const(1)},
        {false, "User/AchievementsData/PlayerTrophies/AchievementsEnum", Const(30)},
        {false, "User/AchievementsData/PlayerTrophies/CollectedTier", Const(0)},
        {false, "User/AchievementsData/PlayerTrophies/CurrentlyTier", Const(0)},
        {false, "User/AchievementsData/PlayerTrophies/TotalReached", Const(0)},
        {false, "User/AchievementsData/PlayerLevel/AchievementsEnum", Const(29)},
        {false, "User/AchievementsData/PlayerLevel/CollectedTier", Const(0)},
        {false, "User/AchievementsData/PlayerLevel/CurrentlyTier", Const(0)},
        {false, "User/AchievementsData/PlayerLevel/TotalReached", Const(1)},
        {false, "User/TrophyRoadData/PointsToReceive", Const(0)},
        {false, "User/TrophyRoadData/Points", Const(0)},
        {false, "User/TrophyRoadData/RewardTier", Const(0)},
        {false, "User/TrophyRoadData/BestPoints", Const(0)},
        {false, "User/PreferencesData/TruqueiroEquiped", Const(110)},
        {false, "User/PreferencesData/RadivurirIkinEquiped", Const(1)},
        {false, "User/PreferencesData/TruqueiroGoldenOn", Const(false)},
        {false, "User/PreferencesData/FrontDeckEquiped", Const(1)},
        {false, "User/PreferencesData/VerseDeckEquiped", Const(1)},
        {false, "User/OnlineStats/LastActivity", [](const Inputs& in) { return Json(in.lastActivityTicks); }},
        {false, "User/OnlineStats/TimePlayed", Const(0)},
        {false, "User/OnlineStats/PlayingRoomID", Const("None")},
        {false, "User/OnlineStats/PlayerStatus", Const(0)},
        {false, "User/MainConfig/TrucoMode", Const(1)},
        {false, "User/MainConfig/GameMode", Const(2)},
        {false, "User/MainConfig/TeamMode", Const(2)},
        {false, "User/MainConfig/GameRounds", Const(1)},
        {false, "User/MainConfig/GameLevel", Const(1)},
        {false, "Currencies/Beans", Const(0)},
        {false, "Currencies/Coins", Const(0)},
        {false, "Currencies/TokensDouble", Const(0)},
        // Legacy keys of the wins reward; its reader ignores them.
        {false, "WonsGameRewards/RewardSelected", Const(0)},
        {false, "WonsGameRewards/TotalNeeded", Const(0)},
        {false, "WonsGameRewards/TimesCollected", Const(0)},
        {false, "WonsGameRewards/TimeLeft", Const(0)},
        {false, "GameUtils/UtilsBool/CanChangeName/Value", PrefFlag(&Inputs::canChangeName)},
        {false, "GameUtils/UtilsBool/CanChangeName/GameUtilsBool", Const(0)},
        {false, "GameUtils/UtilsBool/TutorialMineiro/Value", PrefFlag(&Inputs::tutorialMineiro)},
        {false, "GameUtils/UtilsBool/TutorialMineiro/GameUtilsBool", Const(7)},
        {false, "GameUtils/UtilsBool/TutorialPaulistaClean/Value", PrefFlag(&Inputs::tutorialPaulistaClean)},
        {false, "GameUtils/UtilsBool/TutorialPaulistaClean/GameUtilsBool", Const(5)},
        {false, "GameUtils/UtilsBool/TutorialPaulistaDirty/Value", PrefFlag(&Inputs::tutorialPaulistaDirty)},
        {false, "GameUtils/UtilsBool/TutorialPaulistaDirty/GameUtilsBool", Const(6)},
        {false, "GameUtils/UtilsBool/TrophyRoadGames/Value", Const(true)},
        {false, "GameUtils/UtilsBool/TrophyRoadGames/GameUtilsBool", Const(9)},
        {false, "GameUtils/UtilsBool/HaveDailyReward/Value", Const(true)},
        {false, "GameUtils/UtilsBool/HaveDailyReward/GameUtilsBool", Const(11)},
        {false, "GameUtils/UtilsInt/CurrentSeason/Value", Const(1)},
        {false, "GameUtils/UtilsInt/CurrentSeason/GameUtilsInt", Const(5)},
        {false, "GameUtils/UtilsInt/WheelReward/Value", Const(4)},
        {false, "GameUtils/UtilsInt/WheelReward/GameUtilsInt", Const(7)},
        {false, "TrophyCharge/Charges", Const(0)},
        {false, "TrophyCharge/RewardCollect", Const(false)},
        {false, "DeckFront/Deck01/DeckID", Const(1)},
        {false, "DeckFront/Deck01/PuzzleAmount", Const(0)},
        {false, "DeckFront/Deck01/Unlocked", Const(true)},
        {false, "DeckBack/Verse01/DeckID", Const(1)},
        {false, "DeckBack/Verse01/PuzzleAmount", Const(0)},
        {false, "DeckBack/Verse01/Unlocked", Const(true)},
        {false, "Radivuriri/player110/TruqueiroID", Const(110)},
        {false, "Radivuriri/player110/Level", Const(1)},
        {false, "Radivuriri/player110/Experience", Const(0)},
        {false, "Radivuriri/player110/PuzzleAmount", Const(0)},
        {false, "Radivuriri/player110/RadivurirIkins/1/SkinIndex", Const(1)},
        {false, "Radivuriri/player110/TruqueiroRewards/0/Index", Const(0)},
        {false, "Radivuriri/player110/TruqueiroRewards/0/Collected", Const(false)},
    };
    const std::string voices = "Radivuriri/player110/TruqueiroVoices/";
    // The index serves as both key and value: voice("Team", 3) adds
    // .../TruqueiroVoices/Team/3/VoiceIndex with the value 3. The lambda appends to t by
    // reference, so its calls must come before t is returned.
    auto voice = [&](const char* kind, int index) {
        t.push_back({false, voices + kind + "/" + std::to_string(index) + "/VoiceIndex", Const(index)});
    };
    // These six kinds get one voice each, at index 0.
    for (const char* kind : {"TrucoThree", "TrucoSix", "TrucoNine", "TrucoTwelve", "Decline", "Accept"})
        voice(kind, 0);
    // Both bounds are included: seven Team voices, 0 to 6, and two Rival voices, 0 and 1. With the
    // six above and War that makes 16.
    for (int i = 0; i <= 6; ++i) voice("Team", i);
    for (int i = 0; i <= 1; ++i) voice("Rival", i);
    voice("War", 0);
    // Kept apart from the first list so that the voices stay next to the other player110 leaves in
    // table order. Avatar/1 must remain owned while User/AvatarID starts at 1, and Season/1 must
    // exist while CurrentSeason starts at 1.
    std::vector<Leaf> tail = {
        {false, "Avatar/1/AvatarID", Const(1)},
        {false, "Avatar/1/NewItem", Const(false)},
        {false, "Avatar/1/HaveItem", Const(true)},
        {false, "Avatar/2/AvatarID", Const(2)},
        {false, "Avatar/2/NewItem", Const(false)},
        {false, "Avatar/2/HaveItem", Const(true)},
        {false, "Season/1/SeasonID", Const(1)},
        {false, "Season/1/Tier", Const(0)},
        {false, "Season/1/Tokens", Const(0)},
        {false, "Season/1/TokensToReceive", [](const Inputs& in) { return Json(in.tokensToReceive); }},
        {false, "Season/1/SeasonEndTime", [](const Inputs& in) { return Json(in.seasonEndTicks); }},
        {false, "Season/1/Premium", Const(false)},
        {false, "Season/1/SeasonRewards/0/Index", Const(0)},
        {false, "Season/1/SeasonRewards/0/FreeCollected", Const(false)},
        {false, "Season/1/SeasonRewards/0/PassCollected", Const(false)},
        {false, "GameLevels/1/LevelID", Const(1)},
        {false, "GameLevels/1/PuzzleAmount", Const(0)},
        {false, "GameLevels/1/Unlocked", Const(true)},
        {false, "GameLevels/1/IsNew", Const(false)},
        {false, "WorldLevels/1/LevelSelected", Const(1)},
        {false, "WorldLevels/1/LevelStatusEnum", Const(2)},
    };
    // Copies the entries, since an initializer list or a second vector cannot be merged in place;
    // tail is dropped on return.
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
}

// The table is built on the first call and is constant from then on. The language makes that first
// initialization happen once even if several threads arrive together.
const std::vector<Leaf>& Table() {
    static const std::vector<Leaf> table = MakeTable();
    return table;
}

}  // namespace

// With uid u1 and number 12345678, "User/Level" becomes Players/u1/User/Level and
// "PlayersID/{n}/NumberID" becomes PlayersID/12345678/NumberID. Neither input is checked here, so
// the caller must supply both: an empty uid would give paths that start with Players//.
platform::backend::UpdateMap NewPlayerTree::Build(const Inputs& inputs) {
    const std::string player = std::string(RecordWriter::kUsersRoot) + "/" + inputs.uid + "/";
    platform::backend::UpdateMap update;
    // One entry per leaf, so the exact size is known beforehand.
    update.reserve(Table().size());
    for (const auto& leaf : Table()) {
        std::string path = leaf.atRoot ? leaf.path : player + leaf.path;
        // The 3 is the length of "{n}". One replacement is enough, because a table path holds the
        // mark once at most, and only the two root paths hold it.
        if (auto at = path.find("{n}"); at != std::string::npos) path.replace(at, 3, inputs.number);
        // Entries are appended, not merged by key, so a path listed twice in the table would also
        // appear twice in the update.
        update.emplace_back(std::move(path), leaf.value(inputs));
    }
    return update;
}
