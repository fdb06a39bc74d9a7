#include "table/seats/SeatCatalogue.h"

#include <string>

#include "platform/engine/World.h"
#include "table/seats/SeatArt.h"

namespace Varnel::Games {

std::vector<platform::engine::Color> PlaceholderSeatCatalogue::ColorFree(int) const {
    return {};
}

std::shared_ptr<platform::render::Sprite> PlaceholderSeatCatalogue::AvatarSprite(int avatarId) {
    if (avatarId >= 0)
        if (auto sprite = SeatArt::Load(world_, "Avatars/avatar-" + std::to_string(avatarId))) return sprite;
    return SeatArt::Load(world_, "Avatars/avatar-0");
}

std::shared_ptr<platform::render::Sprite> PlaceholderSeatCatalogue::CharacterSprite(int characterId) {
    if (characterId < 0) return nullptr;
    return SeatArt::Load(world_, "Players/Player_" + std::to_string(characterId) + "/Head_1/Front_Head");
}

SeatCatalogue::SeatCatalogue(platform::engine::World& world)
    : catalogue_(std::make_shared<PlaceholderSeatCatalogue>(world)) {}

ISeatCatalogue& SeatCatalogue::Of(platform::engine::World& world) {
    return *world.Service<SeatCatalogue>().catalogue_;
}

void SeatCatalogue::Set(platform::engine::World& world, std::shared_ptr<ISeatCatalogue> catalogue) {
    auto& holder = world.Service<SeatCatalogue>();
    holder.catalogue_ = catalogue ? std::move(catalogue) : std::make_shared<PlaceholderSeatCatalogue>(world);
}

}  // namespace Varnel::Games
