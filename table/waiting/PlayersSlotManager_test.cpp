/*
 * Checks the seat widgets and their manager in a small test world with fake catalogues. Room
 * builds the widgets inside a scene with the menu's or the match's build index, because the look
 * depends on it. The fakes hand out one distinct picture per key, so comparing sprite pointers
 * shows which id, skin and list a slot asked for. Some tests call Setup on one seat directly,
 * others go through UpdateData with a whole table, and the animator tests run frames between steps
 * so that triggers are consumed.
 */
#include "table/waiting/PlayersSlotManager.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/RichText.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/results/ResultsCatalogue.h"
#include "table/seats/SeatCatalogue.h"
#include "table/waiting/PlayerSlotItem.h"

namespace Varnel::Games {
namespace {

using platform::engine::Color;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::render::Sprite;
using platform::render::TextGradient;

std::shared_ptr<Sprite> Dot() {
    return Sprite::Create(platform::render::Texture::Create(2, 2));
}

// One picture per thing asked for, so a test reads back which one a slot shows.
class Pictures {
  public:
    // The sprite is made on the first request and kept, so equal keys give the same pointer. An
    // expected key that no slot asked for gets a fresh sprite, which makes the comparison fail
    // instead of matching by accident.
    template <class Key>
    std::shared_ptr<Sprite> Of(const Key& key) {
        auto& sprite = sprites_[Name(key)];
        if (!sprite) sprite = Dot();
        return sprite;
    }

  private:
    // An int becomes its own digits, a tuple becomes id/index/list. The list is part of the name
    // so that the menu and match pictures of one character count as different.
    template <class Key>
    static std::string Name(const Key& key) {
        if constexpr (std::is_same_v<Key, int>)
            return std::to_string(key);
        else
            return std::to_string(std::get<0>(key)) + "/" + std::to_string(std::get<1>(key)) + "/" +
                   std::to_string(static_cast<int>(std::get<2>(key)));
    }
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

class FakeSeats : public ISeatCatalogue {
  public:
    // The low four bits of the id go into the first stop here and into the second stop in
    // ColorPremium. Id 3 gives 0x300000 to 0x000010 when free and 0x0000F0 to 0x003000 when
    // premium, so a gradient tells both the id and the palette.
    std::vector<Color> ColorFree(int id) const override {
        return {Color::FromRgb(0x100000u * static_cast<unsigned>(id & 0xF)), Color::FromRgb(0x000010)};
    }
    std::vector<Color> ColorPremium(int id) const override {
        return {Color::FromRgb(0x0000F0), Color::FromRgb(0x001000u * static_cast<unsigned>(id & 0xF))};
    }
    std::shared_ptr<Sprite> AvatarSprite(int id) override { return avatars.Of(id); }
    // Null here makes a slot fail the picture checks if it takes its character from this call
    // instead of from CharacterPicture, which also knows the skin and the list.
    std::shared_ptr<Sprite> CharacterSprite(int) override { return nullptr; }
    std::shared_ptr<Sprite> CharacterPicture(int id, int index, CharacterPictures list) override {
        return characters.Of(std::tuple{id, index, list});
    }
    std::shared_ptr<Sprite> BadgeSprite(int) override { return nullptr; }
    Pictures avatars, characters;
};

// Class of a level is the level itself, so the badge tells which level was looked up.
class FakeClasses : public IResultsCatalogue {
  public:
    int RequiredPoints(int) const override { return 0; }
    int ClassLevel(int level) const override { return level; }
    std::shared_ptr<Sprite> ClassSprite(int classLevel) override { return classes.Of(classLevel); }
    std::shared_ptr<Sprite> CharacterSprite(int, int) override { return nullptr; }
    std::array<int, 2> RankBadge(int) const override { return {0, 0}; }
    std::shared_ptr<Sprite> BadgeSprite(int) override { return nullptr; }
    std::vector<Color> ColorFree(int) const override { return {}; }
    int NextLevelExp(int) const override { return 0; }
    Pictures classes;
};

// The room's seat widgets built inside a scene of the app's build index: the menu's or the match's.
struct Room {
    // The catalogues are set before the scene loads, so they are in place when the widgets are
    // built. The hub is marked to outlive scene loads, since the sound probe listens on it. The
    // scene callback captures this and fills manager, so a Room must stay where it was
    // constructed.
    explicit Room(TrucoScene scene = TrucoScene::GAME) : scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        world.DontDestroyOnLoad(hub);
        sounds = framework::testing::SoundProbe(*hub, {Sound::Button_click_in});
        SeatCatalogue::Set(world, seats);
        ResultsCatalogue::Set(world, classes);
        world.scenes().Register(static_cast<int>(scene), "Room", [this](World& w) {
            manager = PlayersSlotManager::Build(*w.CreateGameObject("Canvas"));
        });
        world.scenes().LoadScene(static_cast<int>(scene));
        world.RunFrames(1);
    }

