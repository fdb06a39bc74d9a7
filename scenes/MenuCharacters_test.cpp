/*
 * Plays one long session from a new guest's home into a match and checks that the roster, the
 * detail screen, the trophy road and the table follow the same records. Taps drive the screens,
 * while progress that would take many matches is written straight into the profile. Each stage
 * needs the one before it: the character is unlocked, raised, rewarded and equipped, then receives
 * the drink and sits at the table. Pixels are read after an explicit render, the rest from labels
 * and records.
 */
#include "scenes/MenuCharacters.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/hub/VNTools.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "menus/MainCharacterView.h"
#include "menus/characters/PlayerDetailView.h"
#include "menus/characters/PlayersView.h"
#include "platform/ads/AdsService.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardsView.h"
#include "progression/trophyroad/TrophyCellLayout.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScene.h"
#include "table/seats/PlayerVisuals.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kScreen = Color::FromRgb(0x17324D);

// Looks for a label anywhere under the named object. A missing object and a missing label both
// give an empty string, so a comparison fails instead of crashing.
std::string Text(AppTestWorld& w, const char* name) {
    auto* object = w.FindAny(name);
    auto* label = object ? object->GetComponentInChildren<platform::ui::Label>(true) : nullptr;
    return label ? label->text() : std::string();
}

// A tap at the centre of an object that shares its name with others (list cells).
void TapAt(AppTestWorld& w, platform::engine::GameObject& object) {
    // Press and release land on the same point, the middle of the object's rectangle, and one
    // frame lets the interface handle them.
    const auto r = w.PixelRect(object);
    auto& input = w.Service<platform::ui::InputService>();
    input.PointerDown(0, {r.x + r.width / 2, r.y + r.height / 2});
    input.PointerUp(0, {r.x + r.width / 2, r.y + r.height / 2});
    w.RunFrames(1);
}

// Taps through the reward panel until it closes.
void CloseRewards(AppTestWorld& w) {
    // The panel is looked up even while inactive, so the search does not depend on whether it has
    // opened yet.
    auto* panel = w.FindObjectOfType<RewardsView>(true);
    ASSERT_NE(panel, nullptr);
    w.RunFor(0.5f);
    auto& ads = w.Service<platform::ads::AdsService>();
    auto adShowing = [&] {
        for (auto& p : ads.Panels())
            if (p.fullScreen()) return true;
        return false;
    };
    // The number of rounds is bounded, so a panel that does not close fails the assertion after
    // the loop instead of hanging the test.
    for (int i = 0; i < 20 && panel->IsOpen(); ++i) {
        // A free reward may bring an interstitial first: it plays out.
        w.RunUntil([&] { return !adShowing(); }, 10);
        // The first button found is tapped and the search stops there, because the tap may change
        // which buttons exist.
        for (const char* button : {"OpenBoxButton", "NextButton", "CollectButton"})
            if (w.FindAny(button)) {
                w.TapOn(button);
                break;
            }
        // Waits past the summary's own delay, so that the next step's button has had time to
        // appear.
        w.RunFor(RewardsView::kSummaryDelay + 1.5f);
    }
    ASSERT_FALSE(panel->IsOpen());
}

