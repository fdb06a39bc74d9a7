/*
 * Drives the in-match player information overlay in a stepped test world and checks which card it
 * shows, what the card says and when it may close. Every test builds its own Overlay, which sets
 * up the hub, a fake seat catalogue, a canvas and the view, in that order. Records reach a card
 * through CreateInfo; OpenPlayer then picks the card to show and hands it the plate's avatar. The
 * last test sends both through a real seat and its PlayerPanel instead of calling the view
 * directly.
 */
#include "table/seats/PlayerInfoGameView.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/seats/PlayerInfoGameButton.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/SeatCatalogue.h"
#include "table/seats/TrucoCharacter.h"

namespace {

using namespace Varnel::Games;
using platform::engine::Color;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::render::Sprite;

// Each call makes a new sprite, so comparing pointers tells which picture a card was given.
std::shared_ptr<Sprite> Dot() {
    return Sprite::Create(platform::render::Texture::Create(4, 4));
}

// Badges by trophy points: none below 100, then badge 3 sub-tier 2; 777 points fail the lookup.
class Catalogue : public ISeatCatalogue {
  public:
    // Only id 3 has colours, the one Player() hands out; any other id gets the empty list, which
    // means no gradient.
    std::vector<Color> ColorFree(int id) const override {
        if (id == 3) return {Color::FromRgb(0xFF0000), Color::FromRgb(0x0000FF)};
        return {};
    }
    std::shared_ptr<Sprite> AvatarSprite(int) override { return avatar; }
    std::shared_ptr<Sprite> CharacterSprite(int) override { return nullptr; }
    // The second number counts from zero: {3, 2} is shown as tier "III" and {0, 0} as "I".
    std::optional<RankBadge> RankingBadge(int points) const override {
        if (points == 777) return std::nullopt;
        if (points < 100) return RankBadge{0, 0};
        return RankBadge{3, 2};
    }
    // Badge 0 keeps its picture whatever missingBadge says; the flag makes any other badge come
    // back without a sprite, although its lookup succeeded.
    std::shared_ptr<Sprite> BadgeSprite(int badge) override {
        if (badge == 0) return none;
        return missingBadge ? nullptr : badge3;
    }
    std::shared_ptr<Sprite> avatar = Dot(), none = Dot(), badge3 = Dot();
    bool missingBadge = false;
};

// The tests rely on some of these values: 12 is the level shown, 130 the player ID a seat loads,
// and the 3 before the flag the nick colour that ColorFree knows.
UserData Player(const std::string& nick, int points) {
    return UserData("uid-" + nick, "", 2, nick, 0, 12, 0, points, 130, 1, 4, 0, 0, 3, false);
}

struct Overlay {
    Overlay() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        world.CreateGameObject("Hub")->AddComponent<VNTools>();
        catalogue = std::make_shared<Catalogue>();
        // Registered before the view exists, so that a lookup made while building it already finds
        // the fake.
        SeatCatalogue::Set(world, catalogue);
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        view = PlayerInfoGameView::Create(*canvas);
        world.RunFrames(1);
    }
    PlayerInfoGameButton& Card(int i) { return *view->players[static_cast<size_t>(i)]; }
    // One flag per card in index order, so a test compares the whole set at once and also catches
    // a card that was left open.
    std::vector<bool> Shown() {
        std::vector<bool> shown;
        for (auto& card : view->players) shown.push_back(card->gameObject().activeSelf());
        return shown;
    }
    // Plays the part of the avatar renderer that a PlayerPanel passes to OpenPlayer.
    platform::render::SpriteRenderer* Plate(std::shared_ptr<Sprite> sprite) {
        auto* plate = world.CreateGameObject("Avatar")->AddComponent<platform::render::SpriteRenderer>();
        plate->sprite = std::move(sprite);
        return plate;
    }

    // The order of these two matters: scope is built from world, so world has to come first and be
    // destroyed last.
    TestWorld world;
    World::Scope scope;
    std::shared_ptr<Catalogue> catalogue;
    PlayerInfoGameView* view;
};

