#pragma once
#include <cstddef>
#include <string_view>

namespace platform::backend {
struct UserInfo;
}
namespace platform::engine {
class Prefs;
}

// The account panel's pure rules: which sub-panel an account state shows, and the local checks
// of the password and address changes (an empty answer passes).
namespace AccountRules {

enum class AccountState { Anonymous, Unverified, Verified };
enum class Panel { Link, Verify, Home };

// Nobody signed in counts as anonymous: the link panel then fails at the service, not here.
AccountState StateOf(const platform::backend::UserInfo* user);

struct PanelView {
    Panel panel;
    bool setsSlider;  // the verified home leaves the slider where it is
    float slider;
    bool badge;
};
PanelView ViewOf(AccountState state);

inline constexpr std::size_t kMinPassword = 6;

// Lengths in UTF-16 units, as the player's phone counts them.
std::string_view CheckPassword(std::string_view current, std::string_view newPassword,
                               std::string_view confirmation);
std::string_view CheckAddressChange(std::string_view password, std::string_view newAddress,
                                    std::string_view confirmation);
// The correction box's new address.
std::string_view CheckCorrection(std::string_view newAddress);

// What leaving the account leaves on the device: every preference goes, the three volumes come
// back at their default and, on a sign-out, the remembered address stays for the next sign-in.
void ResetPreferences(platform::engine::Prefs& prefs, bool keepAddress);

}  // namespace AccountRules