// From a new guest's home, by taps: the roster with a character whose pieces were credited, its
// unlock, the detail screen with its road, equipping it (the home's figure and the next match's
// table show it), a level reward claimed, and the roster opened by a drink cell of the trophy road.
TEST(MenuCharactersTest, UnlockEquipClaimAndChooseADrinkReceiverFromTheMenu) {
    AppTestWorld w;
    auto& quick = w.Service<QuickMatch>();
    // Needed only by the match at the end of the test, but switched on before the app is used.
    quick.options.enabled = true;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    w.Render();
    w.SaveArtifact("menus/characters_home.png");
    EXPECT_GT(w.Share(w.PixelRect("OpenPlayers"), AppTestWorld::Near(kBlue), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("RulesButton"), AppTestWorld::Near(kBlue), 8), 0.5) << "nothing covers it";

    // Credited from outside: 170's pieces and coins.
    auto* profile = VNTools::Profile();
    ASSERT_NE(profile, nullptr);
    {
        // The inner block ends the batch before the app runs on, so the screens meet the finished
        // records.
        RecordBatch batch(profile->writer());
        auto& character = profile->GetTruqueiro(RadivuririEnum::player170);
        character.SetPuzzle(120);
        profile->Currencies()->SetValue(CurrenciesEnum::Coins, 1000, CurrencyAction::add, true);
    }
    w.RunFor(0.5f);

    w.TapOn("OpenPlayers");
    w.RunFor(0.5f);
    auto* roster = w.FindObjectOfType<PlayersView>(true);
    ASSERT_TRUE(roster && roster->shown());
    w.Render();
    w.SaveArtifact("menus/roster.png");
    EXPECT_GT(w.Share(w.PixelRect("PlayersTitle"), AppTestWorld::Near(kScreen), 8), 0.5);
    EXPECT_TRUE(w.HasText("PlayersTitle"));
    EXPECT_GT(w.Share(w.PixelRect("PlayerCellUnlock"), AppTestWorld::Near(kGold, 40), 8), 0.4)
        << "the ready character's unlock button";
    EXPECT_EQ(roster->playersObj.size(), 3u);

    // The unlock brings up the reward panel over the roster, which has to be closed before the
    // roster can be used again.
    w.TapOn("PlayerCellUnlock");
    CloseRewards(w);
    EXPECT_TRUE(profile->GetTruqueiroAvailable(RadivuririEnum::player170, 1));
    EXPECT_FALSE(w.FindAny("PlayerCellUnlock"));
    // Unlocked at level 1; its level credited from outside, as matches would raise it.
    {
        RecordBatch batch(profile->writer());
        // Level 5 lies above the level 3 whose reward is claimed further down.
        profile->GetTruqueiro(RadivuririEnum::player170).SetLevel(5);
    }
    // Closing and reopening makes the roster show the level that was just written.
    w.TapOn("PlayersClose");
    w.RunFor(0.5f);
    w.TapOn("OpenPlayers");
    w.RunFor(0.5f);

    // The first cell is now 170, owned at level 5.
    w.TapOn("PlayerCell");
    w.RunFor(1);
    auto* detail = w.FindObjectOfType<PlayerDetailView>(true);
    ASSERT_TRUE(detail && detail->shown());
    EXPECT_EQ(detail->ShownCharacter(), RadivuririEnum::player170);
    EXPECT_EQ(Text(w, "DetailEquip"), "EQUIPAR");
    platform::engine::GameObject* levelThree = nullptr;
    // The road repeats one kind of cell, so the wanted one is found by its index and not by its
    // name; what gets tapped is the button inside it.
    for (auto* cell : detail->gameObject().GetComponentsInChildren<PlayerCellLayout>())
        if (cell->CellIndex == 3)
            levelThree = cell->_ClickButton.Get() ? &cell->_ClickButton.Get()->gameObject() : nullptr;
    ASSERT_NE(levelThree, nullptr);
    TapAt(w, *levelThree);
    w.RunFor(0.5f);
    // The selected cell decides what the buy button acts on, so this must be 3 before the claim.
    EXPECT_EQ(detail->cellIndex, 3);
    w.Render();
    w.SaveArtifact("menus/character_detail.png");
    EXPECT_GT(w.Share(w.PixelRect("DetailEquip"), AppTestWorld::Near(kGold, 40), 8), 0.4);
    EXPECT_GT(w.Share(w.PixelRect("DetailBuy"), AppTestWorld::Near(kGold, 40), 8), 0.3)
        << "the claim is offered";
    EXPECT_TRUE(w.HasText("DetailName"));
    EXPECT_TRUE(w.HasText("DetailPrice"));
    // The borrowed figure drew over the left panel.
    EXPECT_GT(w.Share(w.PixelRect("DetailFigure"),
                      [](AppTestWorld::Pixel p) {
                          // Counts the pixels clearly unlike the dark panel behind the figure. A
                          // twentieth of the area is enough to show that something was drawn
                          // there.
                          return AppTestWorld::Distance(p, {0x1E, 0x28, 0x38, 255}) > 60;
                      }),
              0.05);
    // The road's cells drew in the list.
    auto road = w.PixelRect("DetailRoad");
    // An upper limit this time: if the bare screen colour filled more of the list, its cells would
    // be missing.
    EXPECT_LT(w.Share(road, AppTestWorld::Near(kScreen, 8)), 0.6);

    w.TapOn("DetailBuy");
    CloseRewards(w);
    EXPECT_TRUE(profile->GetTruqueiro(RadivuririEnum::player170).GetReward(3).Collected);
    // The reward of level 3 is a voice clip, so the claim must both mark the reward and make the
    // clip available.
    EXPECT_TRUE(profile->GetTruqueiro(RadivuririEnum::player170).GetVoiceAvailable(VoiceClip::TrucoThree, 1));
    // An exact balance, so a price charged twice or not at all would show.
    EXPECT_EQ(profile->Currencies()->GetValue(CurrenciesEnum::Coins), 700);

    w.TapOn("DetailEquip");
    w.RunFor(0.5f);
    // Equipping closes the detail screen but leaves the roster under it, which is closed
    // separately below.
    EXPECT_FALSE(detail->shown());
    EXPECT_EQ(profile->User()->PreferencesData.TruqueiroEquiped, 170);
    w.TapOn("PlayersClose");
    w.RunFor(0.5f);
    auto* home = w.FindObjectOfType<MainCharacterView>(true);
    ASSERT_TRUE(home && home->playerVisuals.Get());
    EXPECT_EQ(home->playerVisuals.Get()->playerID, 170);
    // The detail screen borrows the home's figure instead of making its own, so the figure must
    // hang under its old parent again afterwards.
    EXPECT_EQ(home->playerVisuals.Get()->gameObject().transform().parent(),
              &w.FindAny("CharacterFigure")->transform())
        << "the figure went back home";

    // A drink tier of the trophy road opens the roster in its selection mode.
    {
        RecordBatch batch(profile->writer());
        auto& road = profile->User()->TrophyRoadData;
        // These points and this tier bring the road to a drink that is waiting to be collected.
        road.SetPoints(250);
        road.SetTier(8);
    }
    w.TapOn("TrophyOpenRoad");
    w.RunFor(1);
    auto* trophies = w.FindObjectOfType<TrophyRoadView>();
    ASSERT_TRUE(trophies && trophies->shown());
    platform::engine::GameObject* drink = nullptr;
    // A cell counts only if it is on display, holds a drink, is ready to collect and has a button.
    // When several match, the last one is kept.
    for (auto* cell : trophies->gameObject().GetComponentsInChildren<TrophyCellLayout>())
        if (cell->gameObject().activeInHierarchy() && cell->trophyRoadDef.item == Itens::smartPointsDrink &&
            cell->status == CellStatus::toCollect && cell->cellButton.Get())
            drink = &cell->cellButton.Get()->gameObject();
    ASSERT_NE(drink, nullptr);
    TapAt(w, *drink);
    w.RunFor(0.5f);
    // This is the same roster object as before, now opened by the road instead of its own button.
    ASSERT_TRUE(roster->shown());
    EXPECT_TRUE(roster->isSelectDrink);
    // The road's banner of the tier before goes first.
    w.RunUntil([&] { return !w.FindAny("PopupBanner"); }, 8);
    w.Render();
    w.SaveArtifact("menus/roster_select.png");
    EXPECT_TRUE(w.HasText("PlayersTitle"));
    EXPECT_GT(w.Share(w.PixelRect("PlayerCell"), AppTestWorld::Near(kPanel, 30), 8), 0.1);
    // The full roster had three cells; a drink can go only to an owned character, so one drops
    // out.
    EXPECT_EQ(roster->playersObj.size(), 2u) << "110 and 170, the owned ones";
    auto& drunk = profile->GetTruqueiro(RadivuririEnum::player170);
    // The pair copies the values, while the reference above follows the record. A change in either
    // level or experience therefore shows that the drink arrived.
    const auto before = std::make_pair(drunk.Level, drunk.Experience);
    w.TapOn("PlayerCell");
    w.RunFor(0.5f);
    EXPECT_FALSE(roster->shown());
    CloseRewards(w);
    EXPECT_NE(std::make_pair(drunk.Level, drunk.Experience), before) << "the drink went to 170, listed first";
    w.Back();
    w.RunFor(0.5f);

    // The next match's table seats the equipped character.
    w.Service<platform::render::Renderer>().SetDrawInterval(10);
    ASSERT_TRUE(w.BeginQuickMatch());
    auto* scene = w.FindObjectOfType<MatchScene>();
    ASSERT_TRUE(scene && scene->table);
    // The local player joins some time after the scene exists, so the test waits for it before
    // reading its character.
    ASSERT_TRUE(w.RunUntil([&] { return scene->table->players->LocalPlayer() != nullptr; }, 30));
    auto* local = scene->table->players->LocalPlayer();
    // Ends the chain: the character saved by the equip button is the one the match seats.
    EXPECT_EQ(local->TruqueiroEquiped(), 170);
}

}  // namespace
