#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// One seat's entry of the match's experience tally.
struct GamePlayerPoints {
    std::int32_t truqueiroEnum = 0;
    std::string accountUid;
    std::string facebookID;
    std::int32_t avatarImages = 0;
    std::string nickName;
    std::int32_t trophyPoints = 0;
    std::int32_t truqueiroLevel = 0;
    std::int32_t truqueiroExperience = 0;
    GameTeam team = GameTeam::NONE;
    // The character experience earned in this match.
    std::int32_t tokens = 0;
    std::int32_t nickColorID = 0;
    bool isBot = false;
    std::int32_t radivurirIkin = 0;
    // The seat index the entry belongs to. Credits and the local entry go by seat, never by account
    // id: bots share an empty id, and so does a local player who is not signed in.
    int seatIndex = -1;

    GamePlayerPoints() = default;
    GamePlayerPoints(std::int32_t truqueiroEnum, std::string accountUid, std::string facebookID,
                     std::int32_t avatarImages, std::string nickName, std::int32_t trophyPoints,
                     std::int32_t truqueiroLevel, std::int32_t truqueiroExperience, GameTeam team,
                     std::int32_t tokens, std::int32_t nickColorID, bool isBot, std::int32_t radivurirIkin)
        : truqueiroEnum(truqueiroEnum),
          accountUid(std::move(accountUid)),
          facebookID(std::move(facebookID)),
          avatarImages(avatarImages),
          nickName(std::move(nickName)),
          trophyPoints(trophyPoints),
          truqueiroLevel(truqueiroLevel),
          truqueiroExperience(truqueiroExperience),
          team(team),
          tokens(tokens),
          nickColorID(nickColorID),
          isBot(isBot),
          radivurirIkin(radivurirIkin) {}
};

}  // namespace Varnel::Games
