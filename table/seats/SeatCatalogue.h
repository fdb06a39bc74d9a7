#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// What a seat's balloon and plate look up in the catalogue: the free gradient of a name colour,
// the avatar pictures and a character's picture.
class ISeatCatalogue {
  public:
    virtual ~ISeatCatalogue() = default;
    // The free gradient stops of a name colour; empty draws the name plain white.
    virtual std::vector<platform::engine::Color> ColorFree(int nickColorId) const = 0;
    virtual std::shared_ptr<platform::render::Sprite> AvatarSprite(int avatarId) = 0;
    // The first picture of the character's catalogue record.
    virtual std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) = 0;
};

// Until the catalogue is wired to the table: white names, the packaged avatar pictures
// ("Avatars/avatar-<id>", avatar 0 for an id without one) and the character's front head.
class PlaceholderSeatCatalogue : public ISeatCatalogue {
  public:
    explicit PlaceholderSeatCatalogue(platform::engine::World& world) : world_(world) {}
    std::vector<platform::engine::Color> ColorFree(int nickColorId) const override;
    std::shared_ptr<platform::render::Sprite> AvatarSprite(int avatarId) override;
    std::shared_ptr<platform::render::Sprite> CharacterSprite(int characterId) override;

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
