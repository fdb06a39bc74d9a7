#pragma once
#include <optional>
#include <string>

#include "match/net/UserData.h"
#include "platform/rooms/Player.h"

namespace Varnel::Games {

// Player properties as JSON text, and the published profile "UserData".
class NetPlayerExtensions {
public:
    static constexpr const char* kUserData = "UserData";

    static bool SetProp(platform::rooms::Player& player, const std::string& key, const std::string& json);
    // The property's text, or none when absent or not text.
    static std::optional<std::string> GetProp(const platform::rooms::Player& player, const std::string& key);
    static bool SetPlayerData(platform::rooms::Player& player, const UserData& data);
    // The player's profile, or none (logged) when absent or unreadable: peer data never crashes.
    static std::optional<UserData> GetPlayerData(const platform::rooms::Player& player);
};

}  // namespace Varnel::Games
