// The LOGIN scene and the menu's name prompt as the app shows them: the story paged by taps, its
// choice, the sign-in choice that starts a new player, the name prompt of his first menu visit,
// the login panel of a remembered address, and the rename panel; each drawn and checked by pixels.
#include "scenes/LoginScene.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "menus/CutsceneController.h"
#include "menus/LoginAccountView.h"
#include "menus/LoginScreens.h"
#include "menus/LoginTexts.h"
#include "menus/NickNameView.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/waiting/LoginGameAccountView.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;
namespace T = LoginTexts;

// Expected face colours: cream for boxes and the balloon, gold and blue for buttons, the dark
// panel colour for the name field and the profile header. A changed theme colour shows up as a
// failed share check.
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kPanel = Color::FromRgb(0x1E2838);

// A strip inside a rectangle, clear of its rounded corners and its text.
AppTestWorld::Rect Strip(AppTestWorld::Rect r) {
    // The middle 80% of the width, five pixels high, starting three pixels in: a rectangle at x
    // 100, y 50 and 200 wide gives x 120, y 53, width 160.
    return {r.x + r.width * 0.1f, r.y + 3, r.width * 0.8f, 5};
}

// Gives an empty string when no object has that name, so a comparison fails with a readable
// message; an object that is found must carry a Label.
std::string Text(AppTestWorld& world, const char* name) {
    auto* object = world.FindAny(name);
    return object ? object->GetComponent<platform::ui::Label>()->text() : std::string();
}

// On LOGIN, as a player looking at the story.
void OnStory(AppTestWorld& world) {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    world.RunFor(0.5f);
}

// Taps through the seven pages: a tap while typing completes a page, the next turns it.
void PageThrough(AppTestWorld& world) {
    auto* story = world.FindObjectOfType<CutsceneController>();
    ASSERT_TRUE(story);
    // At two taps a page, seven pages need about 14 taps; the limit of 40 ends the loop when the
    // choice never shows, and the assert after it then reports that.
    for (int taps = 0; taps < 40 && !story->SkipPanel->activeSelf(); ++taps) {
        world.TapOn("StoryNext");
        world.RunFor(0.1f);
    }
    ASSERT_TRUE(story->SkipPanel->activeSelf());
}

// Types as a player would: the field is emptied first so that the new text replaces its content,
// the tap gives it the focus, the text goes in through the input service, and one frame is run
// before the caller looks at the result.
void Type(AppTestWorld& world, const char* field, const std::string& text) {
    world.FindAny(field)->GetComponent<platform::ui::InputField>()->SetTextWithoutNotify("");
    world.TapOn(field);
    world.Service<platform::ui::InputService>().TextInput(text);
    world.RunFrames(1);
}