TEST(PlayerInfoGameView, StartsClosed) {
    Overlay o;
    EXPECT_FALSE(o.view->IsOpen());
    // A closed overlay must not swallow touches meant for the table.
    EXPECT_FALSE(o.view->_canvas->blocksRaycasts);
    EXPECT_EQ(o.Shown(), (std::vector<bool>{false, false, false, false}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.Card(i).index, i);
}

TEST(PlayerInfoGameView, OpeningShowsOnlyTheTappedSeatWithThePlatesAvatar) {
    Overlay o;
    auto avatar = Dot();
    o.view->OpenPlayer(2, o.Plate(avatar));
    EXPECT_TRUE(o.view->IsOpen());
    EXPECT_TRUE(o.view->_canvas->interactable);
    EXPECT_TRUE(o.view->_canvas->blocksRaycasts);
    EXPECT_EQ(o.Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(o.Card(2)._AvatarImage->sprite, avatar);

    // Another plate: only its card, with its avatar.
    o.world.RunFor(0.5f);
    auto other = Dot();
    o.view->OpenPlayer(0, o.Plate(other));
    EXPECT_EQ(o.Shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(o.Card(0)._AvatarImage->sprite, other);
    // A number without a card opens the overlay with no card on it.
    o.world.RunFor(0.5f);
    // Cards run from 0 to 3, so 9 matches none. The card opened in the step before must be hidden
    // all the same.
    o.view->OpenPlayer(9, nullptr);
    EXPECT_EQ(o.Shown(), (std::vector<bool>{false, false, false, false}));
}

// The cases bracket the limit: a close 0.3 s after opening is still ignored, one at 0.45 s works.
// Each case takes a fresh overlay, so no earlier opening affects the timing.
TEST(PlayerInfoGameView, CloseRightAfterOpeningIsIgnored) {
    struct Case {
        float after;
        bool stillOpen;
    } cases[] = {{0.0f, true}, {0.3f, true}, {0.45f, false}, {2.0f, false}};
    for (const auto& c : cases) {
        Overlay o;
        o.view->OpenPlayer(1, o.Plate(Dot()));
        o.world.RunFor(c.after);
        o.view->_CloseButton->onClick.Invoke();
        EXPECT_EQ(o.view->IsOpen(), c.stillOpen) << c.after;
        EXPECT_EQ(o.Card(1).gameObject().activeSelf(), c.stillOpen) << c.after;
    }
    // The card's own button closes it too.
    Overlay o;
    o.view->OpenPlayer(3, o.Plate(Dot()));
    o.world.RunFor(0.5f);
    o.Card(3)._ClickButton->onClick.Invoke();
    EXPECT_FALSE(o.view->IsOpen());
    EXPECT_FALSE(o.view->_canvas->blocksRaycasts);
}

// Both failures, no rank at all and a rank without a sprite, must end in the same look: trophy
// off, empty tier and the picture of badge 0. Fifty points differ from that only by the tier "I".
TEST(PlayerInfoGameView, CardShowsNameLevelAndBadge) {
    struct Case {
        int points;
        bool missingSprite;
        bool trophy;
        const char* tier;
        bool noneBadge;
    } cases[] = {
        {50, false, false, "I", true},  // below the first band: badge 0
        {550, false, true, "III", false},
        {777, false, false, "", true},  // the lookup fails
        {550, true, false, "", true},   // the badge has no picture
    };
    for (const auto& c : cases) {
        Overlay o;
        // Has to be set before CreateInfo, which is what looks the badge up.
        o.catalogue->missingBadge = c.missingSprite;
        o.view->CreateInfo(Player("Ana", c.points), 1);
        auto& card = o.Card(1);
        EXPECT_EQ(card.userData, Player("Ana", c.points));
        EXPECT_EQ(card._UserName->text(), "Ana");
        EXPECT_EQ(card._UserLevel->text(), "12");
        EXPECT_EQ(card.TrophyObj->activeSelf(), c.trophy) << c.points;
        EXPECT_EQ(card._Tier->text(), c.tier) << c.points;
        EXPECT_EQ(card._TrophyImage->sprite, c.noneBadge ? o.catalogue->none : o.catalogue->badge3)
            << c.points;
    }
}

TEST(PlayerInfoGameView, NickIsShownAsTypedInItsColourAndCutToFit) {
    Overlay o;
    auto marked = Player("<b>Zé</b>", 0);
    o.view->CreateInfo(marked, 0);
    // The same label is read after both fills, so the second part also shows that the first nick's
    // gradient is cleared.
    auto& name = *o.Card(0)._UserName;
    EXPECT_EQ(name.text(), "<b>Zé</b>");
    EXPECT_FALSE(name.richText());
    EXPECT_TRUE(name.gradient().enabled);
    EXPECT_EQ(name.gradient().topLeft, Color::FromRgb(0xFF0000));

    auto plain = Player("Joãozinho da Silva Sauro", 0);
    plain.NickColorID = 0;
    o.view->CreateInfo(plain, 0);
    // Sixteen characters stay and the ellipsis follows. The cut counts characters, not bytes: "ã"
    // takes two bytes in UTF-8, so the kept part is 17 bytes long.
    EXPECT_EQ(name.text(), "Joãozinho da Sil…");
    EXPECT_FALSE(name.gradient().enabled);
}

// Valid indexes are 0 to 3, so -1 and 4 lie just outside either end. Cards that still equal a
// default UserData show that no call was clamped onto a neighbour.
TEST(PlayerInfoGameView, IndexOutsideTheCardsFillsNothing) {
    Overlay o;
    for (int index : {-1, 4, 100}) o.view->CreateInfo(Player("Ana", 0), index);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.Card(i).userData, UserData()) << i;
}

TEST(PlayerInfoGameView, SeatTakenOverByABotKeepsItsPlayersCard) {
    Overlay o;
    auto* seat = TrucoCharacter::Create("Seat");
    seat->SetIndex(3);
    seat->Init(Player("Bia", 550));
    seat->Panel()->playerInfoGameView = o.view;
    // Init is repeated because SetPlayerInfoData drops the record while playerInfoGameView is
    // null, as it was during the first call.
    seat->Init(Player("Bia", 550));
    EXPECT_EQ(o.Card(3)._UserName->text(), "Bia");

    // The player left: the seat shows his record, now flagged as a bot.
    auto left = Player("Bia", 550);
    left.IsBot = true;
    seat->Init(left);
    auto& card = o.Card(3);
    // The card takes the new record, bot flag included, while the texts it displays stay the
    // player's own.
    EXPECT_EQ(card.userData, left);
    EXPECT_EQ(card._UserName->text(), "Bia");
    EXPECT_EQ(card._UserLevel->text(), "12");
    EXPECT_TRUE(card.TrophyObj->activeSelf());
    EXPECT_EQ(seat->GetPlayerVisuals()->playerID, 130);

    // Tapping the plate opens that card with the plate's avatar.
    seat->Panel()->OnTapped();
    EXPECT_EQ(o.Shown(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(card._AvatarImage->sprite, o.catalogue->avatar);
}

}  // namespace
