#include "scenes/TableCatalogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/hub/VNTools.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/net/UserData.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/seats/NickText.h"
#include "table/seats/PlayerInfoGameButton.h"
#include "table/seats/PlayerInfoGameView.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/SeatArt.h"
#include "table/seats/TrucoCharacter.h"

namespace {

using namespace Varnel::Games;
using platform::engine::Color;
using scenes::testing::AppTestWorld;

constexpr int kRed = 2;  // "#E03C0B" in the shipped name colours
const Color kRedColour = Color::FromRgb(0xE03C0B);

// A world holding the shipped catalogue and the definition tables, as the hub wakes them.
struct CatalogueWorld {
    CatalogueWorld() : scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        holder = hub->AddComponent<DefinitionsController>();
        hub->AddComponent<VNDefinitions>();
        TableCatalogue::Install(world);
    }
    ISeatCatalogue& seats() { return SeatCatalogue::Of(world); }
    IResultsCatalogue& results() { return ResultsCatalogue::Of(world); }

    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    DefinitionsController* holder = nullptr;
};

TEST(TableCatalogue, ColoursNamesAndLevelsComeFromTheCatalogue) {
    CatalogueWorld w;
    EXPECT_EQ(w.seats().ColorFree(kRed), (std::vector<Color>{kRedColour, kRedColour}));
    EXPECT_EQ(w.results().ColorFree(kRed), w.seats().ColorFree(kRed));
    // A name colour the catalogue lacks draws the name plain.
    EXPECT_TRUE(w.seats().ColorFree(999).empty());

    EXPECT_EQ(w.seats().CharacterName(110), "Zé Baralho");
    EXPECT_EQ(w.seats().CharacterName(140), "Marta Manilha");
    // A character the catalogue lacks keeps a readable name.
    EXPECT_EQ(w.seats().CharacterName(4242), "Truqueiro 4242");

    // The character-level road of the definition tables, not a curve of the table's own.
    for (int level : {1, 2, 6, 20, 35, 36}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(w.results().RequiredPoints(level), VNDefinitions::GetCharacterReward(level).requiredPoints);
        EXPECT_EQ(w.results().ClassLevel(level), VNDefinitions::GetCharacterReward(level).classLevel);
    }
    EXPECT_EQ(w.results().RequiredPoints(6), 100);
    EXPECT_EQ(w.results().ClassLevel(35), 8);
    EXPECT_EQ(w.results().NextLevelExp(2), 50);
    EXPECT_EQ(w.results().NextLevelExp(150), 2000);

    // Pictures the resources lack are drawn with the packaged art.
    EXPECT_NE(w.seats().CharacterSprite(110), nullptr);
    EXPECT_NE(w.results().CharacterSprite(130, 2), nullptr);
    EXPECT_NE(w.seats().AvatarSprite(3), nullptr);
    EXPECT_NE(w.seats().BadgeSprite(1), nullptr);
}

// The player card and the results slot read one chain from trophies to a badge.
TEST(TableCatalogue, TheSeatsAndTheResultsShowOneBadgeForOneTrophyCount) {
    struct Case {
        int trophies;
        int badge;
        std::string roman;
    };
    CatalogueWorld w;
    for (const Case& c : {Case{0, 0, "I"}, Case{4, 0, "I"}, Case{500, 1, "I"}, Case{15500, 8, "I"}}) {
        SCOPED_TRACE(c.trophies);
        auto seat = w.seats().RankingBadge(c.trophies);
        ASSERT_TRUE(seat);
        EXPECT_EQ(seat->badge, c.badge);
        EXPECT_EQ(w.seats().ReturnRoman(seat->subTier), c.roman);
        auto result = w.results().RankBadge(c.trophies);
        EXPECT_EQ(result[0], seat->badge);
        EXPECT_EQ(IResultsCatalogue::ReturnRoman(result[1]), c.roman);
    }
    // Without the catalogue the two still agree.
    platform::engine::testing::TestWorld bare;
    platform::engine::World::Scope scope(bare);
    for (int trophies : {0, 99, 500, 1500, 9000}) {
        auto seat = SeatCatalogue::Of(bare).RankingBadge(trophies);
        ASSERT_TRUE(seat);
        auto result = ResultsCatalogue::Of(bare).RankBadge(trophies);
        EXPECT_EQ((std::array<int, 2>{seat->badge, seat->subTier}), result) << trophies;
    }
}

