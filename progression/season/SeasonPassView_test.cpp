/*
 * Drives the season pass screens in a simulated world and checks what the player sees against what
 * the season record holds afterwards. The first tests build layouts or call the display and
 * granting functions directly with tables of cases. The later ones go through the Screens fixture:
 * Set writes the record, Open shows the pass, buttons are pressed, and frames or Drain run before
 * results are read. Small fakes take the place of the roster, the decks view and the item info,
 * and record the calls they get. Table cases that change state build a fresh fixture, so one
 * purchase or collect cannot leak into the next.
 */
#include "progression/season/SeasonPassView.h"

#include <gtest/gtest.h>

#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/sound/testing/SoundProbe.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/User.h"
#include "progression/menu/IDecksView.h"
#include "progression/menu/IItemInfo.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPanels.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonScreens.h"
#include "progression/trophyroad/TrophyRoadCollect.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
namespace ui = platform::ui;
namespace T = SeasonTexts;

// Builds the six row tables one after another under the same canvas, so a table that the layout
// builder rejects by throwing fails here. Nothing is pressed or looked up, so behaviour is left to
// the fixture tests below.
TEST(SeasonPassScreensTest, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows :
         {SeasonScreens::PassRows(), SeasonScreens::CellRows(), SeasonScreens::SlotRows(),
          SeasonScreens::BuyLevelRows(), SeasonScreens::BuyPassRows(), SeasonScreens::PassInfoRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
}

// Checks MakeSlotDisplay without a screen: the catalogue, reward, lane, status and pass ownership
// go in, and the texts, pictures and marks come out. The reward's four values are the item, its
// id, the amount and the aux.
TEST(SeasonPassScreensTest, ASlotShowsItsRewardByKindLaneAndPass) {
    rewards_testing::RewardsFixture f;
    const Catalogue* c = &f.definitions;
    using S = SeasonSlot;
    using C = CellStatus;
    // The marks depend on lane, status and pass together. A pass lane without the pass shows the
    // lock and loses both the highlight and the tick, yet a collected status still hides the name
    // there. For pictures, a drink tied to a character shows the character and moves the drink to
    // the aux picture, and a skin's aux of 1 gives the picture ending in -2.
    struct Case {
        const char* name;
        SeasonLaneReward reward;
        S slot;
        C status;
        bool premium;
        bool visible, locked, completed, highlighted, nameVisible;
        std::string text, picture;
        bool aux;
        std::string auxPicture;
    } cases[] = {
        {"a free box to collect",
         {Itens::boxGreat, 0, 1, 0},
         S::Free,
         C::toCollect,
         false,
         true,
         false,
         false,
         true,
         true,
         "Caixa Grande",
         "Catalogue/Itens/boxGreat",
         false,
         ""},
        {"the pass lane without the pass",
         {Itens::boxMega, 0, 1, 0},
         S::Pass,
         C::toCollect,
         false,
         true,
         true,
         false,
         false,
         true,
         "Caixa Gigante",
         "Catalogue/Itens/boxMega",
         false,
         ""},
        {"a pass reward marked without the pass shows no tick",
         {Itens::boxMega, 0, 1, 0},
         S::Pass,
         C::collected,
         false,
         true,
         true,
         false,
         false,
         false,
         "Caixa Gigante",
         "Catalogue/Itens/boxMega",
         false,
         ""},
        {"a collected pass reward",
         {Itens::boxMega, 0, 1, 0},
         S::Pass,
         C::collected,
         true,
         true,
         false,
         true,
         false,
         false,
         "Caixa Gigante",
         "Catalogue/Itens/boxMega",
         false,
         ""},
        {"a drink for anyone",
         {Itens::smartPointsDrink, 0, 20, 0},
         S::Pass,
         C::toCollect,
         true,
         true,
         false,
         false,
         true,
         true,
         "+20",
         "Catalogue/Itens/smartPointsDrink",
         false,
         ""},
        {"a drink for a character",
         {Itens::smartPointsDrink, 110, 20, 0},
         S::Free,
         C::locked,
         false,
         true,
         false,
         false,
         false,
         true,
         "+20",
         "Catalogue/Players/player110-1",
         true,
         "Catalogue/Itens/smartPointsDrink"},
        {"a character with its puzzle",
         {Itens::players, 200, 1, 0},
         S::Free,
         C::toCollect,
         false,
         true,
         false,
         false,
         true,
         true,
         "Dalva",
         "Catalogue/Players/player200-1",
         true,
         "Catalogue/Players/puzzle-200"},
        {"a character without",
         {Itens::players, 110, 1, 0},
         S::Free,
         C::toCollect,
         false,
         true,
         false,
         false,
         true,
         true,
         "Zé",
         "Catalogue/Players/player110-1",
         false,
         ""},
        {"a character's second skin",
         {Itens::playerSkin, 210, 1, 1},
         S::Free,
         C::toCollect,
         false,
         true,
         false,
         false,
         true,
         true,
         "Mestre",
         "Catalogue/Players/player210-2",
         false,
         ""},
        {"no pass reward", {}, S::Pass, C::locked, true, false, false, false, false, true, "", "", false, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const auto d = MakeSlotDisplay(c, k.reward, k.slot, k.status, k.premium);
        EXPECT_EQ(d.visible, k.visible);
        EXPECT_EQ(d.lockedMark, k.locked);
        EXPECT_EQ(d.completedMark, k.completed);
        EXPECT_EQ(d.highlighted, k.highlighted);
        EXPECT_EQ(d.nameVisible, k.nameVisible);
        // An empty reward hides the slot, so its name and picture are not compared. The aux fields
        // are still checked, because a hidden slot must not leave an aux picture switched on.
        if (k.visible) {
            EXPECT_EQ(d.name, k.text);
            EXPECT_EQ(d.picture, k.picture);
        }
        EXPECT_EQ(d.auxVisible, k.aux);
        EXPECT_EQ(d.auxPicture, k.auxPicture);
    }
    // A currency names its amount and its picture by its id, which the slot keeps as the aux.
    const auto coins = MakeSlotDisplay(c, {Itens::coins, 2, 100, 0}, S::Pass, C::toCollect, true);
    EXPECT_EQ(coins.name, "100");
    EXPECT_EQ(coins.auxID, 2);
}

// The road's rows of kinds the shipped road does not hold yet, granted as a slot grants them.
TEST(SeasonPassScreensTest, RowsOfEveryKindGrantWhatTheSlotPromises) {
    // Here id is what the row holds and param is the character picked for it. A drink with id 0
    // therefore turns into points for 110 through param, while the same drink with 110 at level 35
    // is granted unchanged as a drink.
    struct Case {
        const char* name;
        Itens item;
        int id, amount, param, level110;
        Itens granted;
        int grantedId;
    } cases[] = {
        {"a character: the pieces it needs", Itens::players, 120, 1, 0, 1, Itens::puzzlePoints, 120},
        {"a character's drink to it", Itens::smartPointsDrink, 110, 20, 110, 1, Itens::smartPoints, 110},
        {"anyone's drink to the one chosen", Itens::smartPointsDrink, 0, 20, 110, 1, Itens::smartPoints, 110},
        {"a drink nobody can take stays a drink", Itens::smartPointsDrink, 0, 20, 110, 35,
         Itens::smartPointsDrink, 0},
        {"coins as they stand", Itens::coins, 2, 100, 0, 1, Itens::coins, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rewards_testing::RewardsFixture f;
        f.Start();
        // The level decides whether 110 can still take a drink, so it has to be set before the
        // grant is made.
        f.profile->GetTruqueiro(RadivuririEnum::player110).Level = c.level110;
        ASSERT_TRUE(f.Grant([&] {
            TrophyRoadCollect::GrantRow(*f.service, c.item, c.id, c.amount, 0, c.param,
                                        CollectHandler::COLLECT);
        }));
        f.Drain();
        // Stops the case here when nothing was granted, since front() on an empty list is
        // undefined.
        ASSERT_FALSE(f.service->listRewards().empty());
        const auto& got = f.service->listRewards().front();
        EXPECT_EQ(got.itemName, c.granted);
        EXPECT_EQ(got.idItem, c.grantedId);
        // The row says one character, but the grant is counted in puzzle pieces, so the amount
        // must come from the catalogue's need for character 120 and not from the row's 1.
        if (c.item == Itens::players) {
            EXPECT_EQ(got.amount,
                      f.definitions.players.GetValue(RadivuririEnum::player120).PuzzleAmountNeeded);
        }
    }
}

// Plays the roster without answering. It keeps the handler and the condition it was given, so a
// test can choose a character later by calling Collect itself. The handler is a borrowed pointer
// and has to be alive at that moment.
struct FakeRoster : IPlayersView {
    ICollectorHandler* handler = nullptr;
    GenericObject condition;
    int asked = 0, recounts = 0;
    void ChooseDrink(ICollectorHandler& h, GenericObject c) override {
        ++asked;
        handler = &h;
        condition = std::move(c);
    }
    void CheckUnlockableRadivuriri() override { ++recounts; }
};
// Counts recount requests, so a test can tell one refresh on closing from none or from several.
struct FakeDecks : IDecksView {
    int recounts = 0;
    void CheckUnlockableDecks() override { ++recounts; }
};
// Records the kind from each call in order and drops the other arguments, so the size of the list
// tells how many times info was shown.
struct FakeInfo : IItemInfo {
    std::vector<Itens> shown;
    void ShowItem(Itens kind, int, int, int) override { shown.push_back(kind); }
};

// Sets up the season screens with the services they reach: a toast wired to the hub's messages,
// the item info fake and a sound probe. A roster and a decks view are not registered here, because
// some tests check what happens without a roster. Tests that need them register their own.
struct Screens : MenuFixture {
    Screens() {
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        auto* toastObject = world().CreateGameObject("Toast", canvas);
        toast = toastObject->AddComponent<ToastView>();
        // Toasted reads this label, so it must be attached before a test causes a message.
        toast->_DescText = toastObject->AddComponent<ui::Label>();
        hub->gameObject().AddComponent<VNMessages>()->toast = toast;
        VNTools::Register<IItemInfo>(&info);
        probe = framework::testing::SoundProbe(
            hub->gameObject(), {Sound::Button_deny, Sound::Coins_on_buy, Sound::Bought_season});
        built = SeasonScreens::Build(world(), *canvas);
        // BuildPass takes the struct that Build returned, so the two calls cannot be swapped. The
        // frame that follows runs before a test touches the new objects.
        SeasonScreens::BuildPass(world(), *canvas, built);
        backend.world.RunFrames(1);
    }
    // Gives the live season record and not a copy, so writes through it are what the screens read
    // next. It dereferences without a check and needs a profile that has a current season.
    Season& S() { return *SeasonActions::Current(*profile); }
    // Writes the record directly and refreshes nothing on screen. Call it before Open, or update
    // the widget under test by hand afterwards, as the alarm test does.
    void Set(int beans, int tier, int tokens, bool premium = false) {
        profile->Currencies()->Beans = beans;
        S().Tier = tier;
        S().Tokens = tokens;
        S().Premium = premium;
    }
    void Open() {
        built.pass->Show();
        backend.world.RunFrames(2);
    }
    // Searches by road row and not by position on screen. The list holds objects for its visible
    // rows, so a row scrolled out of view gives null; assert on the result before using it.
    SeasonCellLayout* Cell(int index) {
        for (auto& [i, object] : built.pass->scrollData.Get()->visibleCells())
            if (i == index) return object->GetComponent<SeasonCellLayout>();
        return nullptr;
    }
    // Passes on the null from Cell, so one check by the caller covers both a missing row and its
    // slots.
    SlotSeasonButton* Slot(int index, SeasonSlot lane) {
        auto* cell = Cell(index);
        if (!cell) return nullptr;
        return lane == SeasonSlot::Free ? cell->slotFree.Get() : cell->slotPass.Get();
    }
    // Returns whatever the label holds now. An earlier message would still be there, so the tests
    // expecting an empty string rely on a fresh fixture.
    std::string Toasted() { return toast->_DescText.Get()->text(); }

    GameObject* canvas = nullptr;
    ToastView* toast = nullptr;
    FakeInfo info;
    framework::testing::SoundProbe probe;
    SeasonScreens built;
};

// The start row is the tier less two, held within the list: tier 0 stays at row 0, tier 5 opens at
// 3, and tier 50 stops at 41. The level label shows the tier plus one, and the token label sets
// the tokens held against the cost of the next tier, 300 for tier 6.
TEST(SeasonPassScreensTest, TheListOpensTwoAboveTheTierWithTheCurrentTierMarked) {
    struct Case {
        int tier, tokens, first;
        const char* level;
        const char* tokensText;
    } cases[] = {
        {0, 0, 0, "1", "0/75"},
        {5, 120, 3, "6", "120/300"},
        {50, 40, 41, "51", "40/500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        Screens f;
        f.Set(0, c.tier, c.tokens);
        f.Open();
        auto* list = f.built.pass->scrollData.Get();
        EXPECT_EQ(list->itemCount(), SeasonPassView::GetTotalSeasonItens());
        EXPECT_EQ(f.built.pass->source().rows.size(), 43u);
        EXPECT_EQ(f.built.pass->source().GetCurrentLevelIndex(), c.first);
        ASSERT_NE(f.Cell(c.first), nullptr) << "the list opens on its start row";
        EXPECT_EQ(f.built.pass->LevelPassText.Get()->text(), c.level);
        EXPECT_EQ(f.built.pass->ExperiencePassText.Get()->text(), c.tokensText);
        // Walks the visible cells because the others have no object to inspect. The tier 50 case
        // opens on row 41, where the last level panel replaces the ordinary slots; its current
        // tier mark must stay off on these rows, since none of them is 50.
        for (auto& [i, object] : list->visibleCells()) {
            auto* cell = object->GetComponent<SeasonCellLayout>();
            EXPECT_EQ(cell->panelCurrentTier.Get()->activeSelf(), i == c.tier) << i;
            EXPECT_EQ(cell->lastLevelPanel.Get()->gameObject().activeSelf(), i == 41) << i;
            EXPECT_EQ(cell->slotFree.Get()->gameObject().activeInHierarchy(), i != 41) << i;
        }
    }
}

// Covers both lanes of tier 0. Without the pass, the pass lane's slot still has the status
// toCollect, because the status ignores pass ownership; the refusal comes on the press, which
// opens the item info in place of the reward panel.
TEST(SeasonPassScreensTest, ACollectMarksItsLaneAndOpensThePanelFreeOnlyForTheFreeLane) {
    struct Case {
        const char* name;
        bool premium;
        SeasonSlot lane;
        bool pays;
        bool free;
        int doubling;
    } cases[] = {
        {"the free lane's great box", false, SeasonSlot::Free, true, true, 1},
        {"the pass lane without the pass", false, SeasonSlot::Pass, false, false, 0},
        {"the pass lane's mega box", true, SeasonSlot::Pass, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        f.Set(0, 0, 0, c.premium);
        f.Open();
        auto* slot = f.Slot(0, c.lane);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->cellStatus, CellStatus::toCollect);
        // The second press comes before Drain, while the first collect may still be under way. A
        // paid lane must end with one panel, whereas the refused lane shows its info for both
        // presses.
        slot->button.Get()->Press();
        slot->button.Get()->Press();
        f.Drain();
        auto& entry = f.S().GetSeasonReward(0);
        EXPECT_EQ(c.lane == SeasonSlot::Free ? entry.FreeCollected : entry.PassCollected, c.pays);
        // The opposite lane's flag is checked too, so a collect that marked the wrong lane or both
        // lanes would fail.
        EXPECT_FALSE(c.lane == SeasonSlot::Free ? entry.PassCollected : entry.FreeCollected);
        ASSERT_EQ(f.panel.opened.size(), c.pays ? 1u : 0u) << "paid once, however many taps";
        EXPECT_EQ(f.info.shown.size(), c.pays ? 0u : 2u) << "a pass reward without the pass shows its info";
        EXPECT_EQ(f.panel.doublingOffers, c.doubling);
        if (!c.pays) continue;
        EXPECT_EQ(f.panel.opened[0].title, T::kTitle);
        EXPECT_TRUE(f.panel.opened[0].showCurrencies);
        EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Left);
        EXPECT_EQ(f.panel.opened[0].isFree, c.free);
        // The slot is looked up again by row, because list cells are reused and the earlier
        // pointer need not belong to row 0 after the collect.
        EXPECT_EQ(f.Slot(0, c.lane)->cellStatus, CellStatus::collected);
        EXPECT_TRUE(f.Slot(0, c.lane)->completedObj.Get()->activeSelf());
    }
}

// The pass is owned here, so the lock can come from the tier alone: the player is at 0 and the
// slot is on tier 1. The expected info is that tier's free reward in the road table, a normal box.
TEST(SeasonPassScreensTest, ALockedTierShowsItsInfoAndPaysNothing) {
    Screens f;
    f.Set(0, 0, 0, true);
    f.Open();
    auto* slot = f.Slot(1, SeasonSlot::Free);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->cellStatus, CellStatus::locked);
    slot->button.Get()->Press();
    f.Drain();
    ASSERT_EQ(f.info.shown.size(), 1u);
    EXPECT_EQ(f.info.shown[0], Itens::boxNormal);
    EXPECT_FALSE(f.S().GetSeasonReward(1).FreeCollected);
    EXPECT_TRUE(f.panel.opened.empty());
}

// Walks through who may take a drink. Level 35 counts as the top. With id 0 the roster is asked if
// someone can still take it; with a character's id it is paid at once when that character is owned
// and below the top. A character at the top leads to a message, and to the roster as well if
// another owned character has room.
TEST(SeasonPassScreensTest, ADrinkFindsItsCharacterOrSaysWhyNot) {
    struct Case {
        const char* name;
        int drinkId;   // the slot's drink: 0 anyone's, else a character's
        int level110;  // character 110's level (owned)
        bool own120;   // 120 owned, at level 1
        bool roster;
        const char* toast;
        int asked;  // the roster asked to choose
        bool paidAtOnce;
    } cases[] = {
        {"anyone's drink asks the roster", 0, 1, false, true, "", 1, false},
        {"without a roster the equipped character takes it", 0, 1, false, false, "", 0, true},
        {"nobody below the top", 0, 35, false, true, T::kAllAtTop, 0, false},
        {"nobody below the top, no roster", 0, 35, false, false, T::kAllAtTop, 0, false},
        {"its own character below the top", 110, 1, false, true, "", 0, true},
        {"its own character at the top, another below", 110, 35, true, true, T::kCharacterAtTop, 1, false},
        {"its own character at the top, nobody below", 110, 35, false, true, T::kAllAtTop, 0, false},
        {"its character not owned", 120, 1, false, true, T::kNotOwned, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        FakeRoster roster;
        if (c.roster) VNTools::Register<IPlayersView>(&roster);
        // The levels and the ownership of 120 are set before the press, because the slot picks
        // between paying, asking and refusing from them.
        f.profile->GetTruqueiro(RadivuririEnum::player110).Level = c.level110;
        if (c.own120) f.profile->GetTruqueiro(RadivuririEnum::player120).SetAvailable(1);
        f.Set(0, 1, 0, true);
        f.Open();
        // Tier 1's pass lane is a 20-point drink for anyone; the road has none for one character,
        // so the slot is given one.
        auto* slot = f.Slot(1, SeasonSlot::Pass);
        ASSERT_NE(slot, nullptr);
        // Changed after Open, since configuring the cell fills the slot from the road and would
        // put the 0 back.
        slot->reward.idItem = c.drinkId;
        slot->button.Get()->Press();
        f.Drain();
        EXPECT_EQ(f.Toasted(), c.toast);
        EXPECT_EQ(roster.asked, c.asked);
        // While the roster is still choosing, the lane must remain uncollected; otherwise a player
        // who never answers would lose the drink.
        EXPECT_EQ(f.S().GetSeasonReward(1).PassCollected, c.paidAtOnce);
        EXPECT_EQ(f.panel.opened.size(), c.paidAtOnce ? 1u : 0u);
        if (!roster.asked) continue;
        // The list reuses the cell for another tier before the player chooses: the answer still
        // pays tier 1's pass lane.
        f.Cell(1)->ConfigureCell(20);
        // When 120 is owned in a case that reaches this point, 110 is at the top, so 120 is the
        // one with room. In the other asked case 110 is at level 1 and takes it.
        const auto chosen = c.own120 ? RadivuririEnum::player120 : RadivuririEnum::player110;
        const int experience = f.profile->GetTruqueiro(chosen).Experience;
        // Answers as the roster would, handing back the condition it received. Row 20's pass lane
        // also holds a 20-point drink for anyone, so the reward alone would not show which tier
        // was paid; the two collected flags do.
        roster.handler->Collect(GenericObject().AddObject(chosen), roster.condition);
        f.Drain();
        EXPECT_TRUE(f.S().GetSeasonReward(1).PassCollected);
        EXPECT_FALSE(f.S().GetSeasonReward(20).PassCollected);
        EXPECT_GT(f.profile->GetTruqueiro(chosen).Experience, experience);
    }
}

// At tier 2 without the pass, the free lanes of tiers 0, 1 and 2 are waiting, which gives the
// alarm 3. Marking tier 0 in the record leaves 2, and the button may show that only after the
// screen closes and asks for a recount.
TEST(SeasonPassScreensTest, ClosingRefreshesTheBadgesAndTheButtonsAlarm) {
    Screens f;
    FakeRoster roster;
    FakeDecks decks;
    VNTools::Register<IPlayersView>(&roster);
    VNTools::Register<IDecksView>(&decks);
    f.Set(0, 2, 0);
    // Set changed the record without telling the button, so the first count has to be asked for.
    f.built.button->UpdateButtonData();
    auto count = [&] { return f.built.button->alarmView.Get()->_amount.Get()->text(); };
    EXPECT_EQ(count(), "3");
    f.Open();
    EXPECT_TRUE(f.built.pass->panelOpened);
    // Collected behind the button's back: the button recounts when the screen closes.
    f.S().SetRewards(0, true, SeasonSlot::Free);
    f.built.pass->Hide(true);
    EXPECT_FALSE(f.built.pass->panelOpened);
    // Exactly one recount since the fixture was built, so opening the screen must not have
    // triggered one.
    EXPECT_EQ(roster.recounts, 1);
    EXPECT_EQ(decks.recounts, 1);
    EXPECT_EQ(count(), "2");
}

// The price is ten beans however many tokens are missing. The question names the gap to the next
// tier: 75 less 60 is 15 at tier 0, and the full 400 at tier 7. Buying fills that gap exactly, so
// the tokens end at 0. The cases with 10 and 9 beans sit on both sides of the price.
TEST(SeasonPassScreensTest, BuyingALevelSpendsTenBeansOrDenies) {
    struct Case {
        const char* name;
        int beans, tier, tokens;
        std::string question;
        int beansAfter, tierAfter, tokensAfter;
    } cases[] = {
        {"60 of 75 tokens", 12, 0, 60, "DESEJA COMPRAR 15 FICHAS E PULAR PARA O PRÓXIMO PATAMAR?", 2, 1, 0},
        {"at tier 7", 10, 7, 0, "DESEJA COMPRAR 400 FICHAS E PULAR PARA O PRÓXIMO PATAMAR?", 0, 8, 0},
        {"short of beans", 9, 0, 60, "DESEJA COMPRAR 15 FICHAS E PULAR PARA O PRÓXIMO PATAMAR?", 9, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        f.Set(c.beans, c.tier, c.tokens);
        f.Open();
        auto* cell = f.Cell(c.tier);
        ASSERT_NE(cell, nullptr);
        cell->buyLevelButton.Get()->Press();
        f.backend.world.RunFrames(1);
        auto* panel = f.built.buyLevel;
        ASSERT_TRUE(panel->shown());
        EXPECT_EQ(panel->infoText.Get()->text(), c.question);
        panel->buyButton.Get()->Press();
        // The first press closes the panel whether it buys or denies, so the second must neither
        // spend beans nor play another sound. The sound counts of one below depend on this.
        panel->buyButton.Get()->Press();
        f.Drain();
        EXPECT_FALSE(panel->shown()) << "bought or denied, the panel closes";
        const bool bought = c.tierAfter > c.tier;
        EXPECT_EQ(f.probe.Played(Sound::Coins_on_buy), bought ? 1 : 0);
        EXPECT_EQ(f.probe.Played(Sound::Button_deny), bought ? 0 : 1);
        EXPECT_EQ(f.profile->Currencies()->Beans, c.beansAfter) << "a second tap buys nothing";
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.S().Tokens, c.tokensAfter);
        // Both labels are compared in the denied case as well, where they must still show the old
        // level. The season button has to follow the purchase even though the pass screen is the
        // one open.
        EXPECT_EQ(f.built.pass->LevelPassText.Get()->text(), std::to_string(c.tierAfter + 1));
        EXPECT_EQ(f.built.button->LevelPassText.Get()->text(), std::to_string(c.tierAfter + 1));
    }
}

// The combo costs 249 beans and adds eight tiers up to a cap of 42: tier 3 goes to 11, tier 38
// stops at 42 instead of 46, and tier 45 keeps its place while still getting the pass.
TEST(SeasonPassScreensTest, TheComboSellsThePassOnceAndHidesItsButtons) {
    struct Case {
        const char* name;
        int beans, tier;
        bool bought;
        int tierAfter;
    } cases[] = {
        {"at tier 3", 249, 3, true, 11},
        {"at tier 38", 300, 38, true, 42},
        {"above the cap", 249, 45, true, 45},
        {"one bean short", 248, 3, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        f.Set(c.beans, c.tier, 0);
        f.Open();
        auto* buyPass = f.built.pass->btnBuyPremium.Get();
        EXPECT_TRUE(buyPass->gameObject().activeSelf());
        EXPECT_FALSE(f.built.pass->infoSeasonButtonObj.Get()->activeSelf());
        buyPass->Press();
        f.backend.world.RunFrames(1);
        auto* panel = f.built.buyPass;
        ASSERT_TRUE(panel->shown());
        panel->BuyComboPassButton.Get()->Press();
        // A second press in the same frame must not charge again. With 300 beans the balance ends
        // at 51.
        panel->BuyComboPassButton.Get()->Press();
        f.Drain();
        EXPECT_EQ(f.S().Premium, c.bought);
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.profile->Currencies()->Beans, c.beans - (c.bought ? 249 : 0));
        EXPECT_EQ(panel->shown(), !c.bought) << "a refusal leaves the panel open";
        EXPECT_EQ(f.probe.Played(Sound::Bought_season), c.bought ? 1 : 0);
        // Unlike the level panel, this one stays open after a refusal, so both presses reach it
        // and both must deny.
        EXPECT_GE(f.probe.Played(Sound::Button_deny), c.bought ? 0 : 2) << "each refused tap denies";
        // Once the pass is owned, the buy buttons on the screen and in the panel go away and the
        // info button takes their place.
        EXPECT_EQ(buyPass->gameObject().activeSelf(), !c.bought);
        EXPECT_EQ(panel->BuyComboPassButton.Get()->gameObject().activeSelf(), !c.bought);
        EXPECT_EQ(f.built.pass->infoSeasonButtonObj.Get()->activeSelf(), c.bought);
    }
}

// A box needs tier 70 and 500 tokens together. Tier 69 with 600 tokens fails on the tier, and tier
// 70 with 499 fails by one token. A grant takes 500 tokens and moves the tier up by one.
TEST(SeasonPassScreensTest, TheLastLevelTurnsTokensIntoABoxFromTierSeventy) {
    struct Case {
        const char* name;
        int tier, tokens;
        bool grants;
        const char* toast;
    } cases[] = {
        {"tier 69", 69, 600, false, T::kNoTokens},
        {"tier 70 short of tokens", 70, 499, false, T::kNoTokens},
        {"tier 70", 70, 600, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        f.Set(0, c.tier, c.tokens);
        f.Open();
        // Row 41 is in view because the start row for tiers 69 and 70 is held there.
        auto* cell = f.Cell(41);
        ASSERT_NE(cell, nullptr);
        auto* last = cell->lastLevelPanel.Get();
        // Colour 1 marks a box that can be taken and colour 0 one that cannot, so the panel must
        // have judged tier and tokens before a press.
        EXPECT_EQ(last->cellImage.Get()->color, last->cellBoxStatus[c.grants ? 1 : 0]);
        last->grabBoxButton.Get()->Press();
        f.Drain();
        EXPECT_EQ(f.Toasted(), c.toast);
        // The tokens left are too few for a second one.
        last->grabBoxButton.Get()->Press();
        f.Drain();
        EXPECT_EQ(f.Toasted(), T::kNoTokens);
        // A refused case denies both presses. After a grant, 600 less 500 leaves 100 tokens, so
        // the second press alone denies.
        EXPECT_EQ(f.probe.Played(Sound::Button_deny), c.grants ? 1 : 2);
        EXPECT_EQ(f.S().Tier, c.tier + (c.grants ? 1 : 0));
        EXPECT_EQ(f.S().Tokens, c.tokens - (c.grants ? 500 : 0));
        ASSERT_EQ(f.panel.opened.size(), c.grants ? 1u : 0u);
        if (!c.grants) continue;
        // This panel differs from a lane's collect: it has no title, hides the currencies and does
        // not count as free.
        EXPECT_EQ(f.panel.opened[0].title, "");
        EXPECT_FALSE(f.panel.opened[0].showCurrencies);
        EXPECT_FALSE(f.panel.opened[0].isFree);
        EXPECT_EQ(f.built.pass->ExperiencePassText.Get()->text(), "100/500");
        EXPECT_EQ(last->cellImage.Get()->color, last->cellBoxStatus[0]);
    }
}

// The expected numbers are the pass lane entries of the road table counted by kind, so editing
// that table means editing these lines. The coins line counts 15 rows and not the coins they pay.
TEST(SeasonPassScreensTest, TheSummaryCountsThePassLane) {
    Screens f;
    f.Set(0, 0, 0, true);
    f.Open();
    auto* info = f.built.passInfo;
    info->_OpenButtons[0].Get()->Press();
    f.backend.world.RunFrames(1);
    ASSERT_TRUE(info->shown());
    auto line = [&](int i) { return info->texts[static_cast<std::size_t>(i)].Get()->text(); };
    EXPECT_EQ(line(0), "8 Caixa Grande");
    EXPECT_EQ(line(1), "5 Caixa Gigante");
    EXPECT_EQ(line(2), "2 Caixa de baralho");
    EXPECT_EQ(line(3), "15 PACOTE DE Moedas");
    // Reopening would add to old counts if they were kept, so closing has to bring them back to
    // zero.
    info->Hide(true);
    EXPECT_EQ(info->boxGreat + info->boxMega + info->boxDeck + info->coins, 0) << "closing resets the counts";
}

}  // namespace