// Follows a new player from the first story page to his named profile in one world, so each part
// relies on the state the part before it left. Render has to come before a screen's pixel checks,
// which would otherwise read an older picture.
TEST(LoginScene, TheStoryLeadsThroughTheSignInChoiceToANewPlayerWhoNamesHimself) {
    AppTestWorld world;
    OnStory(world);
    world.RunFor(1.0f);  // the first page is being typed
    world.Render();
    world.SaveArtifact("menus/story_page.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("StoryBalloon")), AppTestWorld::Near(kCream)), 0.9);
    EXPECT_TRUE(world.HasText("StoryDialog"));
    EXPECT_EQ(Text(world, "StoryCounter"), "1/7");
    auto picture = world.PixelRect("StoryPicture");
    EXPECT_GT(world.Share({picture.x + 200, picture.y + 4, 40, 10},
                          AppTestWorld::Near(Color::FromRgb(0x1B264F), 40)),
              0.9)
        << "the first page's sky";

    PageThrough(world);
    EXPECT_EQ(world.FindObjectOfType<CutsceneController>()->_buttonText->text(), "7/7");
    world.Render();
    world.SaveArtifact("menus/story_choice.png");
    // The choice takes the page-turning button away, which is also why PageThrough must stop
    // tapping once SkipPanel is active.
    EXPECT_FALSE(world.FindAny("StoryNext"));
    EXPECT_GT(world.Share(Strip(world.PixelRect("StoryChoiceBox")), AppTestWorld::Near(kCream)), 0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("SeeTutorial")), AppTestWorld::Near(kGold)), 0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("SkipTutorial")), AppTestWorld::Near(kBlue)), 0.9);
    EXPECT_TRUE(world.HasText("GoToLogin"));

    world.TapOn("SkipTutorial");
    world.RunFor(0.5f);
    // BuildLoginScene made this view together with the story; the tap only has to bring it up.
    auto* choice = world.FindObjectOfType<Varnel::Games::LoginGameAccountView>();
    ASSERT_TRUE(choice && choice->shown());
    world.Render();
    world.SaveArtifact("menus/signin_choice.png");
    EXPECT_TRUE(world.FindAny("Guest"));
    EXPECT_FALSE(world.FindAny("Platform")) << "no platform sign-in is offered";
    EXPECT_TRUE(world.HasText("Frame"));

    world.TapOn("Guest");
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU, 60)) << "the guest's new player opens the menu";
    world.RunFor(4);  // the themed loading fades out
    auto* prompt = world.FindObjectOfType<ChangeNameGameView>();
    ASSERT_TRUE(prompt && prompt->shown()) << "a new player names himself first";
    EXPECT_FALSE(world.FindObjectOfType<MenuChain>()->runOnStart) << "the chain stands down this visit";
    // The back button is blocked while the prompt is open and freed once a name is accepted, as
    // the second check of this flag shows.
    EXPECT_TRUE(VNTools::BackButton()->buttonBlocked);
    world.Render();
    world.SaveArtifact("menus/name_prompt.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("NameBox")), AppTestWorld::Near(kCream)), 0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("NameField")), AppTestWorld::Near(kPanel)), 0.9);
    EXPECT_TRUE(world.HasText("NameText")) << "the current nick";

    // Five letters are refused with the minimum-length toast and the prompt stays open; six, as in
    // "Marias" below, are enough.
    Type(world, "NameField", "Maria");
    world.TapOn("NameConfirm");
    EXPECT_TRUE(prompt->shown());
    EXPECT_EQ(Text(world, "NameToastText"), T::NameMinCharacters);
    world.Back();
    EXPECT_TRUE(prompt->shown()) << "the back key does not close the prompt";

    Type(world, "NameField", "Marias");
    world.TapOn("NameConfirm");
    world.RunFor(1);
    EXPECT_FALSE(prompt->shown());
    EXPECT_FALSE(VNTools::BackButton()->buttonBlocked);
    EXPECT_EQ(VNTools::Profile()->User()->NickName, "Marias");
    // The accepted name reaches the player's record and the menu's header, and the right to change
    // it is gone with the same step.
    EXPECT_FALSE(VNTools::Profile()->GameUtils()->GetUtilsBool(GameUtilsBool::CanChangeName).Value);
    EXPECT_EQ(Text(world, "PerfilName"), "Marias");
    world.Render();
    world.SaveArtifact("menus/menu_profile_header.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("PerfilHeader")), AppTestWorld::Near(kPanel)), 0.9);
    EXPECT_TRUE(world.HasText("PerfilName"));
}

// This way passes the sign-in choice by: the panel that opens is the e-mail one built with the
// scene, and the goToLogin callback of BuildLoginScene has switched the story object off.
TEST(LoginScene, TheLoginWayClearsTheRecordsAndOpensTheLoginPanel) {
    AppTestWorld world;
    OnStory(world);
    PageThrough(world);
    world.TapOn("GoToLogin");
    world.RunFor(0.5f);
    EXPECT_FALSE(world.FindObjectOfType<Varnel::Games::LoginGameAccountView>()->shown());
    EXPECT_FALSE(world.FindAny("Story"));
    EXPECT_TRUE(world.FindObjectOfType<LoginAccountView>()->IsOpen());
}

// The tutorial needs no sign-in: the match opens straight from the story's choice, with a fixed
// account id in the profile. Nothing here reads pixels, so a longer draw interval will do.
TEST(LoginScene, TheTutorialWayStartsTheOfflineTutorialMatch) {
    AppTestWorld world(AppTestWorld::Settings{},
                       [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); });
    OnStory(world);
    PageThrough(world);
    world.TapOn("SeeTutorial");
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME, 60));
    EXPECT_EQ(VNTools::Profile()->User()->AccountUid, "noid") << "a local profile that is not saved";
}

