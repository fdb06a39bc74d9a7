/*
 * Drives both name panels through their real buttons, on a fixture with a hub, sounds and player
 * records. Tests set the flag and the beans, type a name, invoke the click and then look at the
 * record, the stored values, the toast, the sounds and whether the panel is still shown. Drain()
 * is called before stored values are read.
 */
#include "menus/NickNameView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/testing/SoundProbe.h"
#include "menus/LoginScreens.h"
#include "menus/LoginTexts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {

namespace T = LoginTexts;

// A signed-in player ("Ana", 10 beans) in a hub with the sound and the back button, and both
// name panels built as the menu builds them.
struct Names : records_testing::RecordsFixture {
    Names() : scope(world()) {
        OpenGate();
        LoadDefaults();
        Drain();
        auto* hubObject = world().CreateGameObject("Hub");
        hubObject->AddComponent<VNTools>();
        back = hubObject->AddComponent<VNBackButton>();
        // The panels reach the player through the hub, so the fixture's profile has to be
        // registered there.
        VNTools::Register<VNProfileController>(profile.get());
        sounds = framework::testing::SoundProbe(*hubObject, {Sound::Button_deny, Sound::Button_ok});
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        prompt = LoginScreens::BuildNamePrompt(world(), *canvas);
        // Both panels sit on the same canvas, but a test opens just the one it needs.
        rename = LoginScreens::BuildRename(world(), *canvas);
        backend.world.RunFrames(1);
    }
    void SetFlag(bool free) {
        profile->GameUtils()->SetBoolValue(GameUtilsBool::CanChangeName, free);
        Drain();
    }
    // Beans are assigned directly, then 0 is added through SetValue(), so the amount reaches the
    // store without changing.
    void SetBeans(int beans) {
        profile->Currencies()->Beans = beans;
        profile->Currencies()->SetValue(CurrenciesEnum::Beans, 0, CurrencyAction::add, false);
        Drain();
    }
    std::string Toast(const platform::engine::Ref<ToastView>& toast) { return toast->_DescText->text(); }
    const std::string& Nick() { return profile->User()->NickName; }
    bool Flag() { return profile->GameUtils()->GetUtilsBool(GameUtilsBool::CanChangeName).Value; }

    // Declared ahead of the other members, so it is built before them and destroyed after them.
    platform::engine::World::Scope scope;
    VNBackButton* back = nullptr;
    framework::testing::SoundProbe sounds;
    ChangeNameGameView* prompt = nullptr;
    ChangeNameView* rename = nullptr;
};

// One rename attempt: the state before it, the typed name and what must be left afterwards.
struct RenameCase {
    const char* why;
    bool free;
    int beans;
    const char* typed;
    std::optional<std::string_view> refusal;  // the toast of a refused rename
    int beansAfter;
};

// Covers a free rename, a paid one and the refusals, and checks that a refused press changes
// neither beans, nick nor flag.
TEST(ChangeNameView, ARenameIsFreeOnceThenCostsFiftyBeans) {
    const RenameCase cases[] = {
        {"the free change", true, 0, "Truqueiro", std::nullopt, 0},
        {"a paid change", false, 50, "Truqueiro", std::nullopt, 0},
        {"one bean short", false, 49, "Truqueiro", T::kNoBeans, 49},
        {"the current nick", false, 60, "Ana", T::NameEquals, 60},
        {"nothing typed", true, 60, "   ", T::NameEmpty, 60},
        {"five characters", true, 60, "Maria", T::NameMinCharacters, 60},
    };
    // A new fixture per case, so a spent bean or a used flag does not carry over to the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Names n;
        n.SetFlag(c.free);
        n.SetBeans(c.beans);
        // The flag must be set before Show(), because the price is worked out as the panel opens.
        n.rename->Show();
        EXPECT_EQ(n.rename->price, c.free ? 0 : 50);
        EXPECT_EQ(n.rename->_priceChange->text(), c.free ? std::string(T::Free) : "50");
        EXPECT_EQ(n.rename->_Beans->activeSelf(), !c.free);
        EXPECT_EQ(n.rename->_firstFreeText->activeSelf(), c.free);
        n.rename->_inputName->setText(c.typed);
        // Drops whatever was played earlier, so the counts below belong to the press alone.
        n.sounds.Clear();
        n.rename->_btnChange->onClick.Invoke();
        n.Drain();
        EXPECT_EQ(n.profile->Currencies()->Beans, c.beansAfter);
        // The stored amount is checked beside the one in memory: after a paid change from 50 both
        // must be 0, after a refusal at 49 both stay 49.
        EXPECT_EQ(n.Stored("Currencies/Beans"), c.beansAfter) << "as stored";
        if (c.refusal) {
            EXPECT_EQ(n.Toast(n.rename->toastView), *c.refusal);
            EXPECT_EQ(n.sounds.Played(Sound::Button_deny), 1);
            EXPECT_EQ(n.Nick(), "Ana");
            // A refused name must not use up the free change.
            EXPECT_EQ(n.Flag(), c.free);
            EXPECT_TRUE(n.rename->shown());
        } else {
            EXPECT_EQ(n.sounds.Played(Sound::Button_ok), 1);
            EXPECT_EQ(n.Nick(), c.typed);
            EXPECT_EQ(n.Stored("User/NickName"), c.typed);
            EXPECT_FALSE(n.Flag());
            EXPECT_EQ(n.Stored("GameUtils/UtilsBool/CanChangeName/Value"), false);
            EXPECT_FALSE(n.rename->shown());
        }
    }
}

