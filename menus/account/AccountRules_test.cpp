/*
 * Checks the account panel's pure rules: how a user maps to a state and then to a panel view,
 * which refusal each form answer gets, and what leaving the account does to the stored
 * preferences. The form tests walk tables of inputs in which an empty refusal means the input
 * passes. Several rows break more than one rule at once, so they fix the order of the checks as
 * well as their results. Only the preference test needs a world, and it builds a new one for each
 * case.
 */
#include "menus/account/AccountRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/services/VNAuth.h"
#include "framework/settings/VNGameController.h"
#include "menus/account/AccountTexts.h"
#include "platform/backend/Auth.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

namespace T = AccountTexts;
using AccountRules::AccountState;
using AccountRules::Panel;

TEST(AccountRules, TheStateDecidesThePanelTheSliderAndTheBadge) {
    platform::backend::UserInfo anonymous, linked, verified;
    linked.anonymous = false;
    linked.email = "ana@example.com";
    verified = linked;
    verified.emailVerified = true;
    // A default user is anonymous, so setting just the verified flag makes a contradictory user.
    // It must still get the link panel, which fails if StateOf looks at verification first.
    platform::backend::UserInfo oddlyVerifiedAnonymous;
    oddlyVerifiedAnonymous.emailVerified = true;
    const struct {
        const char* name;
        const platform::backend::UserInfo* user;
        AccountState state;
        Panel panel;
        bool setsSlider;
        float slider;
        bool badge;
    } cases[] = {
        {"nobody signed in", nullptr, AccountState::Anonymous, Panel::Link, true, 0, true},
        {"anonymous", &anonymous, AccountState::Anonymous, Panel::Link, true, 0, true},
        {"anonymous comes before verified", &oddlyVerifiedAnonymous, AccountState::Anonymous, Panel::Link,
         true, 0, true},
        {"linked, unverified", &linked, AccountState::Unverified, Panel::Verify, true, 1, true},
        {"verified", &verified, AccountState::Verified, Panel::Home, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = AccountRules::StateOf(c.user);
        EXPECT_EQ(state, c.state);
        const auto view = AccountRules::ViewOf(state);
        EXPECT_EQ(view.panel, c.panel);
        EXPECT_EQ(view.setsSlider, c.setsSlider);
        // The slider value counts only when the view sets it. The 1 in the verified row is
        // therefore filler and is not compared.
        if (c.setsSlider) {
            EXPECT_EQ(view.slider, c.slider);
        }
        EXPECT_EQ(view.badge, c.badge);
    }
}

// The order is empty, too short, mismatch, unchanged. "abcdefgh" with "abcde" differs and is also
// short, and must be refused as too short, so both fields are measured before they are compared.
// Five "ç" take ten bytes in UTF-8 but count as five units, below the minimum of six; a byte count
// would let them through. An empty current password is no local refusal.
TEST(AccountRules, PasswordRulesInTheirOrder) {
    const struct {
        const char *current, *next, *confirmation, *refusal;
    } cases[] = {
        {"velha1", "", "", T::kNewPasswordEmpty},
        {"velha1", "novasenha", "", T::kNewPasswordEmpty},
        {"velha1", "", "novasenha", T::kNewPasswordEmpty},
        {"velha1", "abcde", "abcde", T::kPasswordTooShort},
        {"velha1", "abcdefgh", "abcde", T::kPasswordTooShort},
        {"velha1", "abcde", "abcdefgh", T::kPasswordTooShort},
        {"velha1", "ççççç", "ççççç", T::kPasswordTooShort},
        {"velha1", "abcdef", "abcdeg", T::kPasswordMismatch},
        {"velha1", "velha1", "velha1", T::kPasswordUnchanged},
        {"", "abcdef", "abcdef", ""},
        {"velha1", "abcdef", "abcdef", ""},
        {"velha1", "çççççç", "çççççç", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + " / " + c.confirmation);
        EXPECT_EQ(AccountRules::CheckPassword(c.current, c.next, c.confirmation), c.refusal);
    }
}

// Missing answers are refused in the order password, new address, confirmation, then a mismatch,
// then a malformed address. The malformed rows repeat the same address in both fields, because
// otherwise the mismatch would answer first.
TEST(AccountRules, AddressChangeRulesInTheirOrder) {
    const struct {
        const char *password, *next, *confirmation, *refusal;
    } cases[] = {
        {"", "", "", T::kTypePassword},
        {"", "bia@example.com", "bia@example.com", T::kTypePassword},
        {"segredo", "", "bia@example.com", T::kTypeNewMail},
        {"segredo", "bia@example.com", "", T::kConfirmNewMail},
        {"segredo", "bia@example.com", "bea@example.com", T::kMailMismatch},
        {"segredo", "bia@example", "bia@example", T::kInsertValidMail},
        {"segredo", ".bia@example.com", ".bia@example.com", T::kInsertValidMail},
        {"segredo", "bia@example.com", "bia@example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + c.next + " " + c.confirmation);
        EXPECT_EQ(AccountRules::CheckAddressChange(c.password, c.next, c.confirmation), c.refusal);
    }
}

// An empty address has its own text here, unlike the address change form. A domain without a dot
// and two dots in a row are both refused as invalid.
TEST(AccountRules, TheCorrectionNeedsAnAddress) {
    EXPECT_EQ(AccountRules::CheckCorrection(""), T::kEmptyMail);
    EXPECT_EQ(AccountRules::CheckCorrection("bia@example"), T::kInsertValidMail);
    EXPECT_EQ(AccountRules::CheckCorrection("bia..x@example.com"), T::kInsertValidMail);
    EXPECT_EQ(AccountRules::CheckCorrection("bia@example.com"), "");
}

TEST(AccountRules, LeavingKeepsOnlyTheDefaultVolumesAndOnASignOutTheAddress) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "sign-out" : "deletion");
        platform::engine::testing::TestWorld world;
        auto& prefs = world.prefs();
        prefs.SetString(VNAuth::kRememberLogin, "ana@example.com");
        // Music is stored as 0, voice as 0.9 and sound not at all, so the reset has to overwrite
        // values as well as create a missing one. The -1 fallback below tells a missing key from a
        // default of 0.5.
        prefs.SetFloat(VNGameController::kMusicVolume, 0);
        prefs.SetFloat(VNGameController::kVoiceVolume, 0.9f);
        prefs.SetString("AuxNickName", "Ana");
        prefs.SetInt("TimesLauch", 3);
        AccountRules::ResetPreferences(prefs, keep);
        EXPECT_EQ(prefs.HasKey(VNAuth::kRememberLogin), keep);
        if (keep) {
            EXPECT_EQ(prefs.GetString(VNAuth::kRememberLogin), "ana@example.com");
        }
        for (const char* key :
             {VNGameController::kMusicVolume, VNGameController::kSoundVolume, VNGameController::kVoiceVolume})
            EXPECT_FLOAT_EQ(prefs.GetFloat(key, -1), 0.5f) << key;
        EXPECT_FALSE(prefs.HasKey("AuxNickName"));
        EXPECT_FALSE(prefs.HasKey("TimesLauch"));
        // The reset has to save by itself; a caller does not have to flush the preferences
        // afterwards.
        EXPECT_FALSE(prefs.dirty()) << "written to the device at once";
    }
}

}  // namespace