// Covers the other branch of BuildLoginScene, where no story is built. After its own checks the
// panel is closed to reach the login screen beneath, and the support form and the panel's
// reopening are tried from there.
TEST(LoginScene, ARememberedAddressOpensTheLoginPanelInsteadOfTheStory) {
    AppTestWorld world(AppTestWorld::Settings{}, [](AppTestWorld& w) {
        // Written in the set-up callback because BuildLoginScene reads the key once, while it
        // builds; after ReachScene it would come too late to choose the branch.
        w.prefs().SetString(LoginAccountView::kRememberLogin, "ana@example.com");
    });
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    world.RunFor(0.5f);
    EXPECT_FALSE(world.FindAny("Story"));
    auto* panel = world.FindObjectOfType<LoginAccountView>();
    ASSERT_TRUE(panel && panel->IsOpen());
    EXPECT_EQ(panel->emailField->text(), "ana@example.com");
    world.Render();
    world.SaveArtifact("menus/login_panel.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("EmailBox")), AppTestWorld::Near(kCream)), 0.9);
    EXPECT_TRUE(world.HasText("EmailText"));
    EXPECT_TRUE(world.HasText("PasswordHint"));
    EXPECT_GT(world.Share(Strip(world.PixelRect("EmailSignIn")), AppTestWorld::Near(kGold)), 0.9);

    // The panel lies over the login screen, so the screen's own buttons are checked only after it
    // is closed.
    world.TapOn("EmailClose");
    EXPECT_FALSE(panel->IsOpen());
    world.Render();
    world.SaveArtifact("menus/login_screen.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("GuestButton")), AppTestWorld::Near(kGold)), 0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("EmailLogin")), AppTestWorld::Near(kBlue)), 0.9);
    EXPECT_TRUE(world.HasText("LoginSupport"));
    world.TapOn("LoginSupport");
    // The same path the button's handler takes: the form hangs on the hub's splash view, not on an
    // object of the login scene.
    auto* support = VNTools::Scene()->splashSeasonView->supportView.Get();
    ASSERT_TRUE(support);
    EXPECT_TRUE(support->shown()) << "the support form";
    world.Back();
    EXPECT_FALSE(support->shown());
    world.TapOn("EmailLogin");
    EXPECT_TRUE(panel->IsOpen());
}

// Opens the panel by calling Show instead of tapping the way there, and checks that a free change
// shows the word for it and no beans.
TEST(LoginScene, TheRenamePanelShowsItsFreeChange) {
    AppTestWorld world(AppTestWorld::Settings{},
                       [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); });
    ASSERT_TRUE(world.SignInAsGuest(60, true));
    world.RunFor(4);
    // The menu's own panel, which the profile's name button opens.
    auto* rename = world.FindObjectOfType<ChangeNameView>(true);
    ASSERT_NE(rename, nullptr);
    rename->Show();
    world.RunFor(0.5f);
    // Draws the picture the pixel checks need, whatever the draw interval set above.
    world.Render();
    world.SaveArtifact("menus/rename_panel.png");
    EXPECT_EQ(Text(world, "RenamePrice"), T::Free);
    EXPECT_FALSE(world.FindAny("RenameBeans"));
    EXPECT_TRUE(world.HasText("RenameFree"));
    EXPECT_GT(world.Share(Strip(world.PixelRect("RenameBox")), AppTestWorld::Near(kCream)), 0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("RenameChange")), AppTestWorld::Near(kGold)), 0.9);
}

}  // namespace
