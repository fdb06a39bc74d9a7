#pragma once
// Test helpers of the card tests: a client world with a hub whose records equip given decks, and
// deck files of sizes that tell the decks apart.
#include <filesystem>
#include <memory>
#include <string>

#include "framework/hub/HubService.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/assets/Resources.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"
#include "table/cards/CardPool.h"
#include "table/cards/CustomizationServices.h"

namespace Varnel::Games::cardstest {

class EquippedDecks : public HubService<IPlayerRecords> {
  public:
    int front = 0;
    int verse = 0;
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
    std::int32_t FrontDeckEquiped() const override { return front; }
    std::int32_t VerseDeckEquiped() const override { return verse; }
};

// Face deck d is drawn 10 * (d + 1) pixels wide, back deck d 12 * (d + 1): a sprite's width
// tells which file it came from.
inline int FaceWidth(int deck) {
    return 10 * (deck + 1);
}
inline int BackWidth(int deck) {
    return 12 * (deck + 1);
}

inline void WritePng(const std::filesystem::path& file, int width) {
    std::filesystem::create_directories(file.parent_path());
    platform::render::Texture::Create(width, width * 3 / 2)->SavePng(file);
}

// Faces of the ace of clubs and the four of diamonds and one back, for decks 0 to 2, beside the
// build's card clips.
inline std::filesystem::path WriteDecks(const std::filesystem::path& root) {
    std::filesystem::copy(
        platform::assets::Resources::DefaultRoot() / "Cards", root / "Cards",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    for (int deck = 0; deck <= 2; ++deck) {
        std::string front = "Decks/Front/" + std::to_string(deck) + "/";
        WritePng(root / (front + "8-3.png"), FaceWidth(deck));
        WritePng(root / (front + "1-0.png"), FaceWidth(deck));
        WritePng(root / ("Decks/Verse/verse-" + std::to_string(deck) + ".png"), BackWidth(deck));
    }
    return root;
}

// A folder for one test's files; the test removes it.
struct TempFolder {
    std::filesystem::path dir = platform::engine::testing::TestWorld::MakeTempDir();
};

// One client: a world with its hub, its records, its card looks and a pool. Clips come from the
// build's clip data unless the deck root is set first.
struct CardsClient {
    explicit CardsClient(int front = 0, int verse = 0, const std::filesystem::path& decksRoot = {}) {
        platform::engine::World::Scope scope(world);
        if (!decksRoot.empty()) platform::assets::Resources::Of(world).setRoot(decksRoot);
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        records = hub->AddComponent<EquippedDecks>();
        records->front = front;
        records->verse = verse;
        looks = std::make_unique<CustomizationServices>();
        looks->UpdateData();
        auto* poolObject = world.CreateGameObject("CardPool");
        pool = poolObject->AddComponent<CardPool>();
        pool->SetService(looks.get());
    }
    platform::engine::testing::TestWorld world;
    EquippedDecks* records = nullptr;
    std::unique_ptr<CustomizationServices> looks;
    CardPool* pool = nullptr;
};

}  // namespace Varnel::Games::cardstest
