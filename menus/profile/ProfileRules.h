#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "playerdata/records/User.h"

struct Catalogue;

// The profile screen's figures, apart from the screen so they can be checked alone.
namespace ProfileRules {

inline constexpr const char* kTitle = "PERFIL";
inline constexpr const char* kHours = "Horas";
inline constexpr const char* kMinutes = "Minutos";
inline constexpr const char* kJustCreated = "Conta criada agora.";
inline constexpr const char* kAttention = "Atenção";
inline constexpr const char* kLoadError = "Erro ao carregar jogador";
inline constexpr const char* kNotFound = "Erro ao buscar esse jogador";
inline constexpr const char* kThisIsYou = "Esse é você.";
inline constexpr const char* kFramesTitle = "QUADROS";
inline constexpr const char* kColoursTitle = "Cor do apelido";
inline constexpr const char* kBadgesTitle = "Medalhas";
inline constexpr int kSocialAvatar = 9999;
inline constexpr int kColourCount = 12;
inline constexpr int kListedBadges = 9;

// Time played: whole hours when at least one, else minutes, else the new-account line.
std::string GetNiceTime(std::int64_t secondsPlayed);

struct Stats {
    int trophies = 0, friendly = 0, streak = 0, solo = 0, duo = 0, played = 0;
    bool operator==(const Stats&) const = default;
};
Stats StatsOf(User& user);

// The rank badge of a trophy count: [badge group, roman step, name]; group 0 hides the step.
struct Badge {
    int group = 0;
    std::string roman;
    std::string name;
    bool operator==(const Badge&) const = default;
};
Badge BadgeOf(int trophyPoints, const Catalogue* catalogue);

// A record read from another player's node, made safe to show: unknown avatar, colour and tier
// ids fall back to the catalogue's placeholders (the screen shows every nick escaped and cut).
void Sanitise(User& user, const Catalogue* catalogue);

// An account id that names one node: no path separators or the database's reserved signs.
bool IsAccountId(const std::string& uid);

// The avatars the picker lists, in catalogue order: neither none nor the social picture, and
// only those available.
std::vector<int> ListedAvatars(const Catalogue& catalogue);

}  // namespace ProfileRules
