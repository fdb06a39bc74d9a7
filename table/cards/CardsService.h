#pragma once
#include <memory>
#include <string>

#include "framework/hub/ResourceService.h"
#include "match/rules/MatchEnums.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// Card faces and backs from the folder "Decks", always in the local player's equipped decks (the
// deck arguments are not used: every client draws every card in its own player's decks). Each path
// is loaded once, a miss included.
class CardsService : public ResourceService<platform::render::Sprite> {
  public:
    static constexpr const char* kBaseFolder = "Decks";

    // Made while its client's world is current: the resources and the equipped decks are that world's.
    CardsService();

    std::shared_ptr<platform::render::Sprite> LoadFront(int frontId, CardNumber number, CardSuit suit);
    std::shared_ptr<platform::render::Sprite> LoadVerse(int backId);

    // "Front/{front}/{number}-{suit}" and "Verse/verse-{back}" under the base folder.
    static std::string FrontPath(int front, CardNumber number, CardSuit suit);
    static std::string VersePath(int back);
    // The local player's equipped decks (deck 0 without records).
    int EquippedFront() const;
    int EquippedVerse() const;

  private:
    platform::engine::World* _world;
};

}  // namespace Varnel::Games
