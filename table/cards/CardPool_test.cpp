#include "table/cards/CardPool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "table/cards/CardsTestWorld.h"

namespace {
using namespace Varnel::Games;
using cardstest::BackWidth;
using cardstest::CardsClient;
using cardstest::FaceWidth;

const CardData kAceOfClubs{CardNumber::AS, CardSuit::CUBS};

float Width(const std::shared_ptr<platform::render::Sprite>& sprite) {
    return sprite ? sprite->rect().width : -1;
}

class CardPoolTest : public ::testing::Test {
  protected:
    ~CardPoolTest() override {
        std::error_code ec;
        std::filesystem::remove_all(root.dir, ec);
    }
    cardstest::TempFolder root;
};

// The paths of the card files come from the local player's decks, whatever deck is asked for.
TEST(CardsServicePaths, FacesAndBacksFollowTheEquippedDecks) {
    struct Case {
        int front;
        CardData card;
        std::string path;
    };
    const Case cases[] = {
        {1, kAceOfClubs, "Front/1/8-3"},
        {0, {CardNumber::FOUR, CardSuit::DIAMONDS}, "Front/0/1-0"},
        {12, {CardNumber::THREE, CardSuit::HEARTS}, "Front/12/10-2"},
        {3, CardData::Null, "Front/3/-1--1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(
            platform::assets::JoinResourcePath(
                CardsService::kBaseFolder, CardsService::FrontPath(c.front, c.card.NumberId, c.card.SuitId)),
            "Decks/" + c.path);
        CardsClient client(c.front, 4);
        platform::engine::World::Scope scope(client.world);
        auto& cards = client.looks->Cards();
        EXPECT_EQ(cards.BaseFolder(), "Decks");
        cards.LoadFront(c.front + 7, c.card.NumberId, c.card.SuitId);
        EXPECT_TRUE(cards.loader().IsCached(c.path));
        EXPECT_TRUE(cards.loader().IsCached("Verse/verse-4"));
        EXPECT_EQ(cards.loader().folder(), "Decks");
    }
    EXPECT_EQ(CardsService::VersePath(2), "Verse/verse-2");
}

// A stored deck id without art, and a card no deck has, draw with deck 0's files or the back.
TEST_F(CardPoolTest, DecksAndCardsWithoutFilesFallBack) {
    CardsClient client(999, -3, cardstest::WriteDecks(root.dir));
    platform::engine::World::Scope scope(client.world);
    EXPECT_EQ(Width(client.looks->DeckSprite()), BackWidth(0));
    EXPECT_EQ(Width(client.looks->LoadCard(1, CardNumber::AS, CardSuit::CUBS)), FaceWidth(0));
    auto* odd = client.pool->Spawn({static_cast<CardNumber>(77), static_cast<CardSuit>(-9)});
    EXPECT_EQ(odd->Front(), nullptr);
    odd->SetContentVisible(true);
    EXPECT_EQ(odd->Renderer()->sprite, odd->Back());
}

TEST_F(CardPoolTest, NoRecordsMeansDeckZero) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    platform::assets::Resources::Of(world).setRoot(cardstest::WriteDecks(root.dir));
    CustomizationServices looks;
    looks.UpdateData();
    EXPECT_EQ(Width(looks.DeckSprite()), BackWidth(0));
    EXPECT_EQ(Width(looks.LoadCard(2, CardNumber::AS, CardSuit::CUBS)), FaceWidth(0));
}

// The covered card of a rebuilt table has no face file: it gets no face and shows its back even
// when asked to show its face.
TEST_F(CardPoolTest, ACoveredCardIsDrawnByItsBackOnly) {
    CardsClient client(1, 1, cardstest::WriteDecks(root.dir));
    platform::engine::World::Scope scope(client.world);
    auto* card = client.pool->Spawn(CardData::Null);
    EXPECT_TRUE(client.looks->Cards().loader().IsCached("Front/1/-1--1"));
    EXPECT_EQ(card->Front(), nullptr);
    card->SetContentVisible(true);
    EXPECT_EQ(card->Renderer()->sprite, card->Back());
    EXPECT_EQ(Width(card->Renderer()->sprite), BackWidth(1));
}

// A 2v2 hand hands out twelve dealt cards and the turned card; hands after the first make nothing.
TEST_F(CardPoolTest, HandsAfterTheFirstCreateNoCardObject) {
    CardsClient client;
    platform::engine::World::Scope scope(client.world);
    std::set<TableCard*> seen;
    for (int hand = 0; hand < 5; ++hand) {
        SCOPED_TRACE(hand);
        for (int i = 0; i < 13; ++i) seen.insert(client.pool->Spawn(kAceOfClubs));
        // A played card or two go back on their own during the hand.
        client.pool->Dispose(client.pool->ActiveCards()[3].Get());
        client.pool->Spawn(kAceOfClubs);
        EXPECT_EQ(client.pool->ActiveCards().size(), 13u);
        client.pool->DisposeAll();
        EXPECT_TRUE(client.pool->ActiveCards().empty());
        EXPECT_EQ(client.pool->PooledCards().size(), 13u);
        EXPECT_EQ(client.pool->CreatedCount(), 13);
    }
    EXPECT_EQ(seen.size(), 13u);
}

