#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "match/rules/DecodeResult.h"

namespace Varnel::Games {

// A player's public profile, published as the JSON player property "UserData".
struct UserData {
    std::string AccountUid;
    std::string FacebookID;
    std::int32_t AvatarID = 0;
    std::string UserNickName;
    std::int32_t UserRole = 0;
    std::int32_t UserLevel = 0;
    std::int32_t PremiumTier = 0;
    std::int32_t TrophyPoints = 0;
    std::int32_t TruqueiroEquiped = 0;
    std::int32_t RadivurirIkin = 0;
    std::int32_t TruqueiroLevel = 0;
    std::int32_t TruqueiroExperience = 0;
    std::int32_t TruqueiroGolden = 0;
    std::int32_t NickColorID = 0;
    bool IsBot = false;

    UserData() = default;
    UserData(std::string accountUid, std::string facebookId, std::int32_t avatarId, std::string nickName,
             std::int32_t role, std::int32_t level, std::int32_t premiumTier, std::int32_t trophyPoints,
             std::int32_t truqueiroEquiped, std::int32_t radivurirIkin, std::int32_t truqueiroLevel,
             std::int32_t truqueiroExperience, std::int32_t truqueiroGolden, std::int32_t nickColorId, bool isBot);

    bool operator==(const UserData&) const = default;

    std::string ToJson() const;
    // Members absent from the text keep their defaults; a member of the wrong type or text that is
    // not a JSON object is an error.
    static DecodeResult<UserData> FromJson(const std::string& text);

    // This client's record: filled on first use from the local preferences named after the fields,
    // each falling back to the signed-in player's records (see SetLocalDefaults).
    static UserData& Local();
    // Where the player's records give the defaults of Local(); the player-data layer sets it.
    static void SetLocalDefaults(std::function<UserData()> defaults);
    // Forgets Local() so that the next use fills it again (a new sign-in, tests).
    static void ResetLocal();
    // The plain bot.
    static const UserData& Bot();
};

}  // namespace Varnel::Games