// Two openings on one fixture show that the price is worked out anew from the flag the first
// rename cleared.
TEST(ChangeNameView, AfterTheFreeChangeTheNextOpeningAsksFiftyAndClosingEmptiesTheField) {
    Names n;
    n.SetFlag(true);
    n.rename->Show();
    n.rename->_inputName->setText("Truqueiro");
    n.rename->_btnChange->onClick.Invoke();
    n.rename->Show();
    EXPECT_EQ(n.rename->_priceChange->text(), "50");
    EXPECT_TRUE(n.rename->_Beans->activeSelf());
    // This text is not submitted; it is there so that closing has something to empty.
    n.rename->_inputName->setText("Outro nome");
    n.rename->Hide(false);
    EXPECT_EQ(n.rename->_inputName->text(), "");
}

// Of 21 letters the field keeps "a" to "p". The second half uses ç, two bytes in UTF-8, to show
// that the limit counts characters and not bytes.
TEST(ChangeNameView, TheFieldTakesSixteenCharacters) {
    Names n;
    n.rename->_inputName->setText("abcdefghijklmnopqrstu");
    EXPECT_EQ(n.rename->_inputName->text(), "abcdefghijklmnop");
    n.prompt->_NameInputField->setText("ççççççççççççççççççç");
    EXPECT_EQ(n.prompt->_NameInputField->text(), "çççççççççççççççç");
}

// Confirming the unchanged nick still uses up the flag and closes the prompt.
TEST(ChangeNameGameView, ThePromptAcceptsTheCurrentNickAndUnblocksTheBackButton) {
    Names n;
    n.profile->User()->SetNickName("Dirozezed");
    n.SetFlag(true);
    // The test blocks the back button itself, as Open() does not, so that its release on closing
    // can be seen.
    n.back->BlockReturn(true);
    n.prompt->Open();
    EXPECT_EQ(n.prompt->_NameInputField->text(), "Dirozezed") << "the field starts with the current nick";
    n.prompt->_ConfirmButton->onClick.Invoke();
    n.Drain();
    EXPECT_FALSE(n.prompt->shown());
    EXPECT_FALSE(n.back->buttonBlocked);
    EXPECT_FALSE(n.Flag());
    EXPECT_EQ(n.Nick(), "Dirozezed");
}

// Follows one prompt through a refusal and then a good name, so it also shows that a refusal
// leaves the prompt usable.
TEST(ChangeNameGameView, AShortNameIsRefusedOnTheToastForThreeSeconds) {
    Names n;
    n.SetFlag(true);
    n.back->BlockReturn(true);
    n.prompt->Open();
    // Seven characters as typed but five once trimmed, so it falls under the length rule.
    n.prompt->_NameInputField->setText(" Maria ");
    n.prompt->_ConfirmButton->onClick.Invoke();
    EXPECT_EQ(n.sounds.Played(Sound::Button_deny), 1);
    EXPECT_EQ(n.Toast(n.prompt->_ToastNameView), T::NameMinCharacters);
    EXPECT_TRUE(n.prompt->shown());
    EXPECT_TRUE(n.back->buttonBlocked) << "the back button stays blocked";
    // The animator gets a frame to enter its state before the state is read.
    n.backend.world.RunFrames(1);
    auto* toast = n.prompt->_ToastNameView->_toastAnim.Get();
    EXPECT_EQ(toast->currentStateName(), "Show");
    n.backend.world.RunFor(2.9f);
    EXPECT_EQ(toast->currentStateName(), "Show");
    // 2.9 and 0.2 seconds make 3.1, so the two checks place the end of the toast between 2.9 and
    // 3.1 seconds.
    n.backend.world.RunFor(0.2f);
    EXPECT_EQ(toast->currentStateName(), "Hidden");

    // The sixth letter is enough: six units pass where five were refused.
    n.prompt->_NameInputField->setText("Marias");
    n.prompt->_ConfirmButton->onClick.Invoke();
    n.Drain();
    EXPECT_EQ(n.Nick(), "Marias");
    EXPECT_EQ(n.Stored("User/NickName"), "Marias");
    EXPECT_FALSE(n.Flag());
}

}  // namespace