TEST_F(CardPoolTest, SpawnHandsOutAnActiveCardAndReturnMakesItIdleUnderThePool) {
    CardsClient client(1, 2, cardstest::WriteDecks(root.dir));
    platform::engine::World::Scope scope(client.world);
    auto* anchor = client.world.CreateGameObject("Hand");
    auto* card = client.pool->Spawn(kAceOfClubs);
    EXPECT_TRUE(card->gameObject().activeInHierarchy());
    EXPECT_EQ(card->Data, kAceOfClubs);
    EXPECT_EQ(Width(card->Front()), FaceWidth(1));
    EXPECT_EQ(Width(card->Back()), BackWidth(2));
    card->AttachTo(anchor->transform());
    card->Hide();
    EXPECT_EQ(client.pool->ActiveCards().size(), 1u);
    client.pool->DisposeAll();
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_EQ(card->gameObject().parent(), &client.pool->gameObject());
    // The hidden card comes back active.
    EXPECT_EQ(client.pool->Spawn(kAceOfClubs), card);
    EXPECT_TRUE(card->gameObject().activeInHierarchy());
}

// Disposing an idle card, a card twice or a card of another pool changes nothing.
TEST_F(CardPoolTest, DisposeOfACardThatIsNotHandedOutChangesNothing) {
    CardsClient client;
    platform::engine::World::Scope scope(client.world);
    auto* other = client.world.CreateGameObject("OtherPool")->AddComponent<CardPool>();
    other->SetService(client.looks.get());
    auto* foreign = other->Spawn(kAceOfClubs);
    auto* kept = client.pool->Spawn(kAceOfClubs);
    auto* idle = client.pool->Spawn(kAceOfClubs);
    client.pool->Dispose(idle);
    idle->SetSortingOrder(30);
    kept->SetSortingOrder(22);
    for (TableCard* card : {idle, idle, foreign, static_cast<TableCard*>(nullptr)}) {
        client.pool->Dispose(card);
        EXPECT_EQ(client.pool->ActiveCards().size(), 1u);
        EXPECT_EQ(client.pool->PooledCards().size(), 1u);
        EXPECT_EQ(idle->SortingOrder(), 30);
        EXPECT_EQ(kept->SortingOrder(), 22);
        EXPECT_TRUE(foreign->gameObject().activeSelf());
        EXPECT_EQ(foreign->gameObject().parent(), &other->gameObject());
    }
}

// A pool used before the match room set the table's back, or without a bound service, still draws
// its cards in the local player's decks.
TEST_F(CardPoolTest, APoolWithoutABackYetTakesTheEquippedOne) {
    CardsClient client(2, 1, cardstest::WriteDecks(root.dir));
    platform::engine::World::Scope scope(client.world);
    CustomizationServices fresh;
    int updates = 0;
    fresh.OnUpdate.Add([&] { ++updates; });
    client.pool->SetService(&fresh);
    EXPECT_EQ(Width(client.pool->Spawn(kAceOfClubs)->Back()), BackWidth(1));
    client.pool->Spawn(kAceOfClubs);
    EXPECT_EQ(updates, 1);

    auto* alone = client.world.CreateGameObject("Pool")->AddComponent<CardPool>();
    auto* card = alone->Spawn(kAceOfClubs);
    EXPECT_EQ(Width(card->Back()), BackWidth(1));
    EXPECT_EQ(Width(card->Front()), FaceWidth(2));
}

// The table's back is taken at Spawn: a new back deck reaches only cards spawned after the update.
TEST_F(CardPoolTest, ACardKeepsTheBackItWasSpawnedWith) {
    CardsClient client(0, 1, cardstest::WriteDecks(root.dir));
    platform::engine::World::Scope scope(client.world);
    int updates = 0;
    client.looks->OnUpdate.Add([&] { ++updates; });
    auto* before = client.pool->Spawn(kAceOfClubs);
    client.records->verse = 2;
    client.looks->UpdateData();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Width(client.looks->DeckSprite()), BackWidth(2));
    auto* after = client.pool->Spawn(kAceOfClubs);
    EXPECT_EQ(Width(before->Back()), BackWidth(1));
    EXPECT_EQ(Width(before->Renderer()->sprite), BackWidth(1));
    EXPECT_EQ(Width(after->Back()), BackWidth(2));
}

// Each client draws every card in its own local player's decks.
TEST_F(CardPoolTest, TwoClientsDrawTheSameCardInTheirOwnDecks) {
    cardstest::WriteDecks(root.dir);
    CardsClient ana(1, 1, root.dir);
    CardsClient bia(2, 0, root.dir);
    TableCard* cards[2];
    int i = 0;
    for (CardsClient* client : {&ana, &bia}) {
        platform::engine::World::Scope scope(client->world);
        cards[i] = client->pool->Spawn(kAceOfClubs);
        cards[i]->SetContentVisible(true);
        ++i;
    }
    EXPECT_EQ(Width(cards[0]->Renderer()->sprite), FaceWidth(1));
    EXPECT_EQ(Width(cards[1]->Renderer()->sprite), FaceWidth(2));
    EXPECT_EQ(Width(cards[0]->Back()), BackWidth(1));
    EXPECT_EQ(Width(cards[1]->Back()), BackWidth(0));
    // Asked while the other client's world is current, a client still reads its own player's decks.
    platform::engine::World::Scope scope(bia.world);
    EXPECT_EQ(ana.looks->Cards().EquippedFront(), 1);
}

}  // namespace
