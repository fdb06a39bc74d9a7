#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/results/ResultsCatalogue.h"
#include "table/seats/SeatCatalogue.h"

namespace platform::engine {
class World;
}

// The match table's view of the hub's catalogue: name colours, avatars, characters and badges from
// the lookup services, the rank badge, the character-level road and the class pictures from the
// definition tables, and the account experience curve. A picture the catalogue names but the
// resources lack is drawn with the table's packaged art, as is everything while no catalogue
// holder is awake.
class TableSeatCatalogue : public Varnel::Games::ISeatCatalogue {
  public:
    explicit TableSeatCatalogue(platform::engine::World& world) : world_(world), fallback_(world) {}

    std::vector<platform::engine::Color> ColorFree(int nickColorId) const override;
    std::vector<platform::engine::Color> ColorPremium(int nickColorId) const override;
    std::shared_ptr<platform::render::Sprite> AvatarSprite(int avatarId) override;
    std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) override;
    std::shared_ptr<platform::render::Sprite> CharacterPicture(
        int characterId, int index, Varnel::Games::CharacterPictures list) override;
    std::optional<RankBadge> RankingBadge(int trophyPoints) const override;
    std::shared_ptr<platform::render::Sprite> BadgeSprite(int badge) override;
    std::string ReturnRoman(int subTier) const override;
    std::string CharacterName(int characterId) const override;

  private:
    platform::engine::World& world_;
    Varnel::Games::PlaceholderSeatCatalogue fallback_;
};

class TableResultsCatalogue : public Varnel::Games::IResultsCatalogue {
  public:
    explicit TableResultsCatalogue(platform::engine::World& world) : world_(world), fallback_(world) {}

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
    Varnel::Games::PlaceholderResultsCatalogue fallback_;
};

class TableCatalogue {
  public:
    // Sets both views for the match table of `world`.
    static void Install(platform::engine::World& world);
    // "#RRGGBB" as a colour; none for any other text.
    static std::optional<platform::engine::Color> ParseColour(const std::string& text);
};
