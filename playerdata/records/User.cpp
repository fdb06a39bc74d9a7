/*
 * Holds the player's main record and routes its changes to storage, analytics and popups. The
 * setters change memory and then send if the gate is open; SetAchievement differs by checking the
 * gate before it adds progress. Achievements live in a deque searched by id, and their writes go
 * through this record's link. FromJson builds an unattached record, so Attach must run to link it
 * and its sub-records to a writer.
 */
#include "playerdata/records/User.h"

#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

// Several members share their type's name, so the leading :: picks the type. The initialisers
// follow the member order of the class, which differs from the parameter order.
User::User(std::string accountUid, std::string numberId, std::string nickName, std::int32_t nickColorId,
           std::int32_t premiumTier, std::int64_t dataRegistration, std::int32_t level,
           std::int32_t experience, AvatarImages avatarId, ::TrophyRoadData trophyRoad,
           std::deque<::AchievementsData> achievements, ::PreferencesData preferences,
           ::OnlineStats onlineStats, ::MainConfig mainConfig)
    : AccountUid(std::move(accountUid)),
      NumberID(std::move(numberId)),
      NickName(std::move(nickName)),
      NickColorID(nickColorId),
      PremiumTier(premiumTier),
      DataRegistration(dataRegistration),
      Level(level),
      Experience(experience),
      AvatarID(avatarId),
      TrophyRoadData(std::move(trophyRoad)),
      PreferencesData(std::move(preferences)),
      OnlineStats(std::move(onlineStats)),
      AchievementsData(std::move(achievements)),
      MainConfig(std::move(mainConfig)) {}

void User::Attach(const RecordWriter* writer) {
    // The achievement entries are not attached here, because User itself sends their fields.
    link_.Attach(writer);
    TrophyRoadData.Attach(writer);
    PreferencesData.Attach(writer);
    OnlineStats.Attach(writer);
    MainConfig.Attach(writer);
}

void User::SetNickName(const std::string& value) {
    // Cutting comes first, so memory, the fallback preference and the stored field all get the
    // same text.
    NickName = CutUtf8(value, kMaxNickName);
    if (!link_.CanWrite()) {
        if (link_.KeepsFallbacks()) link_.writer()->KeepPref("AuxNickName", NickName);
        return;
    }
    link_.Send("User/Nickname saved.", {{"User/NickName", NickName}});
}

void User::SetNickNameColor(std::int32_t value) {
    NickColorID = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/NickColorID saved.", {{"User/NickColorID", NickColorID}});
}

void User::SetLevel(std::int32_t value) {
    Level = value;
    if (!link_.CanWrite()) return;
    // The callback holds its own copy of the analytics handle and does not refer to this record,
    // which may be gone by the time the update completes.
    auto analytics = link_.writer()->services().analytics;
    link_.Send("User/Level saved.", {{"User/Level", Level}}, [analytics] {
        if (analytics) analytics->SetAnalyticsLevelUp();
    });
}

void User::SetExperience(std::int32_t value) {
    Experience = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/Experience saved.", {{"User/Experience", Experience}});
}

void User::SetAvatarID(AvatarImages value) {
    AvatarID = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/AvatarID saved.", {{"User/AvatarID", EnumToInt(AvatarID)}});
}

::AchievementsData& User::GetAchievement(::AchievementsEnum id) {
    for (auto& entry : AchievementsData)
        if (entry.AchievementsEnum == id) return entry;
    // A new entry starts with zero progress and tiers. The deque keeps references to older entries
    // valid when it grows at the end.
    return AchievementsData.emplace_back(id, 0, 0, 0);
}

