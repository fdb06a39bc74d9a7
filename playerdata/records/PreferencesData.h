/*
 * Declares the record of equipped items, with the character and skin as plain numbers and the
 * decks as enums. It is filled by a constructor or FromJson, then linked through Attach;
 * SetTruqueiroEquiped needs that link to reach the profile.
 */
#pragma once
#include <cstdint>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The equipped character and decks (User/PreferencesData).
class PreferencesData {
  public:
    // The golden look needs a character at this level.
    static constexpr std::int32_t kGoldenLevel = 35;

    std::int32_t TruqueiroEquiped = 0;
    std::int32_t RadivurirIkinEquiped = 0;
    bool TruqueiroGoldenOn = false;
    FrontCardEnum FrontDeckEquiped{};
    BackCardEnum VerseDeckEquiped{};

    PreferencesData() = default;
    PreferencesData(std::int32_t truqueiro, std::int32_t skin, bool golden, FrontCardEnum front,
                    BackCardEnum verse)
        : TruqueiroEquiped(truqueiro),
          RadivurirIkinEquiped(skin),
          TruqueiroGoldenOn(golden),
          FrontDeckEquiped(front),
          VerseDeckEquiped(verse) {}

    // Call it after Attach: with no writer there is no profile, and an active golden look is
    // switched off.
    void SetTruqueiroEquiped(std::int32_t _TruqueiroID, std::int32_t _SkinID);
    // Any side but Front is the back.
    void SetDeckEquiped(std::int32_t deckID, CardSide side);
    // Leaves the equipped character and skin as they are.
    void SetGoldenPlayer(bool value);

    Json ToJson() const;
    static PreferencesData FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