    // Finds the widget by team and seat rather than by list position, and throws when there is
    // none, so a wrong seat ends the test with a message instead of a null dereference.
    PlayerSlotItem& Seat(GameTeam team, std::int32_t index) {
        for (auto& s : manager->_playerSlots)
            if (s->Team == team && s->SeatIndex == index) return *s;
        throw std::runtime_error("no such seat widget");
    }

    // The world has to be declared before the scope: members are constructed in this order, and
    // the scope takes the world in the initialiser list. Destruction runs in reverse, so the scope
    // ends while the world still exists.
    TestWorld world;
    World::Scope scope;
    framework::testing::SoundProbe sounds;
    std::shared_ptr<FakeSeats> seats = std::make_shared<FakeSeats>();
    std::shared_ptr<FakeClasses> classes = std::make_shared<FakeClasses>();
    PlayersSlotManager* manager = nullptr;
};

// The values differ from those of bots and free seats, so a mixed-up look is noticed: character
// 120 against 100, 999 or 1000, avatar 7 against 100, colour 3 against 0. PlayerId stays 4 even
// where a test files the record under another key.
PlayerExternalData Record(GameTeam team, std::int32_t index, std::string name) {
    PlayerExternalData r;
    r.Team = team;
    r.SlotIndex = index;
    r.Name = std::move(name);
    r.PlayerId = 4;
    r.TruqueiroEquiped = 120;
    r.RadivurirIkin = 2;
    r.TruqueiroLevel = 12;
    r.AvatarImage = 7;
    r.NickColorID = 3;
    r.PremiumTier = 0;
    return r;
}

// Asks for activity in the hierarchy, so a picture under a hidden parent counts as hidden, and so
// does an empty reference.
bool Shown(const platform::engine::Ref<platform::ui::Image>& image) {
    return image && image->gameObject().activeInHierarchy();
}

// Each row gets its own Room, so the searching and filled flags of one case cannot leak into the
// next. The row's flags go straight into Setup, without the changes UpdateData makes to them in
// the menu.
TEST(SeatSlot, EverySeatLookFollowsFromItsRecordAndTheRoomsFlags) {
    using Pics = CharacterPictures;
    constexpr auto kMatch = TrucoScene::GAME;
    constexpr auto kMenu = TrucoScene::MENU;
    struct Character {
        int id, index;
        Pics list;
    };
    struct Name {
        int colour;
        bool premium;
    };
    struct Case {
        const char* what;
        TrucoScene scene;
        std::optional<PlayerExternalData> record;
        bool searching;  // StartSearch before the set-up
        bool running, bot, friendly, empty;
        std::int32_t boss;
        std::string name;
        bool button;
        std::optional<Character> character;  // none: hidden
        std::optional<int> avatar;           // none: hidden; -1: shown, any picture
        std::optional<int> badge;            // the class shown; none: hidden
        Name gradient;
    };
    auto with = [](auto change) {
        auto r = Record(GameTeam::TEAM_2, 0, "Ana");
        change(r);
        return r;
    };
    const auto plain = Record(GameTeam::TEAM_2, 0, "Ana");
    const auto premium = with([](auto& r) { r.PremiumTier = 1; });
    const auto tier2 = with([](auto& r) { r.PremiumTier = 2; });
    // The picture index is the skin id minus one: skin 2 of the plain record asks for index 1, and
    // skin 0 asks for -1.
    const auto skin0 = with([](auto& r) { r.RadivurirIkin = 0; });
    // Subtracting one from INT_MIN would overflow a signed int, so this row expects the same -1 as
    // skin 0.
    const auto lowestSkin = with([](auto& r) { r.RadivurirIkin = INT_MIN; });
    // The fake returns the level unchanged as its class, so the 35 expected for this record has to
    // come from the slot limiting the level before the lookup. The level text is still expected to
    // read 40.
    const auto level40 = with([](auto& r) { r.TruqueiroLevel = 40; });
    const auto tagged = with([](auto& r) { r.Name = "<b>Ana</b><i>1234567890123</i>"; });  // 30 characters
    // The first 20 characters of the nick: 3 for the opening tag, 3 for Ana, 4 for the closing
    // tag, 3 for the next tag and 7 digits. The cut comes before the escaping, so it counts what
    // the player typed and cannot split an escape.
    const auto taggedShown = platform::render::EscapeRichText("<b>Ana</b><i>1234567");
    // Together the rows fix which look wins: a record comes before a bot, and a bot before the
    // vacant look. Boss id 9999 still gives the plain bot, 10000 the boss. The empty flag adds the
    // vacant character 999, while a free seat without it shows no character. The button needs a
    // free seat without a bot, a friendly game and no running match.
    const Case cases[] = {
        {"record, match pictures", kMatch, plain, false, false, false, true, false, 0, "Ana", false,
         Character{120, 1, Pics::Match}, 7, 12, Name{3, false}},
        {"record, menu pictures", kMenu, plain, false, false, false, true, false, 0, "Ana", false,
         Character{120, 1, Pics::Menu}, 7, 12, Name{3, false}},
        {"record over the bot and empty flags", kMatch, plain, false, true, true, false, true, 10000, "Ana",
         false, Character{120, 1, Pics::Match}, 7, 12, Name{3, false}},
        {"premium", kMatch, premium, false, false, false, false, false, 0, "Ana", false,
         Character{120, 1, Pics::Match}, 7, 12, Name{3, true}},
        {"tier 2 is not premium", kMatch, tier2, false, false, false, false, false, 0, "Ana", false,
         Character{120, 1, Pics::Match}, 7, 12, Name{3, false}},
        {"skin 0 asks no index before the list", kMatch, skin0, false, false, false, false, false, 0, "Ana",
         false, Character{120, -1, Pics::Match}, 7, 12, Name{3, false}},
        {"lowest skin id", kMenu, lowestSkin, false, false, false, false, false, 0, "Ana", false,
         Character{120, -1, Pics::Menu}, 7, 12, Name{3, false}},
        {"level past the last class", kMatch, level40, false, false, false, false, false, 0, "Ana", false,
         Character{120, 1, Pics::Match}, 7, 35, Name{3, false}},
        {"nick with tags, 30 characters", kMatch, tagged, false, false, false, false, false, 0, taggedShown,
         false, Character{120, 1, Pics::Match}, 7, 12, Name{3, false}},
        {"record found by the search", kMatch, plain, true, false, false, false, false, 0, "Ana", false,
         Character{120, 1, Pics::Match}, 7, 12, Name{3, false}},
        {"bot", kMatch, std::nullopt, false, false, true, false, false, 0, PlayerSlotItem::kBotName, false,
         Character{100, 0, Pics::Match}, 100, std::nullopt, Name{0, false}},
        {"bot, menu pictures", kMenu, std::nullopt, false, false, true, false, false, 0,
         PlayerSlotItem::kBotName, false, Character{100, 0, Pics::Menu}, 100, std::nullopt, Name{0, false}},
        {"bot below the boss ids", kMatch, std::nullopt, false, false, true, false, false, 9999,
         PlayerSlotItem::kBotName, false, Character{100, 0, Pics::Match}, 100, std::nullopt, Name{0, false}},
        {"boss", kMatch, std::nullopt, false, false, true, false, false, 10000, PlayerSlotItem::kBossName,
         false, Character{1000, 0, Pics::Match}, 100, std::nullopt, Name{0, false}},
        {"boss over the empty flag", kMenu, std::nullopt, false, false, true, false, true, 20000,
         PlayerSlotItem::kBossName, false, Character{1000, 0, Pics::Menu}, 100, std::nullopt, Name{0, false}},
        {"bot after the search", kMatch, std::nullopt, true, false, true, false, false, 0,
         PlayerSlotItem::kBotName, false, Character{100, 0, Pics::Match}, 100, std::nullopt, Name{0, false}},
        {"empty", kMatch, std::nullopt, false, false, false, false, true, 0, PlayerSlotItem::kFreeName, false,
         Character{999, 0, Pics::Match}, std::nullopt, std::nullopt, Name{0, false}},
        {"empty, menu pictures", kMenu, std::nullopt, false, false, false, true, true, 0,
         PlayerSlotItem::kFreeName, true, Character{999, 0, Pics::Menu}, std::nullopt, std::nullopt,
         Name{0, false}},
        {"free seat that can be taken", kMatch, std::nullopt, false, false, false, true, false, 0,
         PlayerSlotItem::kFreeName, true, std::nullopt, std::nullopt, std::nullopt, Name{0, false}},
        {"free seat, match running", kMatch, std::nullopt, false, true, false, true, false, 0,
         PlayerSlotItem::kFreeName, false, std::nullopt, std::nullopt, std::nullopt, Name{0, false}},
        {"free seat, not friendly", kMatch, std::nullopt, false, false, false, false, false, 0,
         PlayerSlotItem::kFreeName, false, std::nullopt, std::nullopt, std::nullopt, Name{0, false}},
        {"searching", kMatch, std::nullopt, true, false, false, false, false, 0,
         PlayerSlotItem::kSearchingName, false, std::nullopt, -1, std::nullopt, Name{0, false}},
        {"searching, friendly: the search ends and the seat can be taken", kMatch, std::nullopt, true, false,
         false, true, false, 0, PlayerSlotItem::kFreeName, true, std::nullopt, std::nullopt, std::nullopt,
         Name{0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Room room(c.scene);
        auto& seat = room.Seat(GameTeam::TEAM_2, 0);
        // The search has to start before Setup, because these rows check what Setup makes of a
        // seat that is already searching: it keeps that look only if no record, bot or friendly
        // game replaces it.
        if (c.searching) seat.StartSearch();
        seat.Setup(c.record ? &*c.record : nullptr, c.running, c.bot, c.friendly, c.empty, c.boss);

        EXPECT_EQ(seat.NameText(), c.name);
        EXPECT_EQ(seat.ButtonShown(), c.button);
        EXPECT_EQ(seat.Data.has_value(), c.record.has_value());
        EXPECT_EQ(Shown(seat._characterImage), c.character.has_value());
        if (c.character) {
            EXPECT_EQ(seat._characterImage->sprite,
                      room.seats->characters.Of(
                          std::tuple{c.character->id, c.character->index, c.character->list}));
        }
        EXPECT_EQ(Shown(seat._avatarImage), c.avatar.has_value());
        // A searching seat shows an avatar but the row leaves open which one, so -1 skips the
        // picture check.
        if (c.avatar && *c.avatar >= 0) {
            EXPECT_EQ(seat._avatarImage->sprite, room.seats->avatars.Of(*c.avatar));
        }
        EXPECT_EQ(Shown(seat._classImage), c.badge.has_value());
        if (c.badge) {
            EXPECT_EQ(seat._classImage->sprite, room.classes->classes.Of(*c.badge));
            // Reading the record is valid here because only rows with a record expect a badge.
            EXPECT_EQ(seat._levelText->text(), std::to_string(c.record->TruqueiroLevel));
        }
        const auto stops = c.gradient.premium ? room.seats->ColorPremium(c.gradient.colour)
                                              : room.seats->ColorFree(c.gradient.colour);
        EXPECT_EQ(seat._nameText->gradient(), TextGradient::Horizontal(stops.front(), stops.back()));
        // What another player typed is drawn as typed, in the slot's own style.
        for (const auto& run : platform::render::ParseRichText(seat.NameText(), {}))
            EXPECT_EQ(run.style, platform::render::RunStyle{});
    }
}

TEST(SeatSlot, ABotSeatFillsBothAvatarsWhenTheLayoutHasTwo) {
    Room room;
    auto& seat = room.Seat(GameTeam::TEAM_1, 1);
    auto& second = *room.world.CreateGameObject("Avatar2");
    second.SetParent(&seat.gameObject());
    auto* image = second.AddComponent<platform::ui::Image>();
    // Starts hidden, so finding it active afterwards proves that Setup switched it on.
    second.SetActive(false);
    seat._avatarImage2 = image;
    seat.Setup(nullptr, false, true, false, false, 0);
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(image->sprite, room.seats->avatars.Of(PlayerSlotItem::kBotAvatar));
    // A seat without its optional parts takes every look.
    seat._avatarImage2 = {};
    seat._button = {};
    seat._animator = {};
    seat.StartSearch();
    seat.Setup(nullptr, false, false, true, true, 0);
    EXPECT_EQ(seat.NameText(), PlayerSlotItem::kFreeName);
    // A free seat in a friendly game that is not running would show its button, so false here
    // comes from the missing button alone.
    EXPECT_FALSE(seat.ButtonShown());
}

TEST(SeatSlot, TheSearchIsFoundAndResetOnlyAfterTheSeatWasFilled) {
    Room room;
    auto& seat = room.Seat(GameTeam::TEAM_1, 1);
    auto& animator = *seat._animator;
    // Reading the state runs two frames, which lets the animator consume a waiting trigger and
    // change state. The IsTriggerSet checks that follow therefore see only triggers set since
    // then.
    auto state = [&] {
        room.world.RunFrames(2);
        return animator.currentStateName();
    };
    // Free and never filled: a reset fires nothing.
    seat.ResetSearch();
    EXPECT_FALSE(animator.IsTriggerSet(PlayerSlotItem::kResetTrigger));

    seat.StartSearch();
    EXPECT_TRUE(seat.alreadySearching);
    EXPECT_EQ(seat.NameText(), PlayerSlotItem::kSearchingLookName);
    EXPECT_EQ(state(), "Searching");
    // A second start changes nothing.
    seat.StartSearch();
    EXPECT_FALSE(animator.IsTriggerSet(PlayerSlotItem::kSearchTrigger));

    auto record = Record(GameTeam::TEAM_1, 1, "Bia");
    seat.Setup(&record, false, false, false, false, 0);
    EXPECT_TRUE(seat.filledOnce);
    EXPECT_EQ(state(), "Found");

    // The player leaves: the seat goes back, once.
    seat.Setup(nullptr, false, false, false, false, 0);
    EXPECT_FALSE(seat.filledOnce);
    EXPECT_FALSE(seat.alreadySearching);
    EXPECT_EQ(state(), "Idle");
    // The previous Setup has already reset the seat and cleared filledOnce, so this call finds
    // nothing to undo and must not fire the trigger again.
    seat.ResetSearch();
    EXPECT_FALSE(animator.IsTriggerSet(PlayerSlotItem::kResetTrigger));

    // Within one frame the later of found and reset is the look that stays.
    seat.Setup(&record, false, false, false, false, 0);
    // Found and Reset are both requested before the animator runs. Unless the later one cancels
    // the earlier, both would be waiting at the next frame and the seat could end in the wrong
    // look.
    seat.Setup(nullptr, false, false, false, false, 0);
    EXPECT_EQ(state(), "Idle");
    // A bot counts as an occupant too, so the seat goes to Found again although no record is
    // given. The friendly flag does not turn it into a seat that can be taken.
    seat.Setup(nullptr, false, true, true, false, 0);  // a bot where a player sat
    EXPECT_EQ(seat.NameText(), PlayerSlotItem::kBotName);
    EXPECT_EQ(state(), "Found");

    // A seated player never shows the searching look.
    auto& held = room.Seat(GameTeam::TEAM_1, 0);
    // The record names seat 1 while this widget is seat 0. Setup shows whatever it is given;
    // matching records to seats is left to UpdateData.
    held.Setup(&record, false, false, true, false, 0);
    held.StartSearch();
    EXPECT_FALSE(held.alreadySearching);
    EXPECT_EQ(held.NameText(), "Bia");
}

// Ana sits third in display order. In the menu the two seats before her still get bots, her record
// then switches bots off, and the last seat turns vacant with character 999. In the match scene
// the flags stay as passed, so the last seat gets a bot as well.
TEST(SeatSlot, TheMenuShowsNoBotsOnceAPlayerSitsAndEveryFreeSeatVacantAfter) {
    // Slots in display order: team 1 seats 0 and 1, then team 2 seats 0 and 1.
    SeatTable table{{4, Record(GameTeam::TEAM_2, 0, "Ana")}};
    struct Case {
        TrucoScene scene;
        std::array<std::string, 4> names;
        std::array<int, 4> characters;  // 0: hidden
    };
    const Case cases[] = {
        {TrucoScene::MENU,
         {PlayerSlotItem::kBotName, PlayerSlotItem::kBotName, "Ana", PlayerSlotItem::kFreeName},
         {100, 100, 120, 999}},
        {TrucoScene::GAME,
         {PlayerSlotItem::kBotName, PlayerSlotItem::kBotName, "Ana", PlayerSlotItem::kBotName},
         {100, 100, 120, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        Room room(c.scene);
        // The empty flag goes in as false, so the vacant character in the menu row can come only
        // from the change UpdateData makes itself.
        room.manager->UpdateData(false, table, 2, true, false, false, 0);
        const auto list = c.scene == TrucoScene::MENU ? CharacterPictures::Menu : CharacterPictures::Match;
        for (std::size_t i = 0; i < 4; ++i) {
            auto& seat = *room.manager->_playerSlots[i];
            EXPECT_EQ(seat.NameText(), c.names[i]) << i;
            // Only the record's character 120 has a skin, id 2 and so index 1; bots and the vacant
            // seat ask for index 0.
            const int skin = c.characters[i] == 120 ? 1 : 0;
            EXPECT_EQ(seat._characterImage->sprite,
                      room.seats->characters.Of(std::tuple{c.characters[i], skin, list}))
                << i;
        }
    }
}

TEST(SeatSlot, UpdateDataShowsTheRoomsSeatsWithTheirRecords) {
    Room room;
    auto Seat = [&](GameTeam team, std::int32_t index) -> PlayerSlotItem& { return room.Seat(team, index); };
    SeatTable table{{4, Record(GameTeam::TEAM_2, 0, "Ana")}, {9, Record(GameTeam::TEAM_1, 1, "Bia")}};
    struct Case {
        std::int32_t teamSize;
        int active;
    };
    // Size 1 keeps seat 0 of both teams, two widgets in all; size 2 keeps all four. The sizes
    // grow, so the second pass also shows that hidden widgets come back.
    for (const auto& c : {Case{1, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.teamSize);
        room.manager->UpdateData(false, table, c.teamSize, false, true, false, 0);
        int active = 0;
        for (auto& s : room.manager->_playerSlots) active += s->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(Seat(GameTeam::TEAM_2, 0).NameText(), "Ana");
        EXPECT_FALSE(Seat(GameTeam::TEAM_2, 0).ButtonShown());
        EXPECT_FALSE(Seat(GameTeam::TEAM_1, 0).Data.has_value());
        EXPECT_TRUE(Seat(GameTeam::TEAM_1, 0).ButtonShown());
    }
    // Checked after the loop because Bia's seat 1 is set up only in the pass with team size 2.
    EXPECT_EQ(Seat(GameTeam::TEAM_1, 1).NameText(), "Bia");
    // Records for seats the room does not have (a damaged table) are shown nowhere.
    table[20] = Record(GameTeam::NONE, 0, "Fora");
    // UpdateData compares team and seat for equality, so seat 7, seat -1 and a record without a
    // team match no widget and are passed over without an index ever being used.
    table[21] = Record(GameTeam::TEAM_1, 7, "Longe");
    table[22] = Record(GameTeam::TEAM_2, -1, "Antes");
    room.manager->UpdateData(false, table, 2, false, true, false, 0);
    for (auto& s : room.manager->_playerSlots)
        for (const char* name : {"Fora", "Longe", "Antes"}) EXPECT_NE(s->NameText(), name);
    table.erase(20);
    table.erase(21);
    table.erase(22);
    // A seat that is left becomes free again.
    table.erase(4);
    // With key 4 gone, the widget is set up with a null record, which must also clear the Data
    // left from the earlier call.
    room.manager->UpdateData(false, table, 2, false, true, false, 0);
    EXPECT_FALSE(Seat(GameTeam::TEAM_2, 0).Data.has_value());
    EXPECT_EQ(Seat(GameTeam::TEAM_2, 0).NameText(), PlayerSlotItem::kFreeName);
}

TEST(SeatSlot, ResettingTheBotsLeavesTheSeatedPlayersAlone) {
    Room room(TrucoScene::MENU);
    SeatTable table{{4, Record(GameTeam::TEAM_1, 0, "Ana")}};
    // A room list row before a player sat: bots everywhere.
    room.manager->UpdateData(false, {}, 2, true, false, false, 0);
    // Ana takes the first seat in display order, so bots are off for every seat after her and
    // those three turn vacant.
    room.manager->UpdateData(false, table, 2, true, false, false, 0);
    // The update has removed the bots, so one is put back by hand, as the boss. The reset then
    // meets both a bot and vacant seats, and has to hide the character of each.
    room.Seat(GameTeam::TEAM_2, 1).Setup(nullptr, false, true, false, false, 10000);
    room.manager->ResetSlotsWithBot();
    for (auto& s : room.manager->_playerSlots) {
        SCOPED_TRACE(s->NameText());
        // Data decides which seats are left alone, the same test that ResetSlotsWithBot makes.
        if (s->Data) {
            EXPECT_EQ(s->NameText(), "Ana");
            EXPECT_TRUE(Shown(s->_characterImage));
            EXPECT_TRUE(Shown(s->_classImage));
        } else {
            EXPECT_EQ(s->NameText(), PlayerSlotItem::kFreeName);
            EXPECT_FALSE(Shown(s->_characterImage));
            EXPECT_FALSE(Shown(s->_classImage));
        }
    }
}

TEST(SeatSlot, APressOnASeatClicksAndReachesTheManagersListeners) {
    Room room;
    // Presses reach the manager only after its Start has wired the widgets, so a frame runs before
    // the button is used.
    room.world.RunFrames(1);
    PlayerSlotItem* clicked = nullptr;
    room.manager->OnClickSlot.Add([&](PlayerSlotItem& s) { clicked = &s; });
    auto& seat = room.Seat(GameTeam::TEAM_2, 1);
    // Raises the button's own event, so the press takes the whole path: button, widget, manager,
    // listener. No Setup has run, so this does not depend on the button being shown.
    seat._button->onClick.Invoke();
    EXPECT_EQ(clicked, &seat);
    // Exactly one sound for one press, so a listener attached twice to the button would be noticed
    // here.
    EXPECT_EQ(room.sounds.Played(Sound::Button_click_in), 1);
}

}  // namespace
}  // namespace Varnel::Games
