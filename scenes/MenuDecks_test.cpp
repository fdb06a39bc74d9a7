/*
 * Drives the decks screen inside a whole app world signed in as a guest, finding objects by name
 * and judging them by label text and by the share of pixels near a colour. The steps build on one
 * another: the pieces must be credited before the back is opened, and the two taps on its button
 * must come in that order. The last check reads the equipped back apart from the screen.
 */
#include "scenes/MenuDecks.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/collections/DecksView.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/cards/CardsService.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kFocused = Color::FromRgb(0xFFC83D);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kScreen = Color::FromRgb(0x17324D);

// A missing object or label gives an empty string, so a comparison with a caption fails instead of
// following a null pointer.
std::string Text(AppTestWorld& w, const char* name) {
    auto* object = w.FindAny(name);
    auto* label = object ? object->GetComponentInChildren<platform::ui::Label>(true) : nullptr;
    return label ? label->text() : std::string();
}

// From the home of a new guest: both tabs drawn, then a back whose pieces were credited unlocked
// and equipped through the screen's buttons, which the next match's cards read.
TEST(MenuDecksTest, BothTabsDrawnAndAnUnlockedBackEquippedForTheNextMatch) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    // Developer builds open their panel over the home.
    w.Render();
    w.SaveArtifact("menus/decks_home.png");
    EXPECT_GT(w.Share(w.PixelRect("OpenDecks"), AppTestWorld::Near(kBlue), 8), 0.5);

    w.TapOn("OpenDecks");
    w.RunFor(1);
    auto* view = w.FindObjectOfType<DecksView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    w.Render();
    w.SaveArtifact("menus/decks_faces.png");
    EXPECT_GT(w.Share(w.PixelRect("DecksFrontTab"), AppTestWorld::Near(kFocused), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("DecksBackTab"), AppTestWorld::Near(kBlue), 8), 0.5);
    auto left = w.PixelRect("FrontLeft");
    // A small strip at the panel's left edge, from 85% to 95% of its height: a 100 by 200 panel at
    // the origin gives x 0 to 10 and y 170 to 190.
    EXPECT_GT(w.Share({left.x, left.y + left.height * 0.85f, left.width * 0.1f, left.height * 0.1f},
                      AppTestWorld::Near(kPanel)),
              0.6);
    // The cards' faces drew over the screen's background.
    EXPECT_LT(w.Share(w.PixelRect("Card3"), AppTestWorld::Near(kScreen), 8), 0.3);
    EXPECT_EQ(Text(w, "FrontEquip"), "EM USO");

    // Pieces credited from outside: the second back is complete.
    auto* profile = VNTools::Profile();
    ASSERT_NE(profile, nullptr);
    auto& verse = profile->GetDeckBack(BackCardEnum::Verse02);
    verse.AddPuzzle(1000);
    w.RunFor(0.5f);

    w.TapOn("DecksBackTab");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/decks_backs.png");
    EXPECT_GT(w.Share(w.PixelRect("DecksBackTab"), AppTestWorld::Near(kFocused), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("DecksFrontTab"), AppTestWorld::Near(kBlue), 8), 0.5);
    EXPECT_LT(w.Share(w.PixelRect("BackCard"), AppTestWorld::Near(kScreen), 8), 0.3);

    auto* back = view->decksBackController.Get();
    ASSERT_NE(back, nullptr);
    // Chosen by index, not by a tap; it is the same 2 that EquippedVerse must give at the end.
    back->OpenDeck(2);
    EXPECT_EQ(Text(w, "BackEquip"), "DESBLOQUEAR");
    // This tap only unlocks, taking the caption to USAR; equipping needs the second one.
    w.TapOn("BackEquip");
    w.RunFor(0.5f);
    EXPECT_EQ(Text(w, "BackEquip"), "USAR");
    w.TapOn("BackEquip");
    w.RunFor(0.5f);
    EXPECT_EQ(Text(w, "BackEquip"), "EM USO");
    // A CardsService made on the spot knows nothing of the view, so the choice must have reached
    // state outside the screen.
    EXPECT_EQ(Varnel::Games::CardsService().EquippedVerse(), 2);
}

}  // namespace