void User::SetAchievement(::AchievementsEnum id, std::int32_t points) {
    // The entry is fetched before the gate check, so a call with the gate closed can still leave a
    // blank entry in memory.
    auto& entry = GetAchievement(id);
    auto* writer = link_.writer();
    const AchievementDefinition def = writer && writer->services().catalogue
                                          ? writer->services().catalogue->GetAchievement(EnumToInt(id))
                                          : AchievementDefinition{};
    if (!link_.CanWrite()) return;

    entry.TotalReached = SaturatingAdd(entry.TotalReached, points);
    std::int32_t passed = 0;
    // Counts the thresholds reached and stops at the first one above the total, so ToUnlock must
    // be in ascending order. With {10, 50, 100} a total of 60 passes 2, and exactly 100 passes 3.
    for (int threshold : def.ToUnlock) {
        if (threshold > entry.TotalReached) break;
        ++passed;
    }
    const std::int32_t newTiers = passed - entry.CurrentlyTier;
    // A tier is never lowered here: if the stored one is already at or above the count, it stays
    // and no popup is sent.
    if (newTiers > 0) {
        // The old tier is kept because it picks the picture: going from tier 0 to 2 shows picture
        // 0, and from 2 to 3 shows picture 2. One popup covers all tiers passed in the call.
        const std::int32_t old = entry.CurrentlyTier;
        entry.CurrentlyTier = passed;
        PopupData popup{std::nullopt, def.Name, 1.0f};
        // Without pictures the icon stays empty, and the guard also keeps back() from being called
        // on an empty list.
        if (!def.Image.empty()) {
            // A stored tier may be anything; it only ever picks an existing picture.
            size_t index = old < 0 ? 0 : static_cast<size_t>(old);
            popup.icon = index < def.Image.size() ? def.Image[index] : def.Image.back();
        }
        if (writer->services().popup) writer->services().popup->SendPopup(popup);
    }
    const std::string base = "User/AchievementsData/" + EnumKey(id) + "/";
    link_.Send("User/SetUserAchievements saved.",
               {{base + "AchievementsEnum", EnumToInt(entry.AchievementsEnum)},
                {base + "TotalReached", entry.TotalReached},
                {base + "CurrentlyTier", entry.CurrentlyTier},
                {base + "CollectedTier", entry.CollectedTier}});
}

void User::SetAchievementCurrentlyTier(::AchievementsEnum id) {
    auto& entry = GetAchievement(id);
    // Moves CollectedTier, not CurrentlyTier, up by one. Unlike SetAchievement it also counts in
    // memory while the gate is closed.
    entry.CollectedTier = SaturatingAdd(entry.CollectedTier, 1);
    if (!link_.CanWrite()) return;
    link_.Send("User/SetAchievementCurrentlyTier saved.",
               {{"User/AchievementsData/" + EnumKey(id) + "/CollectedTier", entry.CollectedTier}});
}

Json User::ToJson() const {
    Json achievements = Json::object();
    for (auto& entry : AchievementsData) {
        auto key = EnumKey(entry.AchievementsEnum);
        // The first entry of a repeated id is kept, the same one GetAchievement returns.
        if (!achievements.contains(key)) achievements[key] = entry.ToJson();
    }
    Json out = {{"AccountUid", AccountUid},
                {"NumberID", NumberID},
                {"NickName", NickName},
                {"NickColorID", NickColorID},
                {"PremiumTier", PremiumTier},
                {"DataRegistration", DataRegistration},
                {"Level", Level},
                {"Experience", Experience},
                {"AvatarID", EnumToInt(AvatarID)},
                {"TrophyRoadData", TrophyRoadData.ToJson()},
                {"PreferencesData", PreferencesData.ToJson()},
                {"OnlineStats", OnlineStats.ToJson()},
                {"MainConfig", MainConfig.ToJson()}};
    if (!achievements.empty()) out["AchievementsData"] = std::move(achievements);
    return out;
}

User User::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    std::deque<::AchievementsData> achievements;
    r.Children("AchievementsData", [&](const std::string&, const Json& child) {
        achievements.push_back(AchievementsData::FromJson(child, damaged));
    });
    // The values are matched to the constructor by position, so the achievements must stay between
    // the trophy road and the preferences. Each sub-record reports into the same damaged flag.
    return {r.Text("AccountUid"),
            r.Text("NumberID"),
            r.Text("NickName", kMaxNickName),
            r.Int("NickColorID"),
            r.Int("PremiumTier"),
            r.Time("DataRegistration"),
            r.Int("Level"),
            r.Int("Experience"),
            r.Enum<AvatarImages>("AvatarID"),
            TrophyRoadData::FromJson(r.Object("TrophyRoadData"), damaged),
            std::move(achievements),
            PreferencesData::FromJson(r.Object("PreferencesData"), damaged),
            OnlineStats::FromJson(r.Object("OnlineStats"), damaged),
            MainConfig::FromJson(r.Object("MainConfig"), damaged)};
}
