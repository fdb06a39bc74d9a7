/*
 * Decides which account panel fits a user, checks typed passwords and addresses, and resets the
 * stored preferences. Each check stops at its first failure and returns the message for it; an
 * empty view means the input passed. Callers therefore get one complaint at a time, in the order
 * of the tests.
 */
#include "menus/account/AccountRules.h"

#include <string>

#include "framework/services/VNAuth.h"
#include "framework/settings/VNGameController.h"
#include "menus/EmailPattern.h"
#include "menus/NickNameRules.h"
#include "menus/account/AccountTexts.h"
#include "platform/backend/Auth.h"
#include "platform/engine/Prefs.h"

namespace T = AccountTexts;

namespace AccountRules {

// No user counts as anonymous. The anonymous flag is tested before emailVerified, so it wins
// whatever the other says.
AccountState StateOf(const platform::backend::UserInfo* user) {
    if (!user || user->anonymous) return AccountState::Anonymous;
    return user->emailVerified ? AccountState::Verified : AccountState::Unverified;
}

// Verified leaves the switch and shares the last return, which also gives any value outside the
// enum a defined result.
PanelView ViewOf(AccountState state) {
    switch (state) {
        case AccountState::Anonymous:
            return {Panel::Link, true, 0, true};
        case AccountState::Unverified:
            return {Panel::Verify, true, 1, true};
        case AccountState::Verified:
            break;
    }
    return {Panel::Home, false, 1, false};
}

std::string_view CheckPassword(std::string_view current, std::string_view newPassword,
                               std::string_view confirmation) {
    if (newPassword.empty() || confirmation.empty()) return T::kNewPasswordEmpty;
    // Length is counted in UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as one
    // unit.
    if (NickNameRules::Utf16Units(newPassword) < kMinPassword ||
        NickNameRules::Utf16Units(confirmation) < kMinPassword)
        return T::kPasswordTooShort;
    if (newPassword != confirmation) return T::kPasswordMismatch;
    // No password is kept on the device: the service judges the typed current one, and the new one
    // only has to differ from what was typed.
    if (newPassword == current) return T::kPasswordUnchanged;
    return {};
}

std::string_view CheckAddressChange(std::string_view password, std::string_view newAddress,
                                    std::string_view confirmation) {
    if (password.empty()) return T::kTypePassword;
    if (newAddress.empty()) return T::kTypeNewMail;
    if (confirmation.empty()) return T::kConfirmNewMail;
    // Once both entries are equal, testing the pattern on one covers the other. Two differing
    // addresses report the mismatch even if neither is well formed.
    if (newAddress != confirmation) return T::kMailMismatch;
    if (!EmailPattern::Matches(newAddress)) return T::kInsertValidMail;
    return {};
}

std::string_view CheckCorrection(std::string_view newAddress) {
    if (newAddress.empty()) return T::kEmptyMail;
    if (!EmailPattern::Matches(newAddress)) return T::kInsertValidMail;
    return {};
}

void ResetPreferences(platform::engine::Prefs& prefs, bool keepAddress) {
    // Must be read before DeleteAll, which erases it with everything else. An empty address is not
    // written back, so the key then stays absent. The volumes are set after the wipe for the same
    // reason, and Save comes last to cover all of it.
    const std::string address = prefs.GetString(VNAuth::kRememberLogin, "");
    prefs.DeleteAll();
    if (keepAddress && !address.empty()) prefs.SetString(VNAuth::kRememberLogin, address);
    for (const char* key :
         {VNGameController::kMusicVolume, VNGameController::kSoundVolume, VNGameController::kVoiceVolume})
        prefs.SetFloat(key, VNGameController::kDefaultVolume);
    prefs.Save();
}

}  // namespace AccountRules
