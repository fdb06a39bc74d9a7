#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// Which of a character's picture lists a seat shows: the menu's (its catalogue record's avatar
// pictures) or the match's (its sprites).
enum class CharacterPictures : std::uint8_t { Match, Menu };

// What the seats look up in the catalogue: the free gradient of a name colour, the avatar
// pictures, a character's picture and the rank badges.
class ISeatCatalogue {
  public:
    virtual ~ISeatCatalogue() = default;
    // The free gradient stops of a name colour; empty draws the name plain white.
    virtual std::vector<platform::engine::Color> ColorFree(int nickColorId) const = 0;
    // The gradient a premium player's name colour shows; the free one until the catalogue is wired.
    virtual std::vector<platform::engine::Color> ColorPremium(int nickColorId) const {
        return ColorFree(nickColorId);
    }
    virtual std::shared_ptr<platform::render::Sprite> AvatarSprite(int avatarId) = 0;
    // The first picture of the character's catalogue record.
    virtual std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) = 0;
    // The picture at `index` of one of the character's lists; an index outside the list shows its
    // first picture. Until the catalogue is wired: the character's one picture.
    virtual std::shared_ptr<platform::render::Sprite> CharacterPicture(int characterId, int index,
                                                                       CharacterPictures list) {
        (void)index;
        (void)list;
        return CharacterSprite(characterId);
    }

    // A rank badge and its sub-tier (0..3).
    struct RankBadge {
        int badge = 0;
        int subTier = 0;
        bool operator==(const RankBadge&) const = default;
    };
    // The rank badge of a trophy count (badge 0 below the first band); none when a lookup fails.
    // Until the ranking table is wired: a band per 100 points from 100 on, four bands a badge.
    virtual std::optional<RankBadge> RankingBadge(int trophyPoints) const;
    // The badge's picture; none when the catalogue has none.
    virtual std::shared_ptr<platform::render::Sprite> BadgeSprite(int badge) = 0;
    // "I" to "IV" for sub-tiers 0..3, empty otherwise.
    virtual std::string ReturnRoman(int subTier) const;
    // The first name of the character's catalogue record; "Truqueiro <id>" until the catalogue is
    // wired to the table.
    virtual std::string CharacterName(int characterId) const;
};

// Until the catalogue is wired to the table: white names, the packaged avatar pictures
// ("Avatars/avatar-<id>", avatar 0 for an id without one), the character's front head and the
// packaged badges.
class PlaceholderSeatCatalogue : public ISeatCatalogue {
  public:
    explicit PlaceholderSeatCatalogue(platform::engine::World& world) : world_(world) {}
    std::vector<platform::engine::Color> ColorFree(int nickColorId) const override;
    std::shared_ptr<platform::render::Sprite> AvatarSprite(int avatarId) override;
    std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) override;
    // "Badges/badge-<n>".
    std::shared_ptr<platform::render::Sprite> BadgeSprite(int badge) override;

  private:
    platform::engine::World& world_;
};

// The catalogue view the seats of one world use (the placeholder until one is set).
class SeatCatalogue {
  public:
    explicit SeatCatalogue(platform::engine::World& world);
    static ISeatCatalogue& Of(platform::engine::World& world);
    static void Set(platform::engine::World& world, std::shared_ptr<ISeatCatalogue> catalogue);

  private:
    std::shared_ptr<ISeatCatalogue> catalogue_;
};

}  // namespace Varnel::Games
