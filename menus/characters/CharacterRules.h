#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/RecordEnums.h"

struct Catalogue;
struct PlayerData;
class Radivuriri;
class RewardService;
class VNProfileController;

// What the roster and the character detail screen show and do, as functions of the records and the
// catalogue, so the screens only draw them.
namespace CharacterRules {

using Row = VNDefinitions::PlayerTrophyLevelsDef;

inline constexpr int kMaxLevel = 35;
// Selection mode lists only characters that still take a drink's points.
inline constexpr int kLastDrinkLevel = 34;

// ---- roster

// One listed character with what its place in the list depends on.
struct RosterEntry {
    RadivuririEnum id = RadivuririEnum::none;
    int level = 0;  // the record's level, plus 1 when owned
    int pieces = 0;
    int needed = 0;
    bool owned = false;
    bool Ready() const { return !owned && pieces >= needed; }
};

// Every RadivuririEnum value in declaration order whose catalogue entry has a loot box; in
// selection mode those owned (skin 1) at a level up to kLastDrinkLevel, with a loot box or not.
// Records missing are read as new ones (created in memory).
std::vector<RosterEntry> ListCharacters(VNProfileController& profile, const Catalogue& catalogue,
                                        bool selection);
// Highest level first, stable among equals; then the ones ready to unlock moved to the top in
// that order.
std::vector<RosterEntry> Order(std::vector<RosterEntry> entries);

// What a roster cell shows.
struct RosterCell {
    std::string name, experienceText, levelText, pieceText;
    float experience = 0, experienceMax = 0, pieces = 0, piecesMax = 0;
    int classLevel = 0;
    bool owned = false, readyToUnlock = false, coloured = false, skinShown = false, skinOwned = false;
};
RosterCell MakeRosterCell(const Radivuriri& record, const PlayerData& data, bool owned, bool skin2Owned);

// The character records flagged new (the roster's badge).
int CountNew(VNProfileController& profile);

// ---- detail: skins, equip, golden look

// The skins released by season `seasonId`: the UnlockSkinAtSeason entries up to it.
int ReleasedSkins(const PlayerData& data, int seasonId);
// Zero-based skin indexes wrapping over `released`.
int NextSkin(int skin, int released);
int PreviousSkin(int skin, int released);
// The skin the screen opens on (zero-based): the equipped one for the equipped character, else 0.
int OpeningSkin(RadivuririEnum shown, int equippedCharacter, int equippedSkin);

enum class EquipLabel { Equipped, ToEquip, Blocked };
struct EquipButton {
    EquipLabel label = EquipLabel::Blocked;
    bool interactable = false;
};
EquipButton CheckEquip(bool shownIsEquipped, int equippedSkin, int skinSelect, bool ownsSkin1,
                       bool ownsSelectedSkin);
const char* EquipText(EquipLabel label);
bool GoldenShown(int level);
const char* GoldenText(bool on);

// ---- detail: the level road

// The levels whose reward a rewarded video may pay instead of the price.
bool IsVideoLevel(int level);
struct VoiceLine {
    VoiceClip clip = VoiceClip::War;
    int index = 0;
};
// The voice line a boxRadio level grants; War 0 for the others.
VoiceLine VoiceOfLevel(int level);

enum class CellStatus { locked = 0, toCollect = 1, collected = 2 };
CellStatus StatusOf(bool collected, int recordLevel, int level);
// The sum of requiredPoints over the rows up to `recordLevel`, plus `experience`.
int RoadPoints(int recordLevel, int experience);

// Whether the claim and the video are offered for a selected level.
struct ClaimState {
    bool claimable = false;
    bool videoShown = false;
};
ClaimState CheckClaim(int level, bool collected, int balance, const Row& row, int recordLevel);
// "Coletado", "Grátis" or the price.
std::string PriceLabel(bool collected, const Row& row);
// Whether the price label carries the currency's icon.
bool PriceIconShown(bool collected, const Row& row);
// The toast of a claim the balance cannot pay, named after the row's currency.
const char* RefusalText(CurrenciesEnum currency);
// The balance a row is paid from (0 for currencies without one).
int Balance(VNProfileController& profile, CurrenciesEnum currency);

// The aux of a level's deck box: 1 when every card-face deck but the first is unlocked already.
int LevelBoxDeckAux(VNProfileController& profile, const Catalogue& catalogue);
// The source key of a level's claim.
std::string ClaimKey(RadivuririEnum character, int level);
// Claims level `level` of `character` through the service: the price (none when `byVideo` or the
// row is free), the level's collected mark and its grant as one update. False, with nothing taken
// or granted, when the level is collected, not reached, the balance is short (paid claims) or the
// service refuses.
bool Claim(RewardService& rewards, RadivuririEnum character, int level, bool byVideo,
           std::function<void(bool ok)> committed = {});

}  // namespace CharacterRules
