/*
 * Keeps text values in a room player's custom properties, the profile being one of them. A profile
 * is written by turning it into JSON and passing it to the generic setter; it is read by fetching
 * the text and then parsing it. Both getters report failure as nullopt, but only the profile
 * reader logs.
 */
#include "match/net/NetPlayerExtensions.h"

#include "platform/engine/Log.h"

namespace Varnel::Games {

bool NetPlayerExtensions::SetProp(platform::rooms::Player& player, const std::string& key, const std::string& json) {
    return player.SetCustomProperties({{key, platform::rooms::Value(json)}});
}

std::optional<std::string> NetPlayerExtensions::GetProp(const platform::rooms::Player& player, const std::string& key) {
    auto it = player.customProperties().find(key);
    if (it == player.customProperties().end()) return std::nullopt;
    auto* text = it->second.get<std::string>();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

bool NetPlayerExtensions::SetPlayerData(platform::rooms::Player& player, const UserData& data) {
    return SetProp(player, kUserData, data.ToJson());
}

std::optional<UserData> NetPlayerExtensions::GetPlayerData(const platform::rooms::Player& player) {
    auto text = GetProp(player, kUserData);
    // GetProp gives nullopt both for a missing key and for a non-text value, hence one warning for
    // both.
    if (!text) {
        platform::engine::Log::Warning("player {} has no readable \"UserData\"", player.actorNumber());
        return std::nullopt;
    }
    auto data = UserData::FromJson(*text);
    if (!data) {
        platform::engine::Log::Warning("player {}: {}", player.actorNumber(), data.error());
        return std::nullopt;
    }
    return *data;
}

}  // namespace Varnel::Games
