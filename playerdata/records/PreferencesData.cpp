/*
 * Holds the equipped character, skin, decks and golden look. The setters update memory, then send
 * if the link can write. Equipping a character also consults the profile, reached through the
 * link's writer, to decide whether the golden look survives the switch.
 */
#include "playerdata/records/PreferencesData.h"

#include "playerdata/records/VNProfileController.h"

void PreferencesData::SetTruqueiroEquiped(std::int32_t _TruqueiroID, std::int32_t _SkinID) {
    TruqueiroEquiped = _TruqueiroID;
    RadivurirIkinEquiped = _SkinID;
    auto* profile = link_.writer() ? link_.writer()->profile() : nullptr;
    // Equipping can keep or clear the golden look but never turn it on. With the look on, level 35
    // keeps it and 34 clears it; without a profile it is cleared. The order of the tests matters,
    // as the profile must be known before GetTruqueiro is called.
    TruqueiroGoldenOn =
        TruqueiroGoldenOn && profile &&
        profile->GetTruqueiro(static_cast<RadivuririEnum>(_TruqueiroID)).Level >= kGoldenLevel;
    if (!link_.CanWrite()) return;
    link_.Send("User/PreferencesData/SetTruqueiroEquiped saved.",
               {{"User/PreferencesData/TruqueiroEquiped", TruqueiroEquiped},
                {"User/PreferencesData/RadivurirIkinEquiped", RadivurirIkinEquiped},
                {"User/PreferencesData/TruqueiroGoldenOn", TruqueiroGoldenOn}});
}

void PreferencesData::SetDeckEquiped(std::int32_t deckID, CardSide side) {
    const bool front = side == CardSide::Front;
    if (front)
        FrontDeckEquiped = static_cast<FrontCardEnum>(deckID);
    else
        VerseDeckEquiped = static_cast<BackCardEnum>(deckID);
    if (!link_.CanWrite()) return;
    link_.Send("User/PreferencesData/SetUserPreferencesDeckEquiped saved.",
               {{front ? "User/PreferencesData/FrontDeckEquiped" : "User/PreferencesData/VerseDeckEquiped",
                 deckID}});
}

// Within this class, the only setter that can turn the look on.
void PreferencesData::SetGoldenPlayer(bool value) {
    TruqueiroGoldenOn = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/PreferencesData/TruqueiroGoldenOn saved.",
               {{"User/PreferencesData/TruqueiroGoldenOn", TruqueiroGoldenOn}});
}

Json PreferencesData::ToJson() const {
    return {{"TruqueiroEquiped", TruqueiroEquiped},
            {"RadivurirIkinEquiped", RadivurirIkinEquiped},
            {"TruqueiroGoldenOn", TruqueiroGoldenOn},
            {"FrontDeckEquiped", platform::engine::EnumToInt(FrontDeckEquiped)},
            {"VerseDeckEquiped", platform::engine::EnumToInt(VerseDeckEquiped)}};
}

PreferencesData PreferencesData::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // Character and skin are both plain integers, so their order must match the constructor's.
    return {r.Int("TruqueiroEquiped"), r.Int("RadivurirIkinEquiped"), r.Bool("TruqueiroGoldenOn"),
            r.Enum<FrontCardEnum>("FrontDeckEquiped"), r.Enum<BackCardEnum>("VerseDeckEquiped")};
}