// A seat shows the skin's picture of the scene's list; a skin the list lacks shows its first.
TEST(TableCatalogue, ASeatsCharacterPictureComesFromTheScenesListBySkin) {
    CatalogueWorld w;
    PlayerData character;
    character.Player = static_cast<RadivuririEnum>(4242);
    character.Sprite = {"Table/Waiting/ButtonRed", "Table/Waiting/ButtonGreen"};
    character.AvatarImage = {"Table/Waiting/ButtonBlue", "Table/Waiting/TakeSeat"};
    w.holder->players = PlayersService({character});
    auto art = [&](const char* path) { return SeatArt::Load(w.world, path); };
    struct Case {
        int index;
        CharacterPictures list;
        const char* shown;
    };
    for (const auto& c : {Case{0, CharacterPictures::Match, "Table/Waiting/ButtonRed"},
                          Case{1, CharacterPictures::Match, "Table/Waiting/ButtonGreen"},
                          Case{2, CharacterPictures::Match, "Table/Waiting/ButtonRed"},
                          Case{-1, CharacterPictures::Match, "Table/Waiting/ButtonRed"},
                          Case{0, CharacterPictures::Menu, "Table/Waiting/ButtonBlue"},
                          Case{1, CharacterPictures::Menu, "Table/Waiting/TakeSeat"},
                          Case{7, CharacterPictures::Menu, "Table/Waiting/ButtonBlue"},
                          Case{-9, CharacterPictures::Menu, "Table/Waiting/ButtonBlue"}}) {
        SCOPED_TRACE(c.index);
        auto sprite = w.seats().CharacterPicture(4242, c.index, c.list);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite, art(c.shown));
    }
    // A character the catalogue lacks keeps the packaged figure.
    EXPECT_EQ(w.seats().CharacterPicture(110, 3, CharacterPictures::Menu), w.seats().CharacterSprite(110));
}

TEST(TableCatalogue, TheShippedVacantSeatAndPremiumColoursAreDrawn) {
    CatalogueWorld w;
    for (auto list : {CharacterPictures::Match, CharacterPictures::Menu})
        EXPECT_NE(w.seats().CharacterPicture(999, 0, list), nullptr);
    // Premium names show the colour's second gradient; a colour the catalogue lacks draws plain.
    EXPECT_EQ(w.seats().ColorPremium(kRed), (std::vector<Color>{kRedColour, Color::FromRgb(0xFF7A50)}));
    EXPECT_TRUE(w.seats().ColorPremium(999).empty());
}

