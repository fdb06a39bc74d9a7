#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// What the results slots look up in the catalogue: the character level table, pictures by skin,
// rank badges, class badges and name colours.
class IResultsCatalogue {
  public:
    static constexpr int kMaxLevel = 35;

    virtual ~IResultsCatalogue() = default;
    // Experience needed to reach `level` from the level below; 0 outside 1..35.
    virtual int RequiredPoints(int level) const = 0;
    // The class of a character level; 0 outside 1..35.
    virtual int ClassLevel(int level) const = 0;
    virtual std::shared_ptr<platform::render::Sprite> ClassSprite(int classLevel) = 0;
    // The character's picture of skin `skin` (counted from 1); a skin without a picture shows the
    // first one.
    virtual std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId, int skin) = 0;
    // [badge, sub-tier] of a player's trophy points; [0, 0] below the first band.
    virtual std::array<int, 2> RankBadge(int trophyPoints) const = 0;
    virtual std::shared_ptr<platform::render::Sprite> BadgeSprite(int badge) = 0;
    // The free gradient stops of a name colour; empty draws the name plain white.
    virtual std::vector<platform::engine::Color> ColorFree(int nickColorId) const = 0;

    // Account experience needed to pass from an account level to the next.
    virtual int NextLevelExp(int accountLevel) const = 0;

    // The roman numeral of a sub-tier 0..3 ("I" to "IV"); empty otherwise.
    static std::string ReturnRoman(int step);
};

// Until the catalogue is wired to the table: a steady level curve, the packaged badges, the
// seats' rank badges, pictures and name colours.
class PlaceholderResultsCatalogue : public IResultsCatalogue {
  public:
    explicit PlaceholderResultsCatalogue(platform::engine::World& world) : world_(world) {}
    int RequiredPoints(int level) const override;
    int ClassLevel(int level) const override;
    std::shared_ptr<platform::render::Sprite> ClassSprite(int classLevel) override;
    std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId, int skin) override;
    std::array<int, 2> RankBadge(int trophyPoints) const override;
    std::shared_ptr<platform::render::Sprite> BadgeSprite(int badge) override;
    std::vector<platform::engine::Color> ColorFree(int nickColorId) const override;
    int NextLevelExp(int accountLevel) const override;

  private:
    platform::engine::World& world_;
};

// The catalogue view the results of one world use (the placeholder until one is set).
class ResultsCatalogue {
  public:
    static IResultsCatalogue& Of(platform::engine::World& world);
    static void Set(platform::engine::World& world, std::shared_ptr<IResultsCatalogue> catalogue);

    std::shared_ptr<IResultsCatalogue> catalogue;
};

}  // namespace Varnel::Games
