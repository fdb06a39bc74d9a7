/*
 * Converts a profile to and from JSON and keeps the running client's own copy of it. One walk over
 * the fields by name serves writing, checked reading and the fill from preferences, so all three
 * use the same keys. The client's copy and the callback for its defaults sit in a slot of the
 * current world. Local() fills the copy once, so a callback set later has no effect until
 * ResetLocal().
 */
#include "match/net/UserData.h"

#include <nlohmann/json.hpp>

#include "match/net/JsonMembers.h"

#include "platform/engine/World.h"

namespace Varnel::Games {
namespace {
using Json = nlohmann::ordered_json;

// Per world, so several clients can run in one process.
struct LocalUserState {
    LocalUserState() = default;
    explicit LocalUserState(platform::engine::World&) {}
    std::function<UserData()> defaults;
    std::optional<UserData> record;
};

// Looks up the current world on every call, so the same line of code reaches a different record
// under another world. With no world current, one process-wide record is used.
LocalUserState& State() {
    static LocalUserState detached;
    auto* world = platform::engine::World::Current();
    return world ? world->Service<LocalUserState>() : detached;
}
std::function<UserData()>& LocalDefaults() { return State().defaults; }
std::optional<UserData>& LocalRecord() { return State().record; }

// Passes each name with a mutable reference, in the order the JSON is written. The && chain stops
// at the first false, so a callback that must see every field has to return true.
template <class F>
bool ForEachField(UserData& d, F&& fn) {
    return fn("AccountUid", d.AccountUid) && fn("FacebookID", d.FacebookID) && fn("AvatarID", d.AvatarID) &&
           fn("UserNickName", d.UserNickName) && fn("UserRole", d.UserRole) && fn("UserLevel", d.UserLevel) &&
           fn("PremiumTier", d.PremiumTier) && fn("TrophyPoints", d.TrophyPoints) &&
           fn("TruqueiroEquiped", d.TruqueiroEquiped) && fn("RadivurirIkin", d.RadivurirIkin) &&
           fn("TruqueiroLevel", d.TruqueiroLevel) && fn("TruqueiroExperience", d.TruqueiroExperience) &&
           fn("TruqueiroGolden", d.TruqueiroGolden) && fn("NickColorID", d.NickColorID) && fn("IsBot", d.IsBot);
}
}  // namespace

UserData::UserData(std::string accountUid, std::string facebookId, std::int32_t avatarId, std::string nickName,
                   std::int32_t role, std::int32_t level, std::int32_t premiumTier, std::int32_t trophyPoints,
                   std::int32_t truqueiroEquiped, std::int32_t radivurirIkin, std::int32_t truqueiroLevel,
                   std::int32_t truqueiroExperience, std::int32_t truqueiroGolden, std::int32_t nickColorId,
                   bool isBot)
    : AccountUid(std::move(accountUid)),
      FacebookID(std::move(facebookId)),
      AvatarID(avatarId),
      UserNickName(std::move(nickName)),
      UserRole(role),
      UserLevel(level),
      PremiumTier(premiumTier),
      TrophyPoints(trophyPoints),
      TruqueiroEquiped(truqueiroEquiped),
      RadivurirIkin(radivurirIkin),
      TruqueiroLevel(truqueiroLevel),
      TruqueiroExperience(truqueiroExperience),
      TruqueiroGolden(truqueiroGolden),
      NickColorID(nickColorId),
      IsBot(isBot) {}

std::string UserData::ToJson() const {
    Json out = Json::object();
    // The walk needs mutable references, which a const method can't give from its own fields.
    UserData copy = *this;
    ForEachField(copy, [&](const char* name, auto& value) {
        out[name] = value;
        return true;
    });
    return out.dump();
}

DecodeResult<UserData> UserData::FromJson(const std::string& text) {
    // The false turns parse exceptions off; bad text comes back as a discarded value instead.
    auto doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return DecodeResult<UserData>::Fail("UserData: not a JSON object");
    UserData out;
    std::string bad;
    bool ok = ForEachField(out, [&](const char* name, auto& value) {
        if (ReadMember(doc, name, value)) return true;
        bad = name;
        return false;
    });
    if (!ok) return DecodeResult<UserData>::Fail("UserData: member " + bad + " has the wrong type");
    return DecodeResult<UserData>::Ok(std::move(out));
}

void UserData::SetLocalDefaults(std::function<UserData()> defaults) { LocalDefaults() = std::move(defaults); }

// Destroys the stored record, so references taken earlier from Local() must not be used
// afterwards.
void UserData::ResetLocal() { LocalRecord().reset(); }

UserData& UserData::Local() {
    auto& local = LocalRecord();
    if (local) return *local;
    // The callback must not call Local(): the record is still empty here, so it would recurse
    // without end.
    UserData defaults = LocalDefaults() ? LocalDefaults()() : UserData();
    auto* world = platform::engine::World::Current();
    if (!world) {
        local = defaults;
        return *local;
    }
    auto& prefs = world->prefs();
    UserData d = defaults;
    ForEachField(d, [&](const char* name, auto& value) {
        using T = std::decay_t<decltype(value)>;
        // The current value is passed as the fallback: a default level of 4 with 9 stored becomes
        // 9. A bool matches neither branch, so IsBot is not read from preferences.
        if constexpr (std::is_same_v<T, std::string>) {
            value = prefs.GetString(name, value);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            value = prefs.GetInt(name, value);
        }
        return true;
    });
    d.IsBot = false;
    local = d;
    return *local;
}

const UserData& UserData::Bot() {
    static const UserData bot("", "", 100, "Dirozezed", 0, 0, 0, 0, 100, 1, 0, 0, 0, 0, true);
    return bot;
}

}  // namespace Varnel::Games