TEST(TableCatalogue, ColoursAreReadAsHashAndSixHexDigits) {
    struct Case {
        const char* text;
        std::optional<Color> colour;
    };
    for (const Case& c :
         {Case{"#E03C0B", kRedColour}, Case{"#ffffff", Color::FromRgb(0xFFFFFF)},
          Case{"E03C0B", std::nullopt}, Case{"#E03C0", std::nullopt}, Case{"#E03C0BB", std::nullopt},
          Case{"#GG3C0B", std::nullopt}, Case{"#-03C0B", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TableCatalogue::ParseColour(c.text), c.colour);
    }
}

// The match table of the app reads the hub's catalogue: the local player's nick in its name colour,
// the bots named after their characters, and the rank badge of the player card.
TEST(TableCatalogue, TheMatchTableDrawsTheCataloguesNamesColoursAndBadges) {
    AppTestWorld world;
    auto& quick = world.Service<QuickMatch>();
    quick.options.enabled = true;
    // The signed-in player's own records give the table its nick, name colour and trophies.
    ASSERT_TRUE(world.SignInAsGuest());
    auto* user = VNTools::Profile()->User();
    ASSERT_TRUE(user);
    user->SetNickName("Ana Zap");
    user->SetNickNameColor(kRed);
    user->TrophyRoadData.SetPoints(500);
    UserData::ResetLocal();
    // The waiting room's draws seat a bot whose name is longer than a plate shows.
    world.Service<MatchRandom>().Seed(32);
    ASSERT_TRUE(world.BeginQuickMatch());
    auto* scene = world.FindObjectOfType<MatchScene>();
    ASSERT_TRUE(scene && scene->table);
    auto& table = *scene->table;
    Varnel::Games::testing::TableFrame shot(world, table);
    // The waiting room searches, seats catalogue characters in the free seats and starts; the
    // picture is taken as the first hand is dealt, before the local hand covers the local plate.
    ASSERT_TRUE(world.RunUntil([&] { return !table.turn->TurnCards.empty(); }, 60));

    auto* local = table.players->LocalPlayer();
    ASSERT_TRUE(local);
    auto* localFigure = dynamic_cast<TrucoCharacter*>(local->Character());
    ASSERT_TRUE(localFigure && localFigure->Panel());
    NetTrucoPlayer* bot = nullptr;
    for (auto* seat : table.players->Players())
        if (seat && seat != local && seat->Character()) bot = seat;
    ASSERT_TRUE(bot);
    auto* botFigure = dynamic_cast<TrucoCharacter*>(bot->Character());
    ASSERT_TRUE(botFigure && botFigure->Panel());

    // The player card of the local seat, open over the table.
    table.playerInfo->OpenPlayer(localFigure->Panel()->index, localFigure->Panel()->_perfilImage.Get());
    shot.Render();
    world.frame = shot.frame;
    world.SaveArtifact("table-catalogue.png");

    // The local plate: the nick in the red of its name colour.
    auto& localName = *localFigure->Panel()->_nameText;
    EXPECT_EQ(localName.text(), "Ana Zap");
    // The card's backdrop dims the table: red is told by its hue.
    const auto red = [](AppTestWorld::Pixel p) { return p.r > 120 && p.r > 3 * p.g && p.r > 3 * p.b; };
    const auto localBox = shot.AroundWorld(localName.transform().position(), 40);
    EXPECT_GT(shot.Share(localBox, red), 0.03) << "the local nick is not drawn in its name colour";

    // The bot's plate: its character's first catalogue name, cut to the plate's length, drawn plain
    // white.
    auto* holder = DefinitionsController::Instance();
    ASSERT_TRUE(holder);
    const auto record = holder->players.GetValue(static_cast<RadivuririEnum>(bot->TruqueiroEquiped()));
    ASSERT_FALSE(record.Name.empty());
    auto& botName = *botFigure->Panel()->_nameText;
    EXPECT_EQ(botName.text(), NickText::Cut(record.Name.front(), PlayerPanel::kNameLength));
    EXPECT_EQ(table.table->CharacterName(bot->TruqueiroEquiped()), record.Name.front());
    const auto botBox = shot.AroundWorld(botName.transform().position(), 40);
    EXPECT_TRUE(shot.HasText(botBox));
    EXPECT_EQ(shot.Share(botBox, red), 0.0);

    // The card: badge 1 of the catalogue with its "I" for 500 trophies, the nick in red.
    PlayerInfoGameButton* card = nullptr;
    for (auto& ref : table.playerInfo->players)
        if (ref && ref->gameObject().activeInHierarchy()) card = ref.Get();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->TrophyObj->activeInHierarchy());
    EXPECT_EQ(card->_TrophyImage->sprite, SeatCatalogue::Of(world).BadgeSprite(1));
    EXPECT_EQ(card->_Tier->text(), "I");
    EXPECT_TRUE(shot.HasText(shot.OfObject(card->_TrophyImage->gameObject())));
    EXPECT_GT(shot.Share(shot.OfObject(card->_UserName->gameObject()), red), 0.02);
    UserData::ResetLocal();
}

}  // namespace
