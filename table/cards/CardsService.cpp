/*
 * Builds a sprite path from the deck equipped in the local player's records and hands it to the
 * base class to load. The deck is read again on each load, so a change of deck shows in the next
 * sprite asked for, while sprites already handed out stay as they are.
 */
#include "table/cards/CardsService.h"

#include <fmt/format.h>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

namespace {
// The records of the hub of `world`: the equipped decks are the local player's of that client.
const IPlayerRecords* RecordsOf(platform::engine::World* world) {
    if (!world) return nullptr;
    // Get takes no world, so the stored world is made current for the lookup; the scope ends on
    // return.
    platform::engine::World::Scope scope(*world);
    return VNTools::Get<IPlayerRecords>();
}
}  // namespace

CardsService::CardsService()
    : ResourceService<platform::render::Sprite>(kBaseFolder), _world(platform::engine::World::Current()) {}

std::string CardsService::FrontPath(int front, CardNumber number, CardSuit suit) {
    // The enum values go into the path: front 1, number 8 and suit 3 give "Front/1/8-3".
    // Renumbering either enum would need the files renamed.
    return fmt::format("Front/{0}/{1}-{2}", front, platform::engine::EnumToInt(number),
                       platform::engine::EnumToInt(suit));
}

std::string CardsService::VersePath(int back) {
    return fmt::format("Verse/verse-{0}", back);
}

int CardsService::EquippedFront() const {
    auto* records = RecordsOf(_world);
    return records ? records->FrontDeckEquiped() : 0;
}

int CardsService::EquippedVerse() const {
    auto* records = RecordsOf(_world);
    return records ? records->VerseDeckEquiped() : 0;
}

std::shared_ptr<platform::render::Sprite> CardsService::LoadFront(int /*frontId*/, CardNumber number,
                                                                  CardSuit suit) {
    return Load(FrontPath(EquippedFront(), number, suit));
}

std::shared_ptr<platform::render::Sprite> CardsService::LoadVerse(int /*backId*/) {
    return Load(VersePath(EquippedVerse()));
}

}  // namespace Varnel::Games
